// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog line layout and its state. Pure text logic: where a routine must reach the
// window (the header caption, the file dialogs' defaults) it goes through a listener that
// the window installs; without one the routines change state only.
#pragma once

#include "core/CatalogKind.h"
#include "core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qiva {

struct TLayout {
    std::uint8_t FnmLen = 0;
    std::uint8_t GrpLen = 0;
    std::uint8_t DscLen = 0;
    std::uint8_t FnmPosByFnm = 0;
    std::uint8_t GrpPosByFnm = 0;
    std::uint8_t DscPosByFnm = 0;
    std::uint8_t FnmPosByGrp = 0;
    std::uint8_t GrpPosByGrp = 0;
    std::uint8_t DscPosByGrp = 0;
    std::uint8_t FnmPos = 0;
    std::uint8_t GrpPos = 0;
    std::uint8_t DscPos = 0;
    std::string FnmOrderHeader;
    std::string GrpOrderHeader;

    bool operator==(const TLayout&) const = default;
};

// The one layout state of the program; unset until the first SetCatType.
extern TLayout Layout;

// What the layout routines tell the window.
class TLayoutListener {
public:
    virtual ~TLayoutListener() = default;
    // Default extension without its dot ("qvc"), and the filter entry counted from 1.
    virtual void FileDialogDefaults(const std::string& defaultExt, int filterIndex) = 0;
    virtual void HeaderCaption(const std::string& caption) = 0;
};
void SetLayoutListener(TLayoutListener* listener);

// CatType and ByGroup live in the main window's settings record; until one is bound, a
// record of the layout's own is used.
void BindSettings(TSettings* settings);
TSettings& BoundSettings();

void SetCatType(std::uint8_t kind);
void SetByGroup(bool byGroup);

std::string MakeLine(const std::string& fnm, const std::string& grp, const std::string& dsc);
std::string LineFnm(const std::string& line);
std::string LineGrp(const std::string& line);
std::string LineDsc(const std::string& line);
// StrSub as a view into the line: the conversions run once per line over a whole catalog (a
// change of order, a save in group order, a change of kind), and allocate once.
std::string_view Column(std::string_view line, int pos, int len);
// A line short of its second separator (an editor stripped its trailing blanks) is taken as
// padded with blanks to it by the three conversions, so its fields keep their columns.
std::string FnmToGrpOrder(std::string_view line);
std::string GrpToFnmOrder(std::string_view line);
std::string ConvertLine(std::string_view line, std::uint8_t kind);

// The widths and positions SetCatType gives a kind (ctDos or ctLong); the positions of the
// current order and the header texts are left unset.
TLayout LayoutOf(std::uint8_t kind);
// The three conversions for a given layout, writing into out (MaxTextLen bytes) and giving
// the length; the forms above are these with the current layout. They allocate nothing, for
// the routines that convert a whole catalog on several cores.
std::size_t FnmToGrpOrder(std::string_view line, const TLayout& layout, char* out);
std::size_t GrpToFnmOrder(std::string_view line, const TLayout& layout, char* out);
std::size_t ConvertLine(std::string_view line, std::uint8_t kind, char* out);

} // namespace qiva
