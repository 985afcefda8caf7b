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
#include <utility>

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

// Whether the field holds the group (no blank at its end), letter case aside, then blanks
// alone. Without a branch a byte: the fields' blanks vary from line to line.
inline bool SameGroup(std::string_view field, const std::string& group) {
    const std::size_t n = group.size();
    if (field.size() < n)
        return false;
    bool same = true;
    for (std::size_t i = 0; i < n; ++i)
        same &= platform::FoldByte(static_cast<unsigned char>(field[i])) ==
                platform::FoldByte(static_cast<unsigned char>(group[i]));
    for (std::size_t i = n; i < field.size(); ++i)
        same &= BlankByte(static_cast<unsigned char>(field[i]));
    return same;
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
            while (end > begin_[f] && BlankByte(static_cast<unsigned char>(line[end - 1])))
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

// Lines read in the list's order wait for memory at every line: a sorted catalog's bytes lie
// scattered over its blocks. So the lines are read a region of a block at a time, the region
// fetched whole and in order first, each row's verdict then taken back in the list's order.
// A region fits a core's second-level cache.
constexpr int RegionBits = 18;
constexpr std::uint32_t RegionMask = (1u << RegionBits) - 1;
constexpr std::size_t RegionsABlock = std::size_t(1) << (21 - RegionBits);
// A row's place in the rows while its region is read: its line's offset in the region, its
// length and, once read, whether it passed. No test reads past the fields' columns, which
// end well within the length kept.
constexpr int LengthBits = 12;
constexpr std::uint32_t LongestKept = (1u << LengthBits) - 1;
constexpr std::uint32_t Passed = 1u << 31;
static_assert(RegionBits + LengthBits < 32 && MaxTextLen <= LongestKept);
// The rows are cut into a few chunks a core, each at least this long.
constexpr std::size_t LeastChunk = 1 << 14;
constexpr std::size_t ChunksACore = 4;
constexpr std::size_t CacheLine = 64;
// Indices a page of memory holds, and the room worth making on the cores.
constexpr std::size_t PageRoom = 4096 / sizeof(std::uint32_t);
constexpr std::size_t LargeRoom = std::size_t(1) << 20;
// How far ahead a line of a region fetched is asked for, out of the core's caches.
constexpr std::uint32_t NearAhead = 8;
// How far ahead in its region's places a row asks for the next ones: a cache line on.
constexpr std::size_t StreamAhead = CacheLine / sizeof(std::uint32_t);

} // namespace

bool FilterIsOn(const TRowFilterKey& key) {
    return key.Groups != TGroupPick::gpAll || !KeyText(key).empty();
}

TRowSearch FilterSearch(TFindField field, const TRowFilterKey& key) {
    return SearchFor(field, key, KeyText(key));
}

namespace {

// The key's test on a line: its text in a field, within its group.
class TPasses {
public:
    explicit TPasses(const TRowFilterKey& key)
        : text_(KeyText(key)), name_(SearchFor(fdName, key, text_)),
          group_(SearchFor(fdGroup, key, text_)), description_(SearchFor(fdText, key, text_)),
          // Only the names of a DOS catalog take letter case otherwise than the other fields.
          onePass_(key.IgnoreCase || BoundSettings().CatType != ctDos),
          scan_(text_, key.IgnoreCase), wanted_(StrTrimTrail(key.Group)), groups_(key.Groups),
          grpPos_(Layout.GrpPos), grpLen_(Layout.GrpLen) {}

