// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures: tool bar buttons, the entry dialogs' clear button, the about box
// picture, kept as XPM data so they build into the binary.
#pragma once

namespace qiva {

enum class TGlyph {
    FileExit,
    FileSave,
    EditAdd,
    EditChange,
    EditDelete,
    OptionsGrpOrder,
    EditGrpList,
    SearchFindFnm,
    SearchFindTxt,
    SearchFindGrp,
    SearchFindAgain,
    OptionsHints,
    OptionsFont,
    HelpInfo,
    GrpAdd,
    GrpChange,
    GrpDelete,
    GrpFont,
    ClearGrp,
    AboutPicture
};

// The XPM data of a picture, as the image loader takes it.
const char* const* GlyphXpm(TGlyph glyph);

} // namespace qiva
