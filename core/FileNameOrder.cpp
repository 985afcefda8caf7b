// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <queue>
#include <vector>

namespace qiva {

using platform::CompareText;
using platform::TSortedLines;
using platform::TStringList;

namespace {

// Lines that do not reach their second separator convert with shifted columns, and a line
// whose separators are not blanks sorts in group order by bytes its conversion drops; for
// those the plain way is the safe one.
bool AllComplete(const TSortedLines& lines) {
    const std::size_t least = std::size_t(Layout.DscPosByGrp) - 1;
    const std::size_t afterGroup = std::size_t(Layout.FnmPosByGrp) - 2;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        if (line.size() < least || line.size() > MaxTextLen || line[afterGroup] != ' ' ||
            line[least - 1] != ' ')
            return false;
    }
    return true;
}

} // namespace

void ForEachInFileNameOrder(const TSortedLines& lines,
                            const std::function<void(std::string_view)>& out) {
    if (!AllComplete(lines)) {
        TStringList sorted;
        sorted.AddBulk([&lines](const std::function<void(std::string_view)>& add) {
            for (int i = 0; i < lines.Count(); ++i)
                add(GrpToFnmOrder(lines[i]));
        });
        for (int i = 0; i < sorted.Count(); ++i)
            out(sorted[i]);
        return;
    }

    // In a complete line every column has its full width, so comparing the converted lines
    // is comparing name, group and description in turn.
    auto name = [&](int row) { return Column(lines[row], Layout.FnmPosByGrp, Layout.FnmLen); };
    auto group = [&](int row) { return Column(lines[row], Layout.GrpPosByGrp, Layout.GrpLen); };
    auto description = [&](int row) {
        return Column(lines[row], Layout.DscPosByGrp, Layout.DscLen);
    };
    auto compare = [&](int a, int b) {
        if (int c = CompareText(name(a), name(b)))
            return c;
        if (int c = CompareText(group(a), group(b)))
            return c;
        return CompareText(description(a), description(b));
    };

    // The first eight bytes of a name, folded and read as one number, decide most
    // comparisons of the merge without touching the lines again.
    auto prefix = [&](int row) {
        const std::string_view n = name(row);
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const unsigned char c = i < n.size() ? static_cast<unsigned char>(n[i]) : 0;
            key = (key << 8) | static_cast<unsigned char>(UpCase(char(c)));
        }
        return key;
    };

    // A run is a group's rows: equal groups, so already in file-name order among themselves.
    // Equal converted lines have equal groups, so they always fall in one run, side by side.
    struct Head {
        std::uint64_t key;
        int row, end;
    };
    std::vector<Head> runs;
    for (int row = 0; row < lines.Count();) {
        int end = row + 1;
        while (end < lines.Count() && CompareText(group(end), group(row)) == 0)
            ++end;
        runs.push_back({prefix(row), row, end});
        row = end;
    }
    auto later = [&](const Head& a, const Head& b) {
        if (a.key != b.key)
            return a.key > b.key;
        return compare(a.row, b.row) > 0;
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later, std::move(runs));

    std::string line;
    int previous = -1;
    std::uint64_t previousKey = 0;
    while (!heads.empty()) {
        Head head = heads.top();
        heads.pop();
        const int row = head.row;
        const std::uint64_t key = head.key;
        if (++head.row < head.end) {
            head.key = prefix(head.row);
            heads.push(head);
        }
        if (previous >= 0 && key == previousKey && compare(previous, row) == 0)
            continue;
        previous = row;
        previousKey = key;
        line.assign(name(row))
            .append(1, ' ')
            .append(group(row))
            .append(1, ' ')
            .append(description(row));
        out(line);
    }
}

} // namespace qiva
