// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Glyphs.h"

// Button pictures are 16 x 16, the about picture 64 x 64.
// Only the normal look is drawn; the greyed one comes from the framework.
#include "dialogs/glyphs/about_picture.xpm"
#include "dialogs/glyphs/clear_grp.xpm"
#include "dialogs/glyphs/edit_add.xpm"
#include "dialogs/glyphs/edit_change.xpm"
#include "dialogs/glyphs/edit_delete.xpm"
#include "dialogs/glyphs/edit_grp_list.xpm"
#include "dialogs/glyphs/file_exit.xpm"
#include "dialogs/glyphs/file_save.xpm"
#include "dialogs/glyphs/grp_add.xpm"
#include "dialogs/glyphs/grp_change.xpm"
#include "dialogs/glyphs/grp_delete.xpm"
#include "dialogs/glyphs/grp_font.xpm"
#include "dialogs/glyphs/help_info.xpm"
#include "dialogs/glyphs/options_font.xpm"
#include "dialogs/glyphs/options_grp_order.xpm"
#include "dialogs/glyphs/options_hints.xpm"
#include "dialogs/glyphs/search_find_again.xpm"
#include "dialogs/glyphs/search_find_fnm.xpm"
#include "dialogs/glyphs/search_find_grp.xpm"
#include "dialogs/glyphs/search_find_txt.xpm"

namespace qiva {

// Turns a TGlyph into the XPM array that one of the includes above compiles into this file. The
// dialogs pass the result straight to SetGlyph or SetPicture. The arrays have static storage, so
// the pointer stays good for the whole run and the caller must not free it. A new picture takes
// three steps: an enumerator in TGlyph, an include and a case here. The switch has no default,
// which lets a compiler warn about an enumerator without a case.
const char* const* GlyphXpm(TGlyph glyph) {
    switch (glyph) {
    case TGlyph::FileExit:
        return file_exit_xpm;
    case TGlyph::FileSave:
        return file_save_xpm;
    case TGlyph::EditAdd:
        return edit_add_xpm;
    case TGlyph::EditChange:
        return edit_change_xpm;
    case TGlyph::EditDelete:
        return edit_delete_xpm;
    case TGlyph::OptionsGrpOrder:
        return options_grp_order_xpm;
    case TGlyph::EditGrpList:
        return edit_grp_list_xpm;
    case TGlyph::SearchFindFnm:
        return search_find_fnm_xpm;
    case TGlyph::SearchFindTxt:
        return search_find_txt_xpm;
    case TGlyph::SearchFindGrp:
        return search_find_grp_xpm;
    case TGlyph::SearchFindAgain:
        return search_find_again_xpm;
    case TGlyph::OptionsHints:
        return options_hints_xpm;
    case TGlyph::OptionsFont:
        return options_font_xpm;
    case TGlyph::HelpInfo:
        return help_info_xpm;
    case TGlyph::GrpAdd:
        return grp_add_xpm;
    case TGlyph::GrpChange:
        return grp_change_xpm;
    case TGlyph::GrpDelete:
        return grp_delete_xpm;
    case TGlyph::GrpFont:
        return grp_font_xpm;
    // Used by both the entry form and the add files dialog for their clear buttons.
    case TGlyph::ClearGrp:
        return clear_grp_xpm;
    // The one picture that is not button-sized; the about box gives it a place of 64 x 64 to
    // match.
    case TGlyph::AboutPicture:
        return about_picture_xpm;
    }
    // Reached only with a value that is none of the enumerators, so a caller that casts a number
    // to TGlyph can get null.
    return nullptr;
}

} // namespace qiva
