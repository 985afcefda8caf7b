// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextSort.h"

#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"
#include "platform/base/SystemMemory.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSortParts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// An item's place in the sort: the digit of its text at the depth being sorted, its
// position among the items (which orders equal texts as a stable sort does), and whether
// an earlier item has the same text. Twelve bytes, not sixteen: a sort of ten million
// lines holds two arrays of them beside the lines.
#pragma pack(push, 4)
struct Entry {
    std::uint64_t key;
    std::uint32_t idx : 31;
    std::uint32_t dup : 1;
};
#pragma pack(pop)
static_assert(sizeof(Entry) == 12);
constexpr std::size_t MostItems = (std::size_t(1) << 31) - 1;

// Objects, not functions: std::sort then inlines the comparison instead of calling through
// a pointer for each of its twenty million.
constexpr auto Less = [](const Entry& a, const Entry& b) {
    return a.key < b.key || (a.key == b.key && a.idx < b.idx);
};

constexpr auto KeyLess = [](const Entry& a, const Entry& b) { return a.key < b.key; };

constexpr std::size_t DigitBytes = SortDigitBytes;
constexpr std::uint64_t Continues = SortDigitContinues;
// Deeper than any line a catalog holds; past it ties are broken by comparing the rest.
constexpr std::size_t DeepestDigit = 40;

constexpr std::size_t SequentialBelow = std::size_t(1) << 15;
// How far ahead texts are asked for.
constexpr std::size_t Ahead = 12;

class Sorter {
public:
    Sorter(const std::uint64_t* items, const TTextOf& text, const TPrefetch& prefetch,
           Entry* entries, Entry* buffer)
        : items_(items), text_(text), prefetch_(prefetch), e_(entries), buffer_(buffer),
          workers_(WorkerCount()) {}

    void FillAll(std::size_t count) {
        Chunks(0, count, [this](std::size_t lo, std::size_t hi) {
            char scratch[SortScratchSize];
            for (std::size_t k = lo; k < hi; ++k) {
                if (prefetch_ && k + Ahead < hi)
                    prefetch_(items_[k + Ahead]);
                e_[k] = {SortDigit(text_(items_[k], scratch), 0), std::uint32_t(k & MostItems), 0};
            }
        });
    }

    // Sorts entries [lo, hi), whose digits at depth are filled in.
    void Sort(std::size_t lo, std::size_t hi, std::size_t depth) {
        if (!buffer_ || workers_ == 1 || hi - lo < SequentialBelow) {
            SortAlone(lo, hi, depth);
            return;
        }
        RadixSpread(lo, hi, 64);
        ParallelTies(lo, hi, depth);
    }

    // Sorts entries [0, count), whose digits at depth 0 are filled in. Lines rewritten by
    // a change that keeps their beginnings in order (a shorter name column) stand in the
    // order of their first digits already: only the runs that tie on it are sorted.
    void SortAll(std::size_t count) {
        std::atomic<bool> ordered{true};
        Chunks(0, count, [&](std::size_t lo, std::size_t hi) {
            for (std::size_t k = std::max<std::size_t>(lo, 1); k < hi; ++k) {
                if (e_[k - 1].key > e_[k].key) {
                    ordered.store(false, std::memory_order_relaxed);
                    return;
                }
                if ((k & 4095) == 0 && !ordered.load(std::memory_order_relaxed))
                    return;
            }
        });
        if (!ordered)
            Sort(0, count, 0);
        else if (!buffer_ || workers_ == 1 || count < SequentialBelow)
            TiesAlone(0, count, 0);
        else
            ParallelTies(0, count, 0);
    }

private:
    template <class Task> void Chunks(std::size_t lo, std::size_t hi, Task&& task) {
        if (hi - lo < SequentialBelow || workers_ == 1) {
            task(lo, hi);
            return;
        }
        ParallelChunks(hi - lo, workers_ * 4, 4096,
                       [&](std::size_t b, std::size_t e) { task(lo + b, lo + e); });
    }

    void Fill(std::size_t lo, std::size_t hi, std::size_t depth) {
        char scratch[SortScratchSize];
        for (std::size_t k = lo; k < hi; ++k) {
            // The item is asked for before its text: each is a read from afar.
            if (k + 2 * Ahead < hi)
                __builtin_prefetch(&items_[e_[k + 2 * Ahead].idx]);
            if (prefetch_ && k + Ahead < hi)
                prefetch_(items_[e_[k + Ahead].idx]);
            e_[k].key = SortDigit(text_(items_[e_[k].idx], scratch), depth);
        }
    }

