// SPDX-License-Identifier: GPL-3.0-or-later
// What the sorts of TextSort.cpp and TextSortKeys.cpp share: the digits they compare, the
// sort of texts that tie on their digits, and the last step, the items put where their sorted
// entries say.
#pragma once

#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// A digit is seven folded bytes in the high bits, with how many bytes the text has from the
// digit on in the low byte: 0 to 7 when it ends inside the digit, SortDigitContinues when it
// goes on. Comparing digits as numbers is then comparing the texts as CompareText does: a
// text that ends sorts before a longer one with the same bytes, and two digits that are equal
// and do not continue belong to equal texts.
inline constexpr std::size_t SortDigitBytes = 7;
inline constexpr std::uint64_t SortDigitContinues = 8;

inline std::uint64_t SortDigit(std::string_view s, std::size_t depth) {
    const std::size_t at = depth * SortDigitBytes;
    const std::size_t rest = s.size() > at ? s.size() - at : 0;
    std::uint64_t w = 0;
    if (rest >= 8)
        std::memcpy(&w, s.data() + at, 8);
    else if (rest > 0)
        std::memcpy(&w, s.data() + at, rest);
    w = FoldWord(w);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap64(w);
    return (w & ~std::uint64_t(0xFF)) | std::min<std::uint64_t>(rest, SortDigitContinues);
}

// Sorts entries [lo, hi) by the rest of their texts, rest(entry, scratch), equal rests by idx
// as a stable sort keeps them, and marks with repeat(entry) each whose rest equals the one
// before it.
template <class Entry, class Rest, class Repeat>
void SortByRest(Entry* e, std::size_t lo, std::size_t hi, Rest rest, Repeat repeat) {
    std::sort(e + lo, e + hi, [&](const Entry& a, const Entry& b) {
        char sa[SortScratchSize], sb[SortScratchSize];
        const int c = CompareText(rest(a, sa), rest(b, sb));
        return c != 0 ? c < 0 : a.idx < b.idx;
    });
    for (std::size_t k = lo + 1; k < hi; ++k) {
        char sa[SortScratchSize], sb[SortScratchSize];
        if (CompareText(rest(e[k - 1], sa), rest(e[k], sb)) == 0)
            repeat(e[k]);
    }
}

// Puts items[0, count) in the order of the sorted entries, each naming its item by idx, and
// with firstOfEquals leaves out those repeat(entry) marks. Eight bytes of each entry no longer
// wanted hold its item meanwhile: keep(entry, item) puts it there, kept(entry) reads it back.
// Returns how many items stand at the front.
template <class Entry, class Keep, class Kept, class Repeat>
std::size_t PutInSortedPlaces(std::uint64_t* items, std::size_t count, Entry* e, bool parallel,
                              bool firstOfEquals, Keep keep, Kept kept, Repeat repeat) {
    auto chunks = [&](auto&& task) {
        if (parallel)
            ParallelChunks(count, WorkerCount() * 4, 4096, task);
        else
            task(std::size_t(0), count);
    };
    chunks([&](std::size_t lo, std::size_t hi) {
        for (std::size_t k = lo; k < hi; ++k)
            keep(e[k], items[e[k].idx]);
    });
    if (!firstOfEquals) {
        chunks([&](std::size_t lo, std::size_t hi) {
            for (std::size_t k = lo; k < hi; ++k)
                items[k] = kept(e[k]);
        });
        return count;
    }
    std::size_t front = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (!repeat(e[k]))
            items[front++] = kept(e[k]);
    return front;
}

} // namespace platform
