// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextSortKeys.h"

#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSortParts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

using TKey = TSortKeys::TKey;

// Digits as StableSortByText cuts them.
constexpr std::size_t DigitBytes = SortDigitBytes;
constexpr std::uint64_t Continues = SortDigitContinues;
constexpr std::size_t KeptBytes = 3 * DigitBytes;
constexpr std::size_t MostItems = (std::size_t(1) << 31) - 1;
constexpr std::size_t SequentialBelow = std::size_t(1) << 15;

// A lambda, not a function: the sorts inline it.
constexpr auto KeyLess = [](const TKey& a, const TKey& b) {
    if (a.second != b.second)
        return a.second < b.second;
    if (a.third != b.third)
        return a.third < b.third;
    return a.idx < b.idx;
};

// Items whose texts agree on the bytes kept, by the rest of their texts; all but the first
// of equal texts flagged. A few are read once each, their texts kept while they are sorted.
void SortRest(TKey* e, std::size_t lo, std::size_t hi, const std::uint64_t* items,
              const TTextOf& text) {
    constexpr std::size_t Few = 16;
    const auto rest = [](std::string_view t) {
        return t.size() > KeptBytes ? t.substr(KeptBytes) : std::string_view();
    };
    const std::size_t m = hi - lo;
    if (m <= Few) {
        char room[Few][SortScratchSize];
        std::string_view texts[Few];
        TKey sorted[Few];
        for (std::size_t i = 0; i < m; ++i) {
            texts[i] = rest(text(items[e[lo + i].idx], room[i]));
            sorted[i] = e[lo + i];
        }
        // Insertion sort by the rest, equal rests keeping their places: they come by idx.
        std::size_t order[Few];
        for (std::size_t i = 0; i < m; ++i) {
            std::size_t j = i;
            for (; j > 0 && CompareText(texts[i], texts[order[j - 1]]) < 0; --j)
                order[j] = order[j - 1];
            order[j] = i;
        }
        for (std::size_t i = 0; i < m; ++i) {
            e[lo + i] = sorted[order[i]];
            e[lo + i].flag = i > 0 && CompareText(texts[order[i - 1]], texts[order[i]]) == 0;
        }
        return;
    }
    const auto restOf = [&](const TKey& x, char* scratch) {
        return rest(text(items[x.idx], scratch));
    };
    SortByRest(e, lo, hi, restOf, [](TKey& x) { x.flag = 1; });
}

// Sorts a run of items that tie on their first digit; its flags then mark repeats. The
// texts of the items that tie on the bytes kept too are asked for a few sets ahead.
void SettleRun(TKey* e, std::size_t lo, std::size_t hi, const std::uint64_t* items,
               const TTextOf& text, const TPrefetch& prefetch,
               std::vector<std::pair<std::size_t, std::size_t>>& ties) {
    e[lo].flag = 0;
    if (hi - lo < 2)
        return;
    std::sort(e + lo, e + hi, KeyLess);
    ties.clear();
    for (std::size_t k = lo; k < hi;) {
        std::size_t end = k + 1;
        while (end < hi && e[end].second == e[k].second && e[end].third == e[k].third)
            ++end;
        if (end - k > 1) {
            if ((e[k].third & 0xFF) == Continues)
                ties.emplace_back(k, end);
            else
                for (std::size_t j = k + 1; j < end; ++j)
                    e[j].flag = 1;
        }
        k = end;
    }
    constexpr std::size_t Ahead = 4;
    for (std::size_t t = 0; t < ties.size(); ++t) {
        if (prefetch && t + Ahead < ties.size())
            for (std::size_t j = ties[t + Ahead].first; j < ties[t + Ahead].second; ++j)
                prefetch(items[e[j].idx]);
        SortRest(e, ties[t].first, ties[t].second, items, text);
    }
}

} // namespace

TSortKeys::TSortKeys(std::size_t count) {
    if (count > MostItems)
        throw std::length_error("Too many lines to sort");
    if (count == 0)
        return;
    keys_ = std::unique_ptr<TKey[], TRoom>(
        static_cast<TKey*>(SystemAlloc(count * sizeof(TKey), false)), TRoom{count});
    count_ = count;
}

TSortKeys::TFeed::TFeed(TSortKeys& keys, std::size_t from, std::size_t to)
    : keys_(keys), from_(from), at_(from), to_(std::min(to, keys.count_)) {}

TSortKeys::TFeed::~TFeed() {
    if (at_ == from_)
        return;
    try {
        std::lock_guard<std::mutex> lock(keys_.mutex_);
        keys_.stretches_.push_back({from_, at_, first_, last_, ordered_});
    } catch (...) {
        keys_.unordered_.store(true, std::memory_order_relaxed);
    }
}

void TSortKeys::TFeed::Add(std::string_view text) {
    if (at_ >= to_)
        return;
    const std::size_t k = at_++;
    if (!ordered_)
        return;
    if ((k & 1023) == 0 && keys_.unordered_.load(std::memory_order_relaxed)) {
        ordered_ = false;
        return;
    }
    const std::uint64_t head = SortDigit(text, 0);
    if (k > from_ && head < last_) {
        ordered_ = false;
        keys_.unordered_.store(true, std::memory_order_relaxed);
        return;
    }
    TKey& key = keys_.keys_[k];
    key.second = SortDigit(text, 1);
    key.third = SortDigit(text, 2);
    key.idx = std::uint32_t(k & MostItems);
    key.flag = k == from_ || head != last_ ? 1 : 0;
    if (k == from_)
        first_ = head;
    last_ = head;
}

