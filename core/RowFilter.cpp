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

// The three fields' test in one pass over the line, where they all take letter case alike:
// every place the key stands is checked to lie within one field, short of its trailing
// blanks. The same answer as the three tests, reading each byte once.
class TLineScan {
public:
    TLineScan(const std::string& key, bool up) : key_(up ? StrUp(key) : key), up_(up) {
        const int pos[3] = {Layout.FnmPos, Layout.GrpPos, Layout.DscPos};
        const int len[3] = {Layout.FnmLen, Layout.GrpLen, Layout.DscLen};
        for (int f = 0; f < 3; ++f) {
            begin_[f] = std::size_t(std::max(pos[f], 1) - 1);
            end_[f] = begin_[f] + std::size_t(std::max(len[f], 0));
        }
        if (key_.size() > MaxTextLen)
            key_.resize(MaxTextLen);
        if (up)
            for (const char c : key_)
                if (c >= 'a' && c <= 'z')
                    never_ = true;
    }

    bool operator()(std::string_view line) const {
        const std::size_t m = key_.size();
        line = line.substr(0, std::min(line.size(), MaxTextLen));
        if (never_ || m == 0 || m > line.size())
            return false;
        if (!up_) {
            for (std::size_t at = line.find(key_); at != std::string_view::npos;
                 at = line.find(key_, at + 1))
                if (InField(line, at))
                    return true;
            return false;
        }
        return FindFolded(line, key_, [&](std::size_t at) { return InField(line, at); });
    }

private:
    bool InField(std::string_view line, std::size_t at) const {
        for (int f = 0; f < 3; ++f) {
            if (at < begin_[f] || at >= end_[f])
                continue;
            std::size_t end = std::min(end_[f], line.size());
            while (end > begin_[f] && IsBlank(static_cast<unsigned char>(line[end - 1])))
                --end;
            return at + key_.size() <= end;
        }
        return false;
    }

    std::string key_;
    bool up_;
    bool never_ = false;
    std::size_t begin_[3] = {}, end_[3] = {};
};

// How far ahead a line is asked for: the lines' own read-ahead is too short to hide the
// wait for lines scattered over memory.
constexpr std::size_t Ahead = 96;

// Rows are handed out in stretches of this many lines.
constexpr std::size_t Stretch = 1 << 16;

} // namespace

bool FilterIsOn(const TRowFilterKey& key) {
    return key.Groups != TGroupPick::gpAll || !KeyText(key).empty();
}

TRowSearch FilterSearch(TFindField field, const TRowFilterKey& key) {
    return SearchFor(field, key, KeyText(key));
}

namespace {

// The entries of [0, count) whose lines pass, entry(i) naming the i-th, into rows. Each
// stretch writes its rows where its own place in rows begins, then they move up together:
// the room never exceeds one index a place, and entry(i) is read before it is written over.
// The lines prefetch the one a little after each read: prefetch where the entries skip.
template <class Entry>
void KeepPassing(const TSortedLines& lines, const TRowFilterKey& key, std::size_t count,
                 std::vector<std::uint32_t>& rows, const Entry& entry, bool prefetch) {
    const std::string text = KeyText(key);
    const TRowMatcher name(SearchFor(fdName, key, text));
    const TRowMatcher group(SearchFor(fdGroup, key, text));
    const TRowMatcher description(SearchFor(fdText, key, text));
    // Only the names of a DOS catalog take letter case otherwise than the other fields.
    const bool onePass = (key.IgnoreCase || BoundSettings().CatType != ctDos);
    const TLineScan scan(text, key.IgnoreCase);
    const std::string wanted = StrTrimTrail(key.Group);
    const TGroupPick groups = key.Groups;
    const int grpPos = Layout.GrpPos, grpLen = Layout.GrpLen;
    const auto passes = [&](std::string_view line) {
        if (groups == TGroupPick::gpNone && !SameGroup(Column(line, grpPos, grpLen), {}))
            return false;
        if (groups == TGroupPick::gpOne && !SameGroup(Column(line, grpPos, grpLen), wanted))
            return false;
        if (text.empty())
            return true;
        return onePass ? scan(line) : name(line) || group(line) || description(line);
    };
    // Room for one index a line, never more: a vector would grow by more than asked.
    if (rows.capacity() < count) {
        rows.reserve(count);
    } else if (rows.capacity() > count + count / 8 + 1024 && rows.data() != nullptr &&
               count > rows.size()) {
        std::vector<std::uint32_t>().swap(rows);
        rows.reserve(count);
    }
    rows.resize(count);
    const std::size_t stretches = (count + Stretch - 1) / Stretch;
    std::vector<std::size_t> found(stretches, 0);
    platform::ParallelFor(stretches, [&](std::size_t s) {
        const std::size_t begin = s * Stretch, end = std::min(count, begin + Stretch);
        std::uint32_t* out = rows.data() + begin;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t e = entry(i);
            if (i + Ahead < end)
                lines.Prefetch(prefetch ? entry(i + Ahead) : i + Ahead);
            if (passes(lines[int(e)]))
                *out++ = e;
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

} // namespace

void FilterRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows) {
    KeepPassing(
        lines, key, std::size_t(lines.Count()), rows,
        [](std::size_t i) { return std::uint32_t(i); }, false);
}

void NarrowRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows) {
    const std::uint32_t* from = rows.data();
    KeepPassing(
        lines, key, rows.size(), rows, [from](std::size_t i) { return from[i]; }, true);
}

bool Narrows(const TRowFilterKey& narrower, const TRowFilterKey& key) {
    if (narrower.IgnoreCase != key.IgnoreCase)
        return false;
    if (key.Groups != TGroupPick::gpAll &&
        (narrower.Groups != key.Groups ||
         StrUp(StrTrimTrail(narrower.Group)) != StrUp(StrTrimTrail(key.Group))))
        return false;
    return KeyText(narrower).find(KeyText(key)) != std::string::npos;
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