    void SortAlone(std::size_t lo, std::size_t hi, std::size_t depth) {
        // Long names tie on their first words in runs of tens of thousands.
        if (buffer_ && hi - lo >= RadixAloneFrom)
            RadixAlone(lo, hi, 64);
        else
            std::sort(e_ + lo, e_ + hi, Less);
        TiesAlone(lo, hi, depth);
    }

    // Settles the runs of equal digits in [lo, hi): those whose texts go on by their next
    // digit, the others are equal texts, of which all but the first are marked.
    void TiesAlone(std::size_t lo, std::size_t hi, std::size_t depth) {
        for (std::size_t k = lo; k < hi;) {
            std::size_t end = k + 1;
            while (end < hi && e_[end].key == e_[k].key)
                ++end;
            if (end - k > 1)
                Tie(k, end, depth, false);
            k = end;
        }
    }

    void Tie(std::size_t lo, std::size_t hi, std::size_t depth, bool parallel) {
        if ((e_[lo].key & 0xFF) != Continues) {
            for (std::size_t j = lo + 1; j < hi; ++j)
                e_[j].dup = 1;
        } else if (depth + 1 > DeepestDigit) {
            SortRest(lo, hi, (depth + 1) * DigitBytes);
        } else if (parallel) {
            Chunks(lo, hi, [&](std::size_t b, std::size_t e) { Fill(b, e, depth + 1); });
            Sort(lo, hi, depth + 1);
        } else {
            Fill(lo, hi, depth + 1);
            SortAlone(lo, hi, depth + 1);
        }
    }

    // Texts that agree on their first `offset` bytes, compared on the rest.
    void SortRest(std::size_t lo, std::size_t hi, std::size_t offset) {
        auto rest = [&](const Entry& x, char* scratch) {
            const std::string_view t = text_(items_[x.idx], scratch);
            return t.size() > offset ? t.substr(offset) : std::string_view();
        };
        SortByRest(e_, lo, hi, rest, [](Entry& x) { x.dup = 1; });
    }

    // Radix sorts of entries whose keys agree above bit `top`: by the 16 bits below it over
    // two cores (8 over more), by 8 at a time on one. Scattering keeps equal keys in the order
    // they stand, which is that of their positions, so the order is that of Less; a stretch of
    // equal keys costs one count per digit and no move. With it, two cores sort a million DOS
    // lines in 85 ms instead of the 130 of splitting by samples and sorting each part by
    // comparisons.
    static constexpr std::size_t SortedAloneBelow = 64;
    static constexpr std::size_t RadixAloneFrom = 1024;

