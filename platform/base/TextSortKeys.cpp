// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextSortKeys.h"

#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSortParts.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

std::size_t StableSortByTextKeys(std::uint64_t* items, std::size_t count, const TTextOf& text,
                                 bool firstOfEquals, const TPrefetch& prefetch, TSortKeys& keys) {
    TKey* const e = keys.keys_.get();
    bool usable = count >= 2 && keys.count_ == count && !keys.unordered_.load();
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
                e[s.from].flag = 0;
            at = s.to;
        }
        usable = usable && at == count;
    }
    if (!usable) {
        // The room of the keys goes back before the other sort takes its own.
        keys.Release();
        return StableSortByText(items, count, text, firstOfEquals, prefetch);
    }

    const bool reports = count >= SequentialBelow;
    if (reports)
        ReportProgress(1, 4);
    // Parts of about equal size, each from the start of a run, settled side by side.
    const bool parallel = WorkerCount() > 1 && count >= SequentialBelow;
    const std::size_t parts = parallel ? std::size_t(WorkerCount()) * 8 : 1;
    std::vector<std::size_t> bounds(parts + 1, count);
    bounds[0] = 0;
    for (std::size_t j = 1; j < parts; ++j) {
        std::size_t p = std::max(bounds[j - 1], j * count / parts);
        while (p < count && !e[p].flag)
            ++p;
        bounds[j] = p;
    }
    if (reports)
        ReportProgress(2, 4);
    const auto settle = [&](std::size_t j) {
        std::vector<std::pair<std::size_t, std::size_t>> ties;
        for (std::size_t lo = bounds[j]; lo < bounds[j + 1];) {
            std::size_t hi = lo + 1;
            while (hi < bounds[j + 1] && !e[hi].flag)
                ++hi;
            SettleRun(e, lo, hi, items, text, prefetch, ties);
            lo = hi;
        }
    };
    if (parallel)
        ParallelFor(parts, settle);
    else
        settle(0);
    if (reports)
        ReportProgress(3, 4);

    // Nothing has changed the items so far; from here on nothing can fail.
    const std::size_t kept = PutInSortedPlaces(
        items, count, e, parallel, firstOfEquals,
        [](auto& entry, std::uint64_t item) { entry.second = item; },
        [](const auto& entry) { return entry.second; },
        [](const auto& entry) { return entry.flag; });
    if (reports)
        ReportProgress(4, 4);
    return kept;
}

} // namespace platform
