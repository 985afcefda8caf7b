// SPDX-License-Identifier: GPL-3.0-or-later
// The save in group order against the plain way: every group-order line turned back
// and collected in a sorted string list.
#include "core/FileNameOrder.h"
#include "core/QivaGlob.h"
#include "fuzz/FuzzInput.h"

#include <string>
#include <vector>

using namespace qiva;
using platform::TSortedLines;
using platform::TStringList;
using qiva::fuzz::Check;
using qiva::fuzz::TInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TInput in(data, size);
    BoundSettings().ByGroup = true;
    SetCatType(in.Byte() & 1);
    TSortedLines list(true); // the list box: equal lines accepted
    while (!in.Empty()) {
        // Mostly well-formed lines with names, groups and descriptions that collide; now
        // and then a short or odd one, which the streamed way must leave to the plain way
        // and which both take as padded to its second separator.
        if (in.Byte() % 64 == 0)
            list.Add(in.Text(260));
        else
            list.Add(MakeLine(in.Word(3), in.Word(2), in.Word(3)));
    }
    TStringList plain;
    for (int i = 0; i < list.Count(); ++i)
        plain.Add(GrpToFnmOrder(list[i]));
    // The save, which merges the groups where every line is complete and sorts otherwise,
    // writes those lines.
    std::string written, want;
    WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
    for (const std::string& line : plain.ToVector())
        want += line + "\r\n";
    Check(written == want);
    return 0;
}
