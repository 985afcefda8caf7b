// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Parallel.h"

#include "platform/base/Progress.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Tasks slow enough that a waiting caller is called back while they run.
struct SlowTasks {
    std::mutex mutex;
    // A multiset, so an index that ran twice shows up as a duplicate instead of vanishing.
    std::multiset<std::size_t> ran;
    std::set<std::thread::id> threads;

    // The sleep comes before the lock, so tasks overlap in time and just the bookkeeping is
    // serialised.
    void Run(std::size_t i) {
        std::this_thread::sleep_for(50ms);
        std::lock_guard<std::mutex> lock(mutex);
        ran.insert(i);
        threads.insert(std::this_thread::get_id());
    }
};

TEST(ParallelTest, ACallerWithAWaitingHookLeavesTheWorkToThePoolAndIsCalledMeanwhile) {
    // A count of 1 matters here: without a hook the caller runs a single task itself, as the next
    // test shows.
    for (const std::size_t count : {1, 2, 8, 40}) {
        SCOPED_TRACE(count);
        SlowTasks tasks;
        int calls = 0;
        {
            TProgressScope scope({}, [&] { ++calls; });
            ParallelFor(count, [&](std::size_t i) { tasks.Run(i); });
        }
        std::multiset<std::size_t> every;
        for (std::size_t i = 0; i < count; ++i)
            every.insert(i);
        EXPECT_EQ(tasks.ran, every);
        EXPECT_EQ(tasks.threads.count(std::this_thread::get_id()), 0u);
        // Each task sleeps 50 ms, so even a single one leaves time for the hook.
        EXPECT_GE(calls, 1);
    }
}

TEST(ParallelTest, WithoutAWaitingHookTheCallerTakesPartAndIsNotCalled) {
    SlowTasks tasks;
    std::size_t reports = 0;
    {
        TProgressScope scope([&](std::size_t, std::size_t) { ++reports; });
        ParallelFor(std::size_t(1), [&](std::size_t i) { tasks.Run(i); });
    }
    // The set must equal the caller's id alone: no thread at all or a second one fails too.
    EXPECT_EQ(tasks.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(reports, 0u);
}

// What the hook does meanwhile (a window painting itself) may run loops of its own; they
// run on its thread, and what they report is not the routine's progress.
TEST(ParallelTest, WhatTheHookRunsRunsOnItsThreadAndReportsNothing) {
    SlowTasks tasks;
    std::vector<std::thread::id> inner;
    std::size_t reports = 0;
    {
        TProgressScope scope([&](std::size_t, std::size_t) { ++reports; },
                             [&] {
                                 // Reports made inside the hook must not reach the outer scope's
                                 // reporter, so its counter stays at zero.
                                 ReportProgress(1, 2);
                                 ParallelFor(std::size_t(3), [&](std::size_t) {
                                     // No lock guards this vector; it relies on the nested loop
                                     // staying on the hook's thread.
                                     inner.push_back(std::this_thread::get_id());
                                 });
                             });
        ParallelFor(std::size_t(8), [&](std::size_t i) { tasks.Run(i); });
    }
    // Stops here if the hook never got to its loop, since the comparison below would pass on an
    // empty vector.
    ASSERT_FALSE(inner.empty());
    for (const std::thread::id id : inner)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(reports, 0u);
}

TEST(ParallelTest, FailuresOfTasksAndOfTheHookComeOutOnceEveryTaskHasEnded) {
    struct Case {
        const char* what;
        bool taskThrows, hookThrows;
    } cases[] = {{"task", true, false}, {"hook", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> running{0}, ended{0};
        bool thrown = false;
        try {
            TProgressScope scope({}, [&] {
                if (c.hookThrows)
                    throw std::runtime_error("hook");
            });
            ParallelFor(std::size_t(6), [&](std::size_t i) {
                ++running;
                std::this_thread::sleep_for(40ms);
                // Counted down before the throw, so a failing task does not stay counted as
                // running.
                --running;
                ++ended;
                if (c.taskThrows && i == 0)
                    throw std::runtime_error("task");
            });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        // Zero here means the exception came out after the started tasks had ended. At least one
        // end is asked for rather than six, so the test does not insist that a failed loop still
        // starts the rest.
        EXPECT_EQ(running.load(), 0);
        EXPECT_GE(ended.load(), 1);
    }
}

// A sort whose caller keeps a window alive gives the order it gives otherwise.
TEST(ParallelTest, ASortLeftToThePoolGivesTheSameOrder) {
    std::mt19937 rng(7);
    std::vector<std::string> texts(200000);
    for (std::string& t : texts) {
        // Lengths run from 1 to 12 over eight characters, so about 16,700 texts have one character
        // and share eight values. Equal texts are therefore plentiful, which puts stability and
        // firstOfEquals to work.
        t.resize(1 + rng() % 12);
        for (char& ch : t)
            ch = "aAbBcC _"[rng() % 8];
    }
    const TTextOf text = [&](std::uint64_t i, char*) { return std::string_view(texts[i]); };
    const auto sorted = [&](bool waits, bool firstOfEquals) {
        std::vector<std::uint64_t> items(texts.size());
        std::iota(items.begin(), items.end(), 0);
        int calls = 0;
        TProgressScope scope({}, waits ? TProgressWaiting([&] { ++calls; }) : TProgressWaiting());
        // The returned count becomes the vector's length, so a sort that keeps fewer items is
        // compared by what it kept.
        items.resize(StableSortByText(items.data(), items.size(), text, firstOfEquals, {}));
        return items;
    };
    for (const bool firstOfEquals : {false, true})
        EXPECT_EQ(sorted(true, firstOfEquals), sorted(false, firstOfEquals));
}

} // namespace
} // namespace platform
