// SPDX-License-Identifier: GPL-3.0-or-later
// Spreading the long loops over a catalog (sorting, converting, searching) over the cores.
// The workers only ever run inside one call and are idle between calls: the program stays
// single-threaded in everything it shows or keeps.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// The cores this process may run on (its affinity, so `taskset` is obeyed), at least 1, or
// the count set below.
unsigned WorkerCount();
// Makes the loops run as on a machine of that many cores (at most 256), so tests try the
// parallel code at counts the machine has not; 0 gives the machine's count back. Not to be
// called while a loop runs.
void SetWorkerCount(unsigned count);

namespace detail {
void RunParallel(std::size_t count, void (*call)(void*, std::size_t), void* context);
}

// Runs task(i) for every i in [0, count), spread over the cores, the calling thread taking
// part; returns once every task has ended. Tasks are handed out in rising order of i. When a
// task throws, the tasks not yet started are skipped and the first exception is rethrown. A
// call from inside a task runs its tasks on that thread, one after the other. A calling
// thread with a progress waiting hook (Progress.h) leaves its part to a thread kept for it
// and calls the hook while it waits.
template <class Task> void ParallelFor(std::size_t count, Task&& task) {
    detail::RunParallel(
        count,
        [](void* context, std::size_t i) {
            (*static_cast<std::remove_reference_t<Task>*>(context))(i);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(task))));
}

// Splits [0, count) into about `parts` stretches of at least `least` items and runs
// task(begin, end) for each, spread as ParallelFor spreads them.
template <class Task>
void ParallelChunks(std::size_t count, std::size_t parts, std::size_t least, Task&& task) {
    if (count == 0)
        return;
    std::size_t size = (count + parts - 1) / (parts ? parts : 1);
    if (size < least)
        size = least;
    const std::size_t chunks = (count + size - 1) / size;
    ParallelFor(chunks, [&](std::size_t c) {
        const std::size_t begin = c * size;
        const std::size_t end = begin + size < count ? begin + size : count;
        task(begin, end);
    });
}

} // namespace platform
