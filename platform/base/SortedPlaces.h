// SPDX-License-Identifier: GPL-3.0-or-later
// The last step the sorts of TextSort.cpp and TextSortKeys.cpp share: the items put where
// their sorted entries say.
#pragma once

#include "platform/base/Parallel.h"

#include <cstddef>
#include <cstdint>

namespace platform {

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
