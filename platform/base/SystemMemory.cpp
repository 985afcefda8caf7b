// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/SystemMemory.h"

#include "platform/base/Parallel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Maps and unmaps whole pages straight from the system, with no record kept of any size. Freeing
// and growing therefore round the caller's byte count afresh, which must come to the same rounded
// size as the room has.
constexpr std::size_t HugePage = std::size_t(2) << 20;

std::size_t PageSize() {
    static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// Rounds up to whole pages: with huge, 3 MB becomes 4 MB; without it, 3 MB stays as it is where
// pages are 4 KB.
std::size_t Rounded(std::size_t bytes, bool huge) {
    const std::size_t page = huge && bytes >= HugePage ? HugePage : PageSize();
    return (bytes + page - 1) / page * page;
}

TAllocFaultHook& FaultHook() {
    static TAllocFaultHook hook;
    return hook;
}

} // namespace

void SetAllocFaultHook(TAllocFaultHook hook) {
    FaultHook() = std::move(hook);
}

void* SystemAlloc(std::size_t bytes, bool populate, bool huge) {
    if (const TAllocFaultHook& refuse = FaultHook(); refuse && refuse(bytes))
        throw std::bad_alloc();
    bytes = Rounded(bytes, huge);
    // mmap promises only page alignment, so one huge page more is mapped and the surplus cut off.
    // For 4 MB, 6 MB are mapped; if they start at 5 MB, room is 6 MB, and 1 MB goes at each end.
    const std::size_t align = huge && bytes >= HugePage ? HugePage : 0;
    void* raw =
        ::mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(raw);
    char* room = start;
    if (align) {
        room = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + align - 1) &
                                       ~(align - 1));
        if (room > start)
            ::munmap(start, std::size_t(room - start));
        if (const std::size_t tail = std::size_t(start + bytes + align - (room + bytes)))
            ::munmap(room + bytes, tail);
        ::madvise(room, bytes, MADV_HUGEPAGE);
    }
#ifdef MADV_POPULATE_WRITE
    // The pages of a large block are made on the cores, each its stretch: the system zeroes
    // them, which at a catalog's size takes long enough to be seen.
    if (populate) {
        constexpr std::size_t Stretch = std::size_t(4) << 20;
        if (bytes < 2 * Stretch) {
            ::madvise(room, bytes, MADV_POPULATE_WRITE);
        } else {
            // The last stretch may be short: 10 MB is made as 4, 4 and 2 MB.
            ParallelFor((bytes + Stretch - 1) / Stretch, [&](std::size_t i) {
                ::madvise(room + i * Stretch, std::min(Stretch, bytes - i * Stretch),
                          MADV_POPULATE_WRITE);
            });
        }
    }
#else
    (void)populate;
#endif
    return room;
}

void SystemPopulate(void* room, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(room, bytes, MADV_POPULATE_WRITE);
#else
    (void)room;
    (void)bytes;
#endif
}

void* SystemGrow(void* room, std::size_t oldBytes, std::size_t newBytes) {
    const std::size_t was = Rounded(oldBytes, true);
    // Still fits the pages it has: 5 MB already occupies 6 MB, so growing to 6 MB moves nothing.
    if (Rounded(newBytes, true) <= was)
        return room;
    // The pages move to room aligned as SystemAlloc aligns it, so they stay huge pages.
    void* fresh = SystemAlloc(newBytes, false);
    // The old pages replace the first was bytes of fresh, and the old range is gone afterwards;
    // only the copying fallback has to free it.
    if (::mremap(room, was, was, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
        std::memcpy(fresh, room, oldBytes);
        SystemFree(room, oldBytes);
    }
    return fresh;
}

void SystemFree(void* room, std::size_t bytes, bool huge) {
    ::munmap(room, Rounded(bytes, huge));
}

void TPiece::Grow(std::size_t least, bool exactly) {
    const std::size_t capacity =
        exactly ? least : std::max({least, capacity_ * 2, std::size_t(64) << 10});
    // Taken before the old room is let go, so a throw leaves the piece and its bytes unchanged.
    char* room = static_cast<char*>(SystemAlloc(capacity, false, false));
    if (size_ > 0)
        std::memcpy(room, data_, size_);
    if (data_)
        SystemFree(data_, capacity_, false);
    data_ = room;
    capacity_ = capacity;
}

} // namespace platform
