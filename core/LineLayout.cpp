// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LineLayout.h"

#include "text/QivaStr.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qiva {

// Treats a catalog line as three fixed columns (name, group, description), name first or group
// first, and builds, splits and converts such lines. SetCatType fills the shared Layout with the
// columns of a kind and then runs SetByGroup, which picks the positions of the current order, so
// it must run before lines are made or read. MakeLine and the Line functions follow Layout and the
// bound settings. The buffer forms of the conversions use their arguments alone, and the string
// forms wrap them, passing the current Layout to the two that change the order.
TLayout Layout;

namespace {

TLayoutListener* Listener = nullptr;
TSettings OwnSettings;
TSettings* Bound = &OwnSettings;

// Each title starts where its column does: Group at 10 and Description at 19 in the DOS text, 42
// and 51 in the long one. These numbers must stay in step with LayoutOf.
const std::string DosFnmHeader = "Filename Group    Description";
const std::string DosGrpHeader = "Group    Filename Description";
const std::string LongFnmHeader = "Filename" + std::string(33, ' ') + "Group    Description";
const std::string LongGrpHeader = "Group    Filename" + std::string(33, ' ') + "Description";

} // namespace

void SetLayoutListener(TLayoutListener* listener) {
    Listener = listener;
}

void BindSettings(TSettings* settings) {
    // The record is not owned and must outlive the binding. Layout is not recomputed here, so it
    // matches the new record only after the next SetCatType.
    Bound = settings ? settings : &OwnSettings;
}
TSettings& BoundSettings() {
    return *Bound;
}

TLayout LayoutOf(std::uint8_t kind) {
    // b is the column where the description starts. With 19 the name is 8 wide and the group
    // starts at 10; with 51 they become 40 and 42, leaving one separator column after each field.
    const int b = kind == ctDos ? 19 : 51;
    TLayout layout;
    layout.FnmPosByFnm = 1;
    layout.FnmPosByGrp = 10;
    layout.FnmLen = std::uint8_t(b - 11);
    layout.GrpPosByFnm = std::uint8_t(b - 9);
    layout.GrpPosByGrp = 1;
    layout.GrpLen = 8;
    layout.DscPosByFnm = std::uint8_t(b);
    layout.DscPosByGrp = std::uint8_t(b);
    layout.DscLen = 200;
    return layout;
}

void SetCatType(std::uint8_t kind) {
    if (kind == ctDos || kind == ctLong) {
        const bool dos = kind == ctDos;
        const TLayout k = LayoutOf(kind);
        Layout.FnmPosByFnm = k.FnmPosByFnm;
        Layout.FnmPosByGrp = k.FnmPosByGrp;
        Layout.FnmLen = k.FnmLen;
        Layout.GrpPosByFnm = k.GrpPosByFnm;
        Layout.GrpPosByGrp = k.GrpPosByGrp;
        Layout.GrpLen = k.GrpLen;
        Layout.DscPosByFnm = k.DscPosByFnm;
        Layout.DscPosByGrp = k.DscPosByGrp;
        Layout.DscLen = k.DscLen;
        Layout.FnmOrderHeader = dos ? DosFnmHeader : LongFnmHeader;
        Layout.GrpOrderHeader = dos ? DosGrpHeader : LongGrpHeader;
        if (Listener)
            Listener->FileDialogDefaults(StrAfter(dos ? ".qvc" : ".qve", "."), dos ? 1 : 2);
    }
    // Another kind is recorded too, but leaves the columns as they were. SetByGroup comes last
    // because it copies the positions filled in above.
    Bound->CatType = kind;
    SetByGroup(Bound->ByGroup);
}

// Lines already built keep their old order; they have to go through FnmToGrpOrder or GrpToFnmOrder
// to match the new positions.
void SetByGroup(bool byGroup) {
    Bound->ByGroup = byGroup;
    if (byGroup) {
        Layout.FnmPos = Layout.FnmPosByGrp;
        Layout.GrpPos = Layout.GrpPosByGrp;
        Layout.DscPos = Layout.DscPosByGrp;
    } else {
        Layout.FnmPos = Layout.FnmPosByFnm;
        Layout.GrpPos = Layout.GrpPosByFnm;
        Layout.DscPos = Layout.DscPosByFnm;
    }
    if (Listener)
        Listener->HeaderCaption(byGroup ? Layout.GrpOrderHeader : Layout.FnmOrderHeader);
}

std::string MakeLine(const std::string& fnm, const std::string& grp, const std::string& dsc) {
    // Cutting to the width and padding to one more guarantees the separator: with 8-wide columns
    // "README" and "DOCS" take 9 characters each, so the description starts at 19.
    const std::string fnmPart = StrPadTo(StrHead(fnm, Layout.FnmLen), ' ', Layout.FnmLen + 1);
    const std::string grpPart = StrPadTo(StrHead(grp, Layout.GrpLen), ' ', Layout.GrpLen + 1);
    std::string line = Bound->ByGroup ? grpPart + fnmPart : fnmPart + grpPart;
    line += StrTrimTrail(dsc);
    if (line.size() > MaxTextLen)
        line.resize(MaxTextLen);
    return line;
}

