// SPDX-License-Identifier: GPL-3.0-or-later
// The line layout of both kinds: what MakeLine builds, its fields read back, the switch of
// order there and back, and the change of kind there and back. Any bytes may stand in a field.
#include "core/QivaGlob.h"
#include "fuzz/FuzzInput.h"
#include "text/QivaStr.h"

using namespace qiva;
using qiva::fuzz::Check;
using qiva::fuzz::TInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput in(data, size);
    const std::uint8_t kind = in.Byte() & 1;
    BoundSettings().ByGroup = false;
    SetCatType(kind);
    const std::string fnm = in.Text(48);
    const std::string grp = in.Text(12);
    const std::string dsc = in.Text(240);

    const std::string line = MakeLine(fnm, grp, dsc);
    Check(line.size() <= MaxTextLen);
    Check(line.size() >= std::size_t(Layout.DscPosByFnm) - 1);
    const std::string name = StrTrimTrail(StrHead(fnm, Layout.FnmLen));
    Check(LineFnm(line) == (kind == ctDos ? StrUp(name) : name));
    Check(LineGrp(line) == StrTrimTrail(StrHead(grp, Layout.GrpLen)));
    const std::size_t room = std::min<std::size_t>(200, MaxTextLen - (Layout.DscPosByFnm - 1));
    Check(LineDsc(line) == StrTrimTrail(StrHead(StrTrimTrail(dsc), int(room))));

    // In group order the same fields make the line that the conversion gives.
    const std::string byGroup = FnmToGrpOrder(line);
    Check(byGroup.size() <= MaxTextLen);
    if (StrTrimTrail(dsc).size() <= 200) {
        SetByGroup(true);
        Check(MakeLine(fnm, grp, dsc) == byGroup);
        Check(LineFnm(byGroup) == LineFnm(MakeLine(fnm, grp, dsc)));
        SetByGroup(false);
        Check(GrpToFnmOrder(byGroup) == line);
    }

    // A DOS name line widened to a long name one and back keeps all but the name's case; a
    // line short of its second separator comes back padded with blanks to it.
    const std::string any = in.Text(255);
    const std::string widened = ConvertLine(any, ctLong);
    Check(widened.size() <= MaxTextLen);
    Check(widened.size() >= 50);
    const std::string back = ConvertLine(widened, ctDos);
    Check(back.size() <= MaxTextLen);
    Check(back.size() >= 18);
    const std::string dosPadded = StrPadTo(any, ' ', 18);
    if (any.size() <= MaxTextLen - 32)
        Check(back == StrUp(dosPadded.substr(0, 8)) + dosPadded.substr(8));
    Check(widened == ConvertLine(dosPadded, ctLong));
    Check(ConvertLine(any, ctDos) == ConvertLine(StrPadTo(any, ' ', 50), ctDos));
    if (kind == ctDos && any.size() >= 18 && any.size() <= MaxTextLen - 32) {
        const std::string group = LineGrp(any);
        SetCatType(ctLong);
        Check(LineGrp(widened) == group);
    }
    // Whatever the line, the conversions stay within a text, reach the second separator, and
    // take a line short of it as padded with blanks to it.
    SetCatType(kind);
    const int least = Layout.DscPosByFnm - 1;
    const std::string toFnm = GrpToFnmOrder(any);
    const std::string toGrp = FnmToGrpOrder(any);
    Check(toFnm.size() <= MaxTextLen && toFnm.size() >= std::size_t(least));
    Check(toGrp.size() <= MaxTextLen && toGrp.size() >= std::size_t(least));
    Check(toFnm == GrpToFnmOrder(StrPadTo(any, ' ', least)));
    Check(toGrp == FnmToGrpOrder(StrPadTo(any, ' ', least)));
    return 0;
}
