// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Parallel.h"

#include "platform/base/Progress.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {
std::atomic<unsigned> ChosenCount{0};
}

void SetWorkerCount(unsigned count) {
    ChosenCount.store(std::min(count, 256u), std::memory_order_relaxed);
}

unsigned WorkerCount() {
    static const unsigned machine = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) == 0)
            return unsigned(std::clamp(CPU_COUNT(&set), 1, 256));
        return std::clamp(std::thread::hardware_concurrency(), 1u, 256u);
    }();
    const unsigned chosen = ChosenCount.load(std::memory_order_relaxed);
    return chosen ? chosen : machine;
}

namespace detail {

namespace {

thread_local bool InsideTask = false;

// Threads made once and kept: starting a dozen threads for every sort of a small list would
// cost more than the sort.
class Pool {
public:
    static Pool& Get() {
        static Pool pool;
        return pool;
    }

    // With waits, the calling thread leaves its part to a thread of the pool kept for it,
    // and calls the waiting hook meanwhile.
    void Run(std::size_t count, void (*call)(void*, std::size_t), void* context, bool waits) {
        std::lock_guard<std::mutex> one(oneJob_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The count may have been set since the last job: threads are added as it
            // grows, and those past it sit out.
            const unsigned workers = WorkerCount();
            try {
                while (threads_.size() < workers)
                    threads_.emplace_back([this, index = unsigned(threads_.size()),
                                           seen = generation_] { Loop(index, seen); });
            } catch (const std::system_error&) {
                // Fewer threads only make the loops slower; the caller's thread always works.
            }
            waits = waits && !threads_.empty();
            call_ = call;
            context_ = context;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            error_ = nullptr;
            // A caller that waits leaves its part to one more thread of the pool.
            active_ = std::min(unsigned(threads_.size()), workers - (waits ? 0 : 1));
            busy_ = active_;
            ++generation_;
        }
        wake_.notify_all();
        std::exception_ptr hookError;
        if (!waits) {
            Work();
        } else {
            // The hook is called at the start as well: a routine made of many short calls
            // still gives the window its moments.
            std::unique_lock<std::mutex> lock(mutex_);
            for (bool first = true; first || !done_.wait_for(lock, std::chrono::milliseconds(10),
                                                             [this] { return busy_ == 0; });
                 first = false) {
                lock.unlock();
                // Whatever the hook runs meanwhile runs its own loops on this thread. The
                // tasks use this call's frame: it must not be left before they end.
                InsideTask = true;
                try {
                    ProgressWaiting();
                } catch (...) {
                    if (!hookError)
                        hookError = std::current_exception();
                }
                InsideTask = false;
                lock.lock();
            }
        }
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
        if (hookError)
            std::rethrow_exception(hookError);
    }

private:
    Pool() = default;

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void Loop(unsigned index, std::uint64_t seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            if (index >= active_)
                continue;
            lock.unlock();
            Work();
            lock.lock();
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    void Work() {
        InsideTask = true;
        for (;;) {
            const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= count_)
                break;
            try {
                call_(context_, i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!error_)
                    error_ = std::current_exception();
                next_.store(count_, std::memory_order_relaxed);
            }
        }
        InsideTask = false;
    }

    std::mutex oneJob_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::uint64_t generation_ = 0;
    unsigned active_ = 0; // the threads that work in the job running: those below it
    unsigned busy_ = 0;
    bool stop_ = false;

    void (*call_)(void*, std::size_t) = nullptr;
    void* context_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::exception_ptr error_;
};

} // namespace

void RunParallel(std::size_t count, void (*call)(void*, std::size_t), void* context) {
    if (count == 0)
        return;
    // A caller that keeps a window alive leaves even a single task to the pool.
    const bool waits = !InsideTask && ProgressWaits();
    if (InsideTask || (!waits && (count == 1 || WorkerCount() == 1))) {
        for (std::size_t i = 0; i < count; ++i)
            call(context, i);
        return;
    }
    Pool::Get().Run(count, call, context, waits);
}

} // namespace detail

} // namespace platform