    void RadixSpread(std::size_t lo, std::size_t hi, int top) {
        if (top <= 0)
            return;
        if (hi - lo < SequentialBelow) {
            RadixAlone(lo, hi, top);
            return;
        }
        const std::size_t n = hi - lo;
        const std::size_t parts = workers_;
        // Fewer buckets where there are more parts: each part scatters to every bucket, and
        // from three cores on 256 buckets sort a million lines faster than 65536 (15 cores:
        // 0.11 s against 0.41 for long names).
        const int bits = parts <= 2 ? 16 : 8;
        const std::size_t slots = std::size_t(1) << bits;
        const int shift = std::max(top - bits, 0);
        const std::uint64_t mask = (std::uint64_t(1) << (top - shift)) - 1;
        auto digit = [shift, mask](const Entry& x) { return std::size_t((x.key >> shift) & mask); };
        const std::size_t chunk = (n + parts - 1) / parts;
        std::vector<std::uint32_t> counts(parts * slots, 0);
        ParallelFor(parts, [&](std::size_t c) {
            const std::size_t b = lo + std::min(n, c * chunk),
                              e = lo + std::min(n, (c + 1) * chunk);
            std::uint32_t* mine = counts.data() + c * slots;
            for (std::size_t k = b; k < e; ++k)
                ++mine[digit(e_[k])];
        });
        // Where each bucket starts, and each part's place in it. The counts are walked part by
        // part, never across the parts digit by digit: that stride misses the cache at every
        // step, and on many cores took longer than the sort.
        std::vector<std::uint32_t> place(slots, 0);
        for (std::size_t c = 0; c < parts; ++c) {
            const std::uint32_t* mine = counts.data() + c * slots;
            for (std::size_t d = 0; d < slots; ++d)
                place[d] += mine[d];
        }
        std::vector<std::size_t> starts;
        starts.reserve(1024);
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < slots; ++d) {
            const std::uint32_t size = place[d];
            place[d] = at;
            if (size > 0)
                starts.push_back(lo + at);
            at += size;
        }
        starts.push_back(hi);
        for (std::size_t c = 0; c < parts; ++c) {
            std::uint32_t* mine = counts.data() + c * slots;
            for (std::size_t d = 0; d < slots; ++d) {
                const std::uint32_t size = mine[d];
                mine[d] = place[d];
                place[d] += size;
            }
        }
        const std::size_t buckets = starts.size() - 1;
        if (buckets == 1) {
            RadixSpread(lo, hi, shift);
            return;
        }
        ParallelFor(parts, [&](std::size_t c) {
            const std::size_t b = lo + std::min(n, c * chunk),
                              e = lo + std::min(n, (c + 1) * chunk);
            std::uint32_t* next = counts.data() + c * slots;
            Entry* const out = buffer_ + lo;
            for (std::size_t k = b; k < e; ++k)
                out[next[digit(e_[k])]++] = e_[k];
        });
        // The buckets larger than a core's share are spread over the cores in turn, the
        // others sorted side by side.
        const std::size_t big = std::max<std::size_t>(n / (2 * parts), SequentialBelow);
        ParallelFor(buckets, [&](std::size_t j) {
            const std::size_t b = starts[j], e = starts[j + 1];
            std::memcpy(static_cast<void*>(e_ + b), buffer_ + b, (e - b) * sizeof(Entry));
            if (e - b < big)
                RadixAlone(b, e, shift);
        });
        for (std::size_t j = 0; j < buckets; ++j)
            if (starts[j + 1] - starts[j] >= big)
                RadixSpread(starts[j], starts[j + 1], shift);
    }

    void RadixAlone(std::size_t lo, std::size_t hi, int top) {
        while (top > 0 && hi - lo >= SortedAloneBelow) {
            const int shift = std::max(top - 8, 0);
            const std::uint64_t mask = (std::uint64_t(1) << (top - shift)) - 1;
            std::size_t counts[256] = {};
            for (std::size_t k = lo; k < hi; ++k)
                ++counts[(e_[k].key >> shift) & mask];
            std::size_t filled = 0;
            for (std::size_t d = 0; d < 256; ++d)
                filled += counts[d] != 0;
            top = shift;
            if (filled == 1)
                continue;
            std::size_t starts[257];
            std::size_t at = lo;
            for (std::size_t d = 0; d < 256; ++d) {
                starts[d] = at;
                at += counts[d];
            }
            starts[256] = hi;
            std::size_t next[256];
            std::memcpy(next, starts, sizeof next);
            for (std::size_t k = lo; k < hi; ++k)
                buffer_[next[(e_[k].key >> shift) & mask]++] = e_[k];
            std::memcpy(static_cast<void*>(e_ + lo), buffer_ + lo, (hi - lo) * sizeof(Entry));
            for (std::size_t d = 0; d < 256; ++d)
                if (starts[d + 1] - starts[d] > 1)
                    RadixAlone(starts[d], starts[d + 1], shift);
            return;
        }
        if (top > 0 && hi - lo > 1)
            std::sort(e_ + lo, e_ + hi, Less);
    }

    // The ties of a sorted [lo, hi): runs longer than a core's share are settled one after
    // the other, each spread over the cores; the many short ones side by side.
    void ParallelTies(std::size_t lo, std::size_t hi, std::size_t depth) {
        const std::size_t n = hi - lo;
        const std::size_t big = std::max<std::size_t>(n / workers_, SequentialBelow);
        auto runOf = [&](std::size_t p) {
            return std::equal_range(e_ + lo, e_ + hi, e_[p], KeyLess);
        };
        std::vector<std::pair<std::size_t, std::size_t>> bigRuns;
        for (std::size_t p = lo; p < hi;) {
            const auto [first, last] = runOf(p);
            const std::size_t f = std::size_t(first - e_), l = std::size_t(last - e_);
            if (l - f >= big)
                bigRuns.emplace_back(f, l);
            p = std::max(l, p + big);
        }

        const std::size_t parts = workers_ * 16;
        std::vector<std::size_t> bounds(parts + 1);
        for (std::size_t j = 0; j < parts; ++j)
            bounds[j] = std::size_t(runOf(lo + j * n / parts).first - e_);
        bounds[parts] = hi;
        ParallelFor(parts, [&](std::size_t j) {
            // A run ends by the next part's bound at the latest, and the keys past it are
            // the next part's, changed to deeper digits as that part settles its runs.
            const std::size_t stop = bounds[j + 1];
            for (std::size_t k = bounds[j]; k < stop;) {
                std::size_t end = k + 1;
                while (end < stop && e_[end].key == e_[k].key)
                    ++end;
                if (end - k > 1 && end - k < big)
                    Tie(k, end, depth, false);
                k = end;
            }
        });
        for (const auto& [f, l] : bigRuns)
            Tie(f, l, depth, true);
    }

    const std::uint64_t* items_;
    const TTextOf& text_;
    const TPrefetch& prefetch_;
    Entry* e_;
    Entry* buffer_;
    unsigned workers_;
};