    bool operator()(std::string_view line) const {
        if (groups_ == TGroupPick::gpNone && !SameGroup(ColumnOf(line, grpPos_, grpLen_), none_))
            return false;
        if (groups_ == TGroupPick::gpOne && !SameGroup(ColumnOf(line, grpPos_, grpLen_), wanted_))
            return false;
        if (text_.empty())
            return true;
        return onePass_ ? scan_(line) : name_(line) || group_(line) || description_(line);
    }

private:
    std::string text_;
    TRowMatcher name_, group_, description_;
    bool onePass_;
    TLineScan scan_;
    std::string wanted_, none_;
    TGroupPick groups_;
    int grpPos_, grpLen_;
};

// Room for count indices in rows, never more than one a line: a vector would grow by more
// than asked.
void MakeRoom(std::vector<std::uint32_t>& rows, std::size_t count) {
    const std::uint32_t* const was = rows.data();
    if (rows.capacity() < count) {
        rows.reserve(count);
    } else if (rows.capacity() > count + count / 8 + 1024 && rows.data() != nullptr &&
               count > rows.size()) {
        std::vector<std::uint32_t>().swap(rows);
        rows.reserve(count);
    }
    // The system hands fresh room out a page at the first write to it: on one thread that
    // takes a good part of the first letter's time, so the pages are written on the cores.
    if (rows.data() != was && rows.capacity() >= LargeRoom) {
        std::uint32_t* const room = rows.data();
        const std::size_t from = rows.size();
        platform::ParallelChunks(rows.capacity() - from, platform::WorkerCount(), PageRoom * 64,
                                 [&](std::size_t begin, std::size_t end) {
                                     for (std::size_t i = from + begin; i < from + end;
                                          i += PageRoom)
                                         room[i] = 0;
                                 });
    }
}

// The entries of [0, count) whose lines pass, entry(i) naming the i-th, into rows, read in
// the list's order. Each stretch writes its rows where its own place in rows begins, then
// they move up together: entry(i) is read before it is written over. The lines prefetch the
// one a little after each read: prefetch where the entries skip.
template <class Entry>
void KeepInOrder(const TSortedLines& lines, const TPasses& passes, std::size_t count,
                 std::vector<std::uint32_t>& rows, const Entry& entry, bool prefetch) {
    MakeRoom(rows, count);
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

// The rows to look at, chunk by chunk: every line, or the rows of a list given, marked in a
// bitmap (one bit a line) that stands in the room behind them, or where that room is short,
// told by the rows they leave out, listed there.
class TMembers {
public:
    TMembers(std::size_t count, std::size_t chunks) : count_(count), chunks_(chunks) {}

    std::size_t Chunks() const { return chunks_; }
    std::size_t Begin(std::size_t c) const { return c * count_ / chunks_; }
    std::size_t Count() const { return count_; }

    // Rows of a list: its chunk c starts at the row first[c].
    void Among(const std::uint32_t* marks, std::vector<std::uint32_t> first, std::size_t lines) {
        marks_ = marks;
        first_ = std::move(first);
        first_.push_back(std::uint32_t(lines));
    }

    // Rows of a list: its chunk c holds the rows from first[c] to first[c + 1] but those at
    // gaps[gapFrom[c], gapFrom[c + 1]), ascending.
    void Besides(const std::uint32_t* gaps, std::vector<std::size_t> gapFrom,
                 std::vector<std::uint32_t> first) {
        gaps_ = gaps;
        gapFrom_ = std::move(gapFrom);
        first_ = std::move(first);
    }

    // fn(row) for the rows of chunk c, ascending.
    template <class Fn> void Each(std::size_t c, const Fn& fn) const {
        if (gaps_ != nullptr) {
            const std::uint32_t* gap = gaps_ + gapFrom_[c];
            const std::uint32_t* const gapEnd = gaps_ + gapFrom_[c + 1];
            for (std::uint32_t r = first_[c]; r < first_[c + 1]; ++r) {
                if (gap != gapEnd && *gap == r)
                    ++gap;
                else
                    fn(r);
            }
            return;
        }
        if (marks_ == nullptr) {
            for (std::size_t r = Begin(c), end = Begin(c + 1); r < end; ++r)
                fn(std::uint32_t(r));
            return;
        }
        const std::size_t lo = first_[c], hi = first_[c + 1];
        for (std::size_t w = lo / 32; w * 32 < hi; ++w) {
            std::uint32_t bits = marks_[w];
            if (w == lo / 32)
                bits &= ~0u << (lo % 32);
            if ((w + 1) * 32 > hi)
                bits &= ~(~0u << (hi % 32));
            for (; bits != 0; bits &= bits - 1)
                fn(std::uint32_t(w * 32 + unsigned(__builtin_ctz(bits))));
        }
    }

private:
    std::size_t count_, chunks_;
    const std::uint32_t* marks_ = nullptr;
    const std::uint32_t* gaps_ = nullptr;
    std::vector<std::size_t> gapFrom_;
    std::vector<std::uint32_t> first_;
};

std::size_t ChunksFor(std::size_t count) {
    const std::size_t most = std::size_t(platform::WorkerCount()) * ChunksACore;
    return std::clamp<std::size_t>(count / LeastChunk, 1, most);
}

// The members whose lines pass, ascending, into rows[0, result), read region by region.
// rows[0, members.Count()) is free to use; each chunk's places there hold, while its
// regions are read, its rows' lines grouped by region, in the list's order within each: so
// the verdicts are taken back in the list's order by one cursor a region.
std::size_t KeepByRegion(const TSortedLines& lines, const TPasses& passes, const TMembers& members,
                         std::uint32_t* rows) {
    const std::size_t chunks = members.Chunks();
    const std::size_t regions = lines.BlockCount() * RegionsABlock;

    const auto regionOf = [&](std::uint32_t row) {
        const TSortedLines::TStored at = lines.StoredAt(row);
        return std::size_t(at.Block) * RegionsABlock + (at.Offset >> RegionBits);
    };
    const std::size_t lastPlace = members.Count() - (members.Count() > 0);
    // ends[c * regions + g]: where chunk c's places for region g end in rows.
    std::vector<std::uint32_t> ends(chunks * regions, 0);
    platform::ParallelFor(chunks, [&](std::size_t c) {
        std::uint32_t* const next = ends.data() + c * regions;
        members.Each(c, [&](std::uint32_t row) { ++next[regionOf(row)]; });
        std::uint32_t start = std::uint32_t(members.Begin(c));
        for (std::size_t g = 0; g < regions; ++g)
            start += std::exchange(next[g], start);
        // Each place filled moves its region's start on, to its end at last.
        members.Each(c, [&](std::uint32_t row) {
            const TSortedLines::TStored at = lines.StoredAt(row);
            const std::size_t g = std::size_t(at.Block) * RegionsABlock + (at.Offset >> RegionBits);
            // A region's places are filled a few at a time among thousands of others: the
            // memory each needs next is asked for well ahead.
            __builtin_prefetch(rows + std::min(next[g] + StreamAhead, lastPlace), 1);
            rows[next[g]++] =
                (at.Offset & RegionMask) | (std::min(at.Length, LongestKept) << RegionBits);
        });
    });
    const auto startOf = [&](std::size_t c, std::size_t g) {
        return g == 0 ? std::uint32_t(members.Begin(c)) : ends[c * regions + g - 1];
    };
    // A block's regions one after the other, each fetched while the one before is read: in
    // order, a region comes at the memory's full speed, where a prefetch a line would come at
    // the speed of its wait.
    platform::ParallelFor(lines.BlockCount(), [&](std::size_t block) {
        std::size_t extent[RegionsABlock] = {};
        for (std::size_t q = 0; q < RegionsABlock; ++q) {
            const std::size_t g = block * RegionsABlock + q;
            for (std::size_t c = 0; c < chunks; ++c)
                for (std::uint32_t k = startOf(c, g), end = ends[c * regions + g]; k < end; ++k)
                    extent[q] = std::max<std::size_t>(extent[q],
                                                      (rows[k] & RegionMask) +
                                                          ((rows[k] >> RegionBits) & LongestKept));
        }
        const char* const bytes = lines.BlockBytes(block);
        unsigned char touched = 0;
        for (std::size_t at = 0; at < extent[0]; at += CacheLine)
            touched |= static_cast<unsigned char>(bytes[at]);
        for (std::size_t q = 0; q < RegionsABlock; ++q) {
            const std::size_t g = block * RegionsABlock + q;
            const std::size_t base = q << RegionBits, next = base + (std::size_t(1) << RegionBits);
            const std::size_t nextExtent = q + 1 < RegionsABlock ? extent[q + 1] : 0;
            std::size_t ahead = 0;
            for (std::size_t c = 0; c < chunks; ++c)
                for (std::uint32_t k = startOf(c, g), end = ends[c * regions + g]; k < end; ++k) {
                    for (int i = 0; i < 2 && ahead < nextExtent; ++i, ahead += CacheLine)
                        __builtin_prefetch(bytes + next + ahead);
                    if (k + NearAhead < end)
                        __builtin_prefetch(bytes + base + (rows[k + NearAhead] & RegionMask));
                    const std::uint32_t place = rows[k];
                    if (passes(std::string_view(bytes + base + (place & RegionMask),
                                                (place >> RegionBits) & LongestKept)))
                        rows[k] = place | Passed;
                }
            for (; ahead < nextExtent; ahead += CacheLine)
                touched |= static_cast<unsigned char>(bytes[next + ahead]);
        }
        asm volatile("" : : "r"(touched));
    });
    std::vector<std::size_t> found(chunks, 0);
    platform::ParallelFor(chunks, [&](std::size_t c) {
        std::vector<std::uint32_t> next(regions);
        for (std::size_t g = 0; g < regions; ++g)
            next[g] = startOf(c, g);
        const std::size_t begin = members.Begin(c), size = members.Begin(c + 1) - begin;
        std::vector<std::uint64_t> passed((size + 63) / 64, 0);
        std::size_t k = 0;
        members.Each(c, [&](std::uint32_t row) {
            const std::size_t g = regionOf(row);
            __builtin_prefetch(rows + std::min(next[g] + StreamAhead, lastPlace));
            if (rows[next[g]++] & Passed)
                passed[k / 64] |= std::uint64_t(1) << (k % 64);
            ++k;
        });
        // Every place of the chunk is read: its rows go there now.
        std::uint32_t* out = rows + begin;
        k = 0;
        members.Each(c, [&](std::uint32_t row) {
            if (passed[k / 64] >> (k % 64) & 1)
                *out++ = row;
            ++k;
        });
        found[c] = std::size_t(out - (rows + begin));
    });
    std::size_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        if (total != members.Begin(c))
            std::memmove(rows + total, rows + members.Begin(c), found[c] * sizeof(std::uint32_t));
        total += found[c];
    }
    return total;
}

} // namespace

void FilterRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows) {
    const TPasses passes(key);
    const std::size_t count = std::size_t(lines.Count());
    MakeRoom(rows, count);
    rows.resize(count);
    rows.resize(KeepByRegion(lines, passes, TMembers(count, ChunksFor(count)), rows.data()));
}

namespace {

// The rows that pass of rows (ascending, nearly every line), where the room behind them holds
// the lines between them that they leave out; false, rows untouched, where it does not.
bool NarrowNearlyAll(const TSortedLines& lines, const TPasses& passes,
                     std::vector<std::uint32_t>& rows) {
    const std::size_t count = rows.size();
    const std::size_t chunks = ChunksFor(count);
    TMembers members(count, chunks);
    std::vector<std::uint32_t> first(chunks + 1);
    for (std::size_t c = 0; c < chunks; ++c)
        first[c] = rows[members.Begin(c)];
    first[chunks] = rows[count - 1] + 1;
    std::vector<std::size_t> gapFrom(chunks + 1, 0);
    for (std::size_t c = 0; c < chunks; ++c)
        gapFrom[c + 1] =
            gapFrom[c] + (first[c + 1] - first[c]) - (members.Begin(c + 1) - members.Begin(c));
    if (gapFrom[chunks] > rows.capacity() - count)
        return false;
    rows.resize(count + gapFrom[chunks]);
    std::uint32_t* const gaps = rows.data() + count;
    platform::ParallelFor(chunks, [&](std::size_t c) {
        std::uint32_t* out = gaps + gapFrom[c];
        for (std::size_t i = members.Begin(c), end = members.Begin(c + 1); i < end; ++i)
            for (std::uint32_t r = rows[i] + 1, next = i + 1 < end ? rows[i + 1] : first[c + 1];
                 r < next; ++r)
                *out++ = r;
    });
    members.Besides(gaps, std::move(gapFrom), std::move(first));
    rows.resize(KeepByRegion(lines, passes, members, rows.data()));
    return true;
}

} // namespace

void NarrowRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows) {
    const TPasses passes(key);
    const std::size_t count = rows.size();
    if (count == 0)
        return;
    const std::size_t words = (std::size_t(lines.Count()) + 31) / 32;
    if (rows.capacity() - count < words) {
        // The lines left out fit behind the rows when the rows have room for every line.
        if (NarrowNearlyAll(lines, passes, rows))
            return;
        // No room behind the rows: in the list's order.
        const std::uint32_t* from = rows.data();
        KeepInOrder(
            lines, passes, count, rows, [from](std::size_t i) { return from[i]; }, true);
        return;
    }
    const std::size_t chunks = ChunksFor(count);
    TMembers members(count, chunks);
    std::vector<std::uint32_t> first(chunks);
    rows.resize(count + words);
    std::uint32_t* const marks = rows.data() + count;
    platform::ParallelFor(chunks, [&](std::size_t c) {
        const std::size_t begin = members.Begin(c), end = members.Begin(c + 1);
        first[c] = rows[begin];
        // A word the chunk shares with its neighbours takes their marks at the same time.
        for (std::size_t i = begin; i < end;) {
            const std::size_t w = rows[i] / 32;
            std::uint32_t bits = 0;
            for (; i < end && rows[i] / 32 == w; ++i)
                bits |= 1u << (rows[i] % 32);
            std::atomic_ref<std::uint32_t>(marks[w]).fetch_or(bits, std::memory_order_relaxed);
        }
    });
    members.Among(marks, std::move(first), std::size_t(lines.Count()));
    rows.resize(KeepByRegion(lines, passes, members, rows.data()));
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