std::string LineFnm(const std::string& line) {
    std::string fnm = StrTrimTrail(StrSub(line, Layout.FnmPos, Layout.FnmLen));
    return Bound->CatType == ctDos ? StrUp(fnm) : fnm;
}

std::string LineGrp(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.GrpPos, Layout.GrpLen));
}

std::string LineDsc(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.DscPos, Layout.DscLen));
}

// The result points into s and must not outlive it. Positions count from 1: a 10-character s with
// pos 8 and len 8 gives its last 3 characters.
std::string_view Column(std::string_view s, int pos, int len) {
    const std::size_t n = std::min(s.size(), MaxTextLen);
    const std::size_t p = std::size_t(pos < 1 ? 1 : pos);
    if (p > n || len <= 0)
        return {};
    return s.substr(p - 1, std::min<std::size_t>(std::size_t(len), n - (p - 1)));
}

namespace {

std::size_t Join3(std::string_view a, std::string_view b, std::string_view c, char* out) {
    char* p = out;
    char* const end = out + MaxTextLen;
    auto put = [&](std::string_view part) {
        // What no longer fits before end is dropped. The long layout needs at most 8 + 1 + 40 + 1
        // + 200 = 250 characters.
        const std::size_t n = std::min<std::size_t>(part.size(), std::size_t(end - p));
        std::copy_n(part.data(), n, p);
        p += n;
    };
    put(a);
    put(" ");
    put(b);
    put(" ");
    put(c);
    return std::size_t(p - out);
}

// A line short of its second separator, as an editor that strips trailing blanks leaves
// one without a description, is taken as padded with blanks to it: its fields then stay in
// their columns through a conversion instead of shifting into the next.
std::string_view Padded(std::string_view line, int descriptionAt, char* room) {
    const std::size_t least = descriptionAt > 1 ? std::size_t(descriptionAt - 1) : 0;
    if (line.size() >= least)
        return line;
    // The result now points into room, so the caller must keep room alive as long as it uses the
    // view.
    std::copy_n(line.data(), line.size(), room);
    std::memset(room + line.size(), ' ', least - line.size());
    return std::string_view(room, least);
}

std::string Into(const std::function<std::size_t(char*)>& write) {
    char out[MaxTextLen];
    return std::string(out, write(out));
}

} // namespace

// out must not overlap line, since the group is written before the name has been read.
std::size_t FnmToGrpOrder(std::string_view line, const TLayout& layout, char* out) {
    char room[MaxTextLen];
    line = Padded(line, layout.DscPosByFnm, room);
    return Join3(Column(line, layout.GrpPosByFnm, layout.GrpLen), //
                 Column(line, layout.FnmPosByFnm, layout.FnmLen),
                 Column(line, layout.DscPosByFnm, layout.DscLen), out);
}

std::size_t GrpToFnmOrder(std::string_view line, const TLayout& layout, char* out) {
    char room[MaxTextLen];
    line = Padded(line, layout.DscPosByGrp, room);
    return Join3(Column(line, layout.FnmPosByGrp, layout.FnmLen), //
                 Column(line, layout.GrpPosByGrp, layout.GrpLen),
                 Column(line, layout.DscPosByGrp, layout.DscLen), out);
}

std::size_t ConvertLine(std::string_view line, std::uint8_t kind, char* out) {
    char room[MaxTextLen];
    // kind is the target, so the line is padded by the layout it comes from. It must be in name
    // order, as the columns used below are those of that order.
    if (kind == ctDos || kind == ctLong)
        line = Padded(line, kind == ctDos ? 51 : 19, room); // the other kind's description
    if (kind == ctDos) {
        // The long name's first 8 characters; its separator at 41 becomes the one at 9.
        const std::string_view head = Column(line, 1, 8);
        const std::string_view tail = Column(line, 41, 255);
        for (std::size_t i = 0; i < head.size(); ++i)
            out[i] = UpCase(head[i]);
        std::copy_n(tail.data(), tail.size(), out + head.size());
        return head.size() + tail.size();
    }
    const std::string_view text = line.substr(0, std::min(line.size(), MaxTextLen));
    if (kind == ctLong) {
        // The name column widens from 8 to 40; a line over 223 characters loses its end.
        const std::size_t at = std::min<std::size_t>(8, text.size());
        const std::size_t rest = std::min(text.size() - at, MaxTextLen - at - 32);
        std::copy_n(text.data(), at, out);
        std::memset(out + at, ' ', 32);
        std::copy_n(text.data() + at, rest, out + at + 32);
        return at + 32 + rest;
    }
    std::copy_n(line.data(), std::min(line.size(), MaxTextLen), out);
    return std::min(line.size(), MaxTextLen);
}

std::string FnmToGrpOrder(std::string_view line) {
    return Into([&](char* out) { return FnmToGrpOrder(line, Layout, out); });
}

std::string GrpToFnmOrder(std::string_view line) {
    return Into([&](char* out) { return GrpToFnmOrder(line, Layout, out); });
}

std::string ConvertLine(std::string_view line, std::uint8_t kind) {
    // A line of another kind comes back whole here, while the buffer form cuts it to MaxTextLen.
    if (kind != ctDos && kind != ctLong)
        return std::string(line);
    return Into([&](char* out) { return ConvertLine(line, kind, out); });
}

} // namespace qiva