// Lines read from a file the program wrote, or rebuilt in the order they stand in, come
// sorted already: one comparison per item finds that out, and which items equal the one
// before them. Returns false, early, at the first item out of order.
bool CheckSorted(const std::uint64_t* items, std::size_t count, const TTextOf& text,
                 const TPrefetch& prefetch, unsigned char* equalToPrevious) {
    std::atomic<bool> sorted{true};
    auto check = [&](std::size_t lo, std::size_t hi) {
        // Each text is made once: the one before stays in the other scratch.
        char scratch[2][SortScratchSize];
        const std::size_t from = std::max<std::size_t>(lo, 1);
        if (from >= hi)
            return;
        std::string_view previous = text(items[from - 1], scratch[0]);
        for (std::size_t k = from; k < hi; ++k) {
            if ((k & 255) == 0 && !sorted.load(std::memory_order_relaxed))
                return;
            if (prefetch && k + Ahead < hi)
                prefetch(items[k + Ahead]);
            const std::string_view current = text(items[k], scratch[(k - from + 1) & 1]);
            const int c = CompareText(previous, current);
            previous = current;
            if (c > 0) {
                sorted.store(false, std::memory_order_relaxed);
                return;
            }
            if (equalToPrevious)
                equalToPrevious[k] = c == 0;
        }
    };
    if (count < SequentialBelow || WorkerCount() == 1)
        check(0, count);
    else
        ParallelChunks(count, WorkerCount() * 4, 4096, check);
    return sorted.load();
}

} // namespace

std::size_t StableSortByText(std::uint64_t* items, std::size_t count, const TTextOf& text,
                             bool firstOfEquals, const TPrefetch& prefetch) {
    if (count < 2)
        return count;
    if (count > MostItems)
        throw std::length_error("Too many lines to sort");

    {
        TSystemArray<unsigned char> equal(firstOfEquals ? count : 0);
        if (firstOfEquals)
            equal[0] = 0;
        if (CheckSorted(items, count, text, prefetch, equal.data())) {
            if (!firstOfEquals)
                return count;
            std::size_t kept = 0;
            for (std::size_t k = 0; k < count; ++k)
                if (!equal[k])
                    items[kept++] = items[k];
            return kept;
        }
    }

    // A sort long enough to be seen reports its four steps: looked over, digits read,
    // sorted, put in order.
    const bool reports = count >= SequentialBelow;
    if (reports)
        ReportProgress(1, 4);
    const bool parallel = WorkerCount() > 1 && count >= SequentialBelow;
    TSystemArray<Entry> entries(count);
    TSystemArray<Entry> buffer(parallel ? count : 0);
    Sorter sorter(items, text, prefetch, entries.data(), buffer.data());
    sorter.FillAll(count);
    if (reports)
        ReportProgress(2, 4);
    sorter.SortAll(count);
    buffer = {};
    if (reports)
        ReportProgress(3, 4);

    // Nothing has changed the items so far; from here on nothing can fail.
    const std::size_t kept = PutInSortedPlaces(
        items, count, entries.data(), parallel, firstOfEquals,
        [](Entry& e, std::uint64_t item) { e.key = item; }, [](const Entry& e) { return e.key; },
        [](const Entry& e) { return e.dup; });
    if (reports)
        ReportProgress(4, 4);
    return kept;
}

} // namespace platform
