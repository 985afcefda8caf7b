// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Parallel.h"

#include "platform/base/LinePieces.h"
#include "platform/base/Progress.h"
#include "platform/base/TextCompare.h"
#include "platform/base/TextSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
    // Guards both sets, which tasks on several threads fill.
    std::mutex mutex;
    // A multiset, so that an index run twice shows up as a difference.
    std::multiset<std::size_t> ran;
    std::set<std::thread::id> threads;

    void Run(std::size_t i) {
        // Sleeping before taking the lock lets tasks overlap; under the lock they would run one
        // after another.
        std::this_thread::sleep_for(50ms);
        std::lock_guard<std::mutex> lock(mutex);
        ran.insert(i);
        threads.insert(std::this_thread::get_id());
    }
};

TEST(ParallelTest, ACallerWithAWaitingHookLeavesTheWorkToThePoolAndIsCalledMeanwhile) {
    for (const std::size_t count : {1u, 2u, 8u, 40u}) {
        SCOPED_TRACE(count);
        SlowTasks tasks;
        int calls = 0;
        {
            // The first argument, the receiver of progress, is empty; the second is the hook. The
            // plain int suffices because the hook runs on the calling thread.
            TProgressScope scope({}, [&] { ++calls; });
            ParallelFor(count, [&](std::size_t i) { tasks.Run(i); });
        }
        std::multiset<std::size_t> every;
        for (std::size_t i = 0; i < count; ++i)
            every.insert(i);
        EXPECT_EQ(tasks.ran, every);
        // The caller must have run no task itself, even when there is only one.
        EXPECT_EQ(tasks.threads.count(std::this_thread::get_id()), 0u);
        EXPECT_GE(calls, 1);
    }
}

TEST(ParallelTest, WithoutAWaitingHookTheCallerTakesPartAndIsNotCalled) {
    SlowTasks tasks;
    std::size_t reports = 0;
    {
        TProgressScope scope([&](std::size_t, std::size_t) { ++reports; });
        // A single task makes the outcome exact: with more, pool threads could appear in the set
        // beside the caller.
        ParallelFor(std::size_t(1), [&](std::size_t i) { tasks.Run(i); });
    }
    EXPECT_EQ(tasks.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(reports, 0u);
}

// What the hook does meanwhile (a window painting itself) may run loops of its own; they
// run on its thread, and what they report is not the routine's progress.
TEST(ParallelTest, WhatTheHookRunsRunsOnItsThreadAndReportsNothing) {
    SlowTasks tasks;
    // Has no lock: the inner loop must stay on the hook's thread, and the check of the ids below
    // holds it to that.
    std::vector<std::thread::id> inner;
    std::size_t reports = 0;
    {
        TProgressScope scope([&](std::size_t, std::size_t) { ++reports; },
                             [&] {
                                 // This report comes from inside the hook, so it must not reach
                                 // the receiver above, which would count it.
                                 ReportProgress(1, 2);
                                 ParallelFor(std::size_t(3), [&](std::size_t) {
                                     inner.push_back(std::this_thread::get_id());
                                 });
                             });
        ParallelFor(std::size_t(8), [&](std::size_t i) { tasks.Run(i); });
    }
    // Without this the loop over the ids would pass on an empty list, when the hook had never run.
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
        // Atomic because tasks on different threads change them at once.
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
                // Both counters are settled before the throw, so a task that fails counts as ended
                // and not as still running.
                --running;
                ++ended;
                if (c.taskThrows && i == 0)
                    throw std::runtime_error("task");
            });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        // The tasks use these locals by reference, so none may still be running once the exception
        // has left the loop.
        EXPECT_EQ(running.load(), 0);
        // Asks for one and not six, leaving open whether tasks not yet begun still run after a
        // failure.
        EXPECT_GE(ended.load(), 1);
    }
}

// Each count set is the number of threads that take part, the caller's included unless it
// waits: k tasks that each wait for all k to have started end only when k threads run them.
TEST(ParallelTest, TheWorkerCountSetIsTheNumberOfThreadsThatWork) {
    // The count outlives the test, so it is kept here and put back at the end.
    const unsigned before = WorkerCount();
    for (const bool waits : {false, true})
        for (const unsigned k : {1u, 2u, 3u, 7u, 16u, 5u, 1u}) {
            SCOPED_TRACE(testing::Message() << k << (waits ? " waiting" : ""));
            SetWorkerCount(k);
            ASSERT_EQ(WorkerCount(), k);
            std::mutex mutex;
            std::condition_variable arrived;
            std::size_t started = 0;
            bool allMet = true;
            std::set<std::thread::id> threads;
            {
                // Both branches are spelled as the same type, as the conditional needs; the
                // default-made one stands for no hook.
                TProgressScope scope({}, waits ? TProgressWaiting([] {}) : TProgressWaiting());
                // With k = 3 and only two threads, two tasks would wait here, the third could not
                // start, and started would stay at 2 until the time runs out. Waiting gives up the
                // lock, so the others can come in.
                ParallelFor(std::size_t(k), [&](std::size_t) {
                    std::unique_lock<std::mutex> lock(mutex);
                    threads.insert(std::this_thread::get_id());
                    ++started;
                    arrived.notify_all();
                    // The predicate is checked before sleeping, so the last task to arrive goes
                    // straight on. The limit of ten seconds turns too few threads into a failed
                    // check instead of a hang.
                    if (!arrived.wait_for(lock, 10s, [&] { return started >= k; }))
                        allMet = false;
                });
                // The first loop shows that there are at least k threads. These many short tasks,
                // 1024 for k = 16, give a surplus thread the chance to take one and be noticed.
                ParallelFor(std::size_t(64) * k, [&](std::size_t) {
                    std::this_thread::sleep_for(1ms);
                    std::lock_guard<std::mutex> lock(mutex);
                    threads.insert(std::this_thread::get_id());
                });
            }
            EXPECT_TRUE(allMet);
            EXPECT_LE(threads.size(), std::size_t(k));
            EXPECT_EQ(threads.count(std::this_thread::get_id()), waits ? 0u : 1u);
        }
    SetWorkerCount(before);
}

