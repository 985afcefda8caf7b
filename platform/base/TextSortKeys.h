// SPDX-License-Identifier: GPL-3.0-or-later
// The stable sort of StableSortByText for texts that are at hand one by one before it, as a
// rewrite of the lines where they stand makes them: their first bytes are kept as they go
// by. When the texts come in the order of their first seven bytes already (a rewrite that
// keeps the beginnings of the lines in order, as cutting long names to eight characters
// does), only the runs that tie on those are sorted, by the bytes kept, and a text is read
// again only where those tie too. Otherwise it is StableSortByText.
#pragma once

#include "platform/base/SystemMemory.h"
#include "platform/base/TextSort.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {

class TSortKeys {
public:
    // Room for the keys of count items; throws std::bad_alloc, or std::length_error past the
    // items a sort can take.
    explicit TSortKeys(std::size_t count);

    // Takes the texts of items [from, to) in their order on one thread, Add once for each.
    // Feeds of other stretches may take theirs at the same time.
    class TFeed {
    public:
        TFeed(TSortKeys& keys, std::size_t from, std::size_t to);
        ~TFeed();
        TFeed(const TFeed&) = delete;
        TFeed& operator=(const TFeed&) = delete;
        void Add(std::string_view text);

    private:
        TSortKeys& keys_;
        std::size_t from_, at_, to_;
        std::uint64_t first_ = 0, last_ = 0;
        bool ordered_ = true;
    };

    // One key: the second and third digits of the text, its place, and a flag (a run starts
    // here while the keys are fed; an earlier item has the same text once they are sorted).
#pragma pack(push, 4)
    struct TKey {
        std::uint64_t second, third;
        std::uint32_t idx : 31;
        std::uint32_t flag : 1;
    };
#pragma pack(pop)

private:
    void Release() {
        keys_.reset();
        count_ = 0;
    }
    friend std::size_t StableSortByTextKeys(std::uint64_t*, std::size_t, const TTextOf&, bool,
                                            const TPrefetch&, TSortKeys&);
    struct TStretch {
        std::size_t from, to;
        std::uint64_t first, last;
        bool ordered;
    };
    // Pages taken only as keys are written: feeds that find the texts out of order early
    // write few.
    struct TRoom {
        std::size_t count;
        void operator()(TKey* keys) const { SystemFree(keys, count * sizeof(TKey)); }
    };
    std::unique_ptr<TKey[], TRoom> keys_{nullptr, TRoom{0}};
    std::size_t count_ = 0;
    // Once a text is out of order no more are kept: the sort will not use them.
    std::atomic<bool> unordered_{false};
    std::mutex mutex_;
    std::vector<TStretch> stretches_;
};

// StableSortByText (TextSort.h) for items whose texts were all fed to keys, in the items'
// order: the same result. The keys are used up.
std::size_t StableSortByTextKeys(std::uint64_t* items, std::size_t count, const TTextOf& text,
                                 bool firstOfEquals, const TPrefetch& prefetch, TSortKeys& keys);

} // namespace platform
