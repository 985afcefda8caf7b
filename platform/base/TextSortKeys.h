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
    friend class TKeySort;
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

// The same sort in steps, for a caller that hands the items on in their sorted order while
// the rest is still being sorted (a file written meanwhile). The sorted places are cut into
// stretches at the starts of runs, of about `stretch` items or one run each; once a stretch
// is settled, its places give their items. The items do not change before Finish.
class TKeySort {
public:
    // Not usable when the keys cannot serve: they are given back, and StableSortByText must
    // sort the items. Throws std::bad_alloc before anything has changed.
    TKeySort(std::uint64_t* items, std::size_t count, const TTextOf& text, bool firstOfEquals,
             const TPrefetch& prefetch, TSortKeys& keys, std::size_t stretch);
    bool Usable() const { return usable_; }

    std::size_t Stretches() const { return bounds_.size() - 1; }
    // The first sorted place of stretch s; Stretches() gives the end of the last.
    std::size_t StretchBegin(std::size_t s) const { return bounds_[s]; }
    // Sorts stretch s once; stretches are settled side by side.
    void Settle(std::size_t s);
    // Within settled stretches: the item at sorted place k, and whether its text repeats
    // the one before it (left out with firstOfEquals).
    std::uint64_t ItemAt(std::size_t k) const { return e_[k].second; }
    bool RepeatAt(std::size_t k) const { return e_[k].flag != 0; }

    // Settles what is left, puts the items in their sorted places and gives the keys back;
    // returns how many items stand at the front, as StableSortByText does. Once. When a
    // settling has failed (short of memory) it throws, the items as they were.
    std::size_t Finish();

private:
    std::uint64_t* items_;
    std::size_t count_;
    const TTextOf& text_;
    bool firstOfEquals_;
    const TPrefetch& prefetch_;
    TSortKeys& keys_;
    TSortKeys::TKey* e_ = nullptr;
    bool usable_ = false;
    std::vector<std::size_t> bounds_{0};
    std::unique_ptr<std::atomic<bool>[]> settled_;
    std::atomic<bool> failed_{false};
};

} // namespace platform
