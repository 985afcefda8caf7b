// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowFilter.h"

#include "core/QivaGlob.h"
#include "core/RowMatcher.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qiva {

namespace {

using enum TFindField;
using enum TFindTest;

std::string KeyText(const TRowFilterKey& key) {
    return StrTrimTrail(key.Text);
}

// Names of a DOS catalog are stored in capitals: their letter case never counts.
TRowSearch SearchFor(TFindField field, const TRowFilterKey& key, const std::string& text) {
    const bool up = key.IgnoreCase || (field == fdName && BoundSettings().CatType == ctDos);
    return {field, ftContains, up, up, text};
}

bool SameGroup(std::string_view field, const std::string& group) {
    std::size_t n = field.size();
    while (n > 0 && IsBlank(static_cast<unsigned char>(field[n - 1])))
        --n;
    if (n != group.size())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (platform::FoldByte(static_cast<unsigned char>(field[i])) !=
            platform::FoldByte(static_cast<unsigned char>(group[i])))
            return false;
    return true;
}

// Rows are handed out in stretches of this many lines.
constexpr std::size_t Stretch = 1 << 16;

} // namespace

bool FilterIsOn(const TRowFilterKey& key) {
    return key.Groups != TGroupPick::gpAll || !KeyText(key).empty();
}

bool EntryMatches(const std::string& line, const TRowFilterKey& key) {
    const std::string group = StrTrimTrail(LineGrp(line));
    if (key.Groups == TGroupPick::gpNone && !group.empty())
        return false;
    if (key.Groups == TGroupPick::gpOne && StrUp(group) != StrUp(StrTrimTrail(key.Group)))
        return false;
    const std::string text = KeyText(key);
    if (text.empty())
        return true;
    return RowMatches(line, SearchFor(fdName, key, text)) ||
           RowMatches(line, SearchFor(fdGroup, key, text)) ||
           RowMatches(line, SearchFor(fdText, key, text));
}

void FilterRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows) {
    const std::size_t n = std::size_t(lines.Count());
    const std::string text = KeyText(key);
    const TRowMatcher name(SearchFor(fdName, key, text));
    const TRowMatcher group(SearchFor(fdGroup, key, text));
    const TRowMatcher description(SearchFor(fdText, key, text));
    const std::string wanted = StrTrimTrail(key.Group);
    const TGroupPick groups = key.Groups;
    const int grpPos = Layout.GrpPos, grpLen = Layout.GrpLen;
    const auto passes = [&](std::string_view line) {
        if (groups == TGroupPick::gpNone && !SameGroup(Column(line, grpPos, grpLen), {}))
            return false;
        if (groups == TGroupPick::gpOne && !SameGroup(Column(line, grpPos, grpLen), wanted))
            return false;
        return text.empty() || name(line) || group(line) || description(line);
    };
    // Each stretch writes its rows where its lines stand, then they move up together: the
    // room never exceeds one index a line.
    rows.resize(n);
    const std::size_t stretches = (n + Stretch - 1) / Stretch;
    std::vector<std::size_t> found(stretches, 0);
    platform::ParallelFor(stretches, [&](std::size_t s) {
        const std::size_t begin = s * Stretch, end = std::min(n, begin + Stretch);
        std::uint32_t* out = rows.data() + begin;
        for (std::size_t i = begin; i < end; ++i) {
            lines.Prefetch(i + 16);
            if (passes(lines[int(i)]))
                *out++ = std::uint32_t(i);
        }
        found[s] = std::size_t(out - (rows.data() + begin));
    });
    std::size_t total = 0;
    for (std::size_t s = 0; s < stretches; ++s) {
        if (total != s * Stretch)
            std::memmove(rows.data() + total, rows.data() + s * Stretch,
                         found[s] * sizeof(std::uint32_t));
        total += found[s];
    }
    rows.resize(total);
}

int FindRowAmong(const TSortedLines& lines, const std::vector<std::uint32_t>& rows, int start,
                 const TRowSearch& search) {
    const TRowMatcher matcher(search);
    const std::size_t from =
        std::size_t(std::lower_bound(rows.begin(), rows.end(), std::uint32_t(std::max(start, 0))) -
                    rows.begin());
    const std::size_t n = rows.size() - from;
    const std::size_t stretches = (n + Stretch - 1) / Stretch;
    std::atomic<std::size_t> best{n};
    platform::ParallelFor(stretches, [&](std::size_t s) {
        const std::size_t begin = s * Stretch, end = std::min(n, begin + Stretch);
        for (std::size_t i = begin; i < end && i < best.load(std::memory_order_relaxed); ++i)
            if (matcher(lines[int(rows[from + i])])) {
                std::size_t seen = best.load();
                while (i < seen && !best.compare_exchange_weak(seen, i)) {
                }
                return;
            }
    });
    return best.load() < n ? int(rows[from + best.load()]) : -1;
}

} // namespace qiva