TKeySort::TKeySort(std::uint64_t* items, std::size_t count, const TTextOf& text, bool firstOfEquals,
                   const TPrefetch& prefetch, TSortKeys& keys, std::size_t stretch)
    : items_(items), count_(count), text_(text), firstOfEquals_(firstOfEquals), prefetch_(prefetch),
      keys_(keys), e_(keys.keys_.get()) {
    bool usable = count >= 2 && keys.count_ == count && !keys.unordered_.load();
    const std::size_t parts =
        usable ? std::max<std::size_t>(1, count / std::max<std::size_t>(stretch, 1)) : 0;
    // The room first: from the look at the stretches fed on, nothing fails.
    bounds_.reserve(parts + 1);
    if (usable)
        settled_ = std::make_unique<std::atomic<bool>[]>(parts);
    if (usable) {
        // The stretches fed must cover the items, each in order and each after the last.
        auto& stretches = keys.stretches_;
        std::sort(stretches.begin(), stretches.end(),
                  [](const auto& a, const auto& b) { return a.from < b.from; });
        std::size_t at = 0;
        for (std::size_t i = 0; i < stretches.size() && usable; ++i) {
            const auto& s = stretches[i];
            usable = s.ordered && s.from == at && (i == 0 || s.first >= stretches[i - 1].last);
            if (usable && i > 0 && s.first == stretches[i - 1].last)
                e_[s.from].flag = 0;
            at = s.to;
        }
        usable = usable && at == count;
    }
    if (!usable) {
        // The room of the keys goes back before the other sort takes its own.
        keys.Release();
        return;
    }
    usable_ = true;
    // Stretches of about equal size, each from the start of a run.
    for (std::size_t j = 1; j < parts; ++j) {
        std::size_t p = std::max(bounds_.back(), j * count / parts);
        while (p < count && !e_[p].flag)
            ++p;
        if (p < count && p > bounds_.back())
            bounds_.push_back(p);
    }
    bounds_.push_back(count);
    for (std::size_t j = 0; j + 1 < bounds_.size(); ++j)
        settled_[j].store(false, std::memory_order_relaxed);
}

void TKeySort::Settle(std::size_t s) {
    if (settled_[s].load(std::memory_order_acquire))
        return;
    try {
        std::vector<std::pair<std::size_t, std::size_t>> ties;
        for (std::size_t lo = bounds_[s]; lo < bounds_[s + 1];) {
            std::size_t hi = lo + 1;
            while (hi < bounds_[s + 1] && !e_[hi].flag)
                ++hi;
            SettleRun(e_, lo, hi, items_, text_, prefetch_, ties);
            lo = hi;
        }
        // The keys' digits are done with: each keeps its item from here on, so the items are
        // read in their sorted order by one pass along the keys.
        for (std::size_t k = bounds_[s]; k < bounds_[s + 1]; ++k)
            e_[k].second = items_[e_[k].idx];
    } catch (...) {
        // The stretch is half sorted: only a sort of the items themselves can follow.
        failed_.store(true);
        throw;
    }
    settled_[s].store(true, std::memory_order_release);
}

std::size_t TKeySort::Finish() {
    const bool parallel = WorkerCount() > 1 && count_ >= SequentialBelow;
    if (!failed_.load()) {
        std::vector<std::size_t> left;
        for (std::size_t j = 0; j < Stretches(); ++j)
            if (!settled_[j].load(std::memory_order_acquire))
                left.push_back(j);
        if (parallel)
            ParallelFor(left.size(), [&](std::size_t i) { Settle(left[i]); });
        else
            for (const std::size_t j : left)
                Settle(j);
    }
    if (failed_.load())
        throw std::bad_alloc();
    // Nothing has changed the items so far; from here on nothing can fail.
    std::size_t kept = count_;
    if (!firstOfEquals_) {
        const auto put = [this](std::size_t lo, std::size_t hi) {
            for (std::size_t k = lo; k < hi; ++k)
                items_[k] = e_[k].second;
        };
        if (parallel)
            ParallelChunks(count_, WorkerCount() * 4, 4096, put);
        else
            put(0, count_);
    } else {
        kept = 0;
        for (std::size_t k = 0; k < count_; ++k)
            if (!e_[k].flag)
                items_[kept++] = e_[k].second;
    }
    keys_.Release();
    return kept;
}

std::size_t StableSortByTextKeys(std::uint64_t* items, std::size_t count, const TTextOf& text,
                                 bool firstOfEquals, const TPrefetch& prefetch, TSortKeys& keys) {
    const bool parallel = WorkerCount() > 1 && count >= SequentialBelow;
    // Parts of about equal size settled side by side.
    const std::size_t parts = parallel ? std::size_t(WorkerCount()) * 8 : 1;
    TKeySort sort(items, count, text, firstOfEquals, prefetch, keys, (count + parts - 1) / parts);
    if (!sort.Usable())
        return StableSortByText(items, count, text, firstOfEquals, prefetch);

    const bool reports = count >= SequentialBelow;
    if (reports) {
        ReportProgress(1, 4);
        ReportProgress(2, 4);
    }
    if (parallel)
        ParallelFor(sort.Stretches(), [&](std::size_t s) { sort.Settle(s); });
    else
        sort.Settle(0);
    if (reports)
        ReportProgress(3, 4);
    const std::size_t kept = sort.Finish();
    if (reports)
        ReportProgress(4, 4);
    return kept;
}

} // namespace platform