// A sort whose caller keeps a window alive gives the order it gives otherwise.
TEST(ParallelTest, ASortLeftToThePoolGivesTheSameOrder) {
    std::mt19937 rng(7);
    std::vector<std::string> texts(200000);
    for (std::string& t : texts) {
        // Lengths of 1 to 12 over eight characters make many equal texts: about 200000 / 12 / 8,
        // some 2000 copies, of each single-character one. So the order among equals is tested too.
        t.resize(1 + rng() % 12);
        for (char& ch : t)
            ch = "aAbBcC _"[rng() % 8];
    }
    // Hands out views into texts, which must not change while a sort runs; the buffer offered is
    // not needed.
    const TTextOf text = [&](std::uint64_t i, char*) { return std::string_view(texts[i]); };
    const auto sorted = [&](bool waits, bool firstOfEquals) {
        std::vector<std::uint64_t> items(texts.size());
        std::iota(items.begin(), items.end(), 0);
        int calls = 0;
        TProgressScope scope({}, waits ? TProgressWaiting([&] { ++calls; }) : TProgressWaiting());
        // The sort returns how many items count in its result, and the list is cut to that length.
        // The items are indexes and not texts, so two equal texts that changed places would show.
        items.resize(StableSortByText(items.data(), items.size(), text, firstOfEquals, {}));
        return items;
    };
    for (const bool firstOfEquals : {false, true})
        EXPECT_EQ(sorted(true, firstOfEquals), sorted(false, firstOfEquals));
}

// Pieces made as the cores come free reach the writer in their order, each first step after
// the one before it; a failure in making or in writing any of them ends the others and
// comes out, the pieces before it written, none after.
TEST(ParallelTest, PiecesMadeAsTheCoresComeFreeAreWrittenInTheirOrder) {
    constexpr std::size_t Count = 300;
    struct Case {
        const char* name;
        std::size_t makeFails, writeFails; // Count: none
    } cases[] = {
        {"none fails", Count, Count},    {"the first piece's making", 0, Count},
        {"a making midway", 137, Count}, {"the first write", Count, 0},
        {"a write midway", Count, 211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has no lock, since the first steps must not overlap; inFirst checks just that.
        std::vector<std::size_t> firsts;
        std::vector<std::string> written;
        std::atomic<bool> overlapping{false};
        std::atomic<int> inFirst{0};
        auto run = [&] {
            MakeWhileWriting(
                Count,
                [&](std::size_t k) {
                    // fetch_add gives the value before adding, so anything but 0 means another
                    // first step is still under way.
                    if (inFirst.fetch_add(1) != 0)
                        overlapping = true;
                    firsts.push_back(k);
                    inFirst.fetch_sub(1);
                },
                [&](std::size_t k, TPiece& piece) {
                    // Each seventh piece takes longer, so later ones can be finished before it and
                    // the writer has to wait for its turn.
                    if (k % 7 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    // k stays below Count, so a case that gives Count never throws here.
                    if (k == c.makeFails)
                        throw std::runtime_error("make");
                    piece.Append(std::to_string(k));
                },
                [&](std::string_view piece) {
                    // Pieces are added one by one, so the size is the index of the piece now being
                    // written. With 211, pieces 0 to 210 are kept and the next one throws.
                    if (written.size() == c.writeFails)
                        throw std::runtime_error("write");
                    // Copies the bytes, since the view is only borrowed for the call.
                    written.emplace_back(piece);
                });
        };
        // At most one of the two is below Count in each case, so the smaller one is where the run
        // fails: min(137, 300) is 137.
        const std::size_t fails = std::min(c.makeFails, c.writeFails);
        if (fails == Count)
            EXPECT_NO_THROW(run());
        else
            EXPECT_THROW(run(), std::runtime_error);
        EXPECT_FALSE(overlapping);
        for (std::size_t k = 0; k < firsts.size(); ++k)
            EXPECT_EQ(firsts[k], k);
        // The pieces made beside the one that failed may be written or not.
        if (c.makeFails < Count)
            EXPECT_LE(written.size(), fails);
        else
            EXPECT_EQ(written.size(), fails);
        // Whatever was written must be an unbroken run from piece 0, also after a failure.
        for (std::size_t k = 0; k < written.size(); ++k)
            EXPECT_EQ(written[k], std::to_string(k));
    }
}

} // namespace
} // namespace platform
