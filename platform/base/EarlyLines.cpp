// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/EarlyLines.h"

#include "platform/base/Progress.h"
#include "platform/base/ReadFile.h"
#include "platform/base/TextFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

struct Ahead {
    std::string path;
    TSortedLines lines{true};
    TFileStamp stamp;
    bool read = false;
    std::atomic<bool> stop{false};
    std::thread thread;

    ~Ahead() {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

// Only the thread that starts the program starts, takes and drops it.
std::unique_ptr<Ahead> Pending;

struct Stopped {};

} // namespace

void StartEarlyLines(const std::string& path) {
    DropEarlyLines();
    if (path.empty())
        return;
    auto ahead = std::make_unique<Ahead>();
    ahead->path = path;
    Ahead* const a = ahead.get();
    try {
        a->thread = std::thread([a] {
            try {
                TFileStamp stamp;
                a->lines.AddBulk([a, &stamp](const std::function<void(std::string_view)>& add) {
                    TLineSplitter split(add);
                    ReadFileAhead(
                        a->path,
                        [a, &split](const char* data, std::size_t size) {
                            if (a->stop.load(std::memory_order_relaxed))
                                throw Stopped{};
                            return split.Feed(data, size);
                        },
                        stamp);
                    split.Finish();
                });
                a->stamp = stamp;
                a->read = true;
            } catch (...) {
                // Whatever failed here fails again in the reading proper, which reports it.
                a->lines.Clear();
            }
        });
    } catch (const std::system_error&) {
        // Without a thread start-up reads the catalog as it always did.
        return;
    }
    Pending = std::move(ahead);
}

bool ReadingAhead(const std::string& path) {
    return Pending && Pending->path == path;
}

void DropEarlyLines() {
    Pending.reset();
}

namespace {

TFileStamp ReadHere(const std::string& path, TSortedLines& into, std::unique_ptr<Ahead>& ahead) {
    TFileStamp stamp;
    bool readNow = true;
    into.AddBulk([&](const std::function<void(std::string_view)>& add) {
        TLineSplitter split(add);
        readNow = ReadRegularFile(
            path,
            [&](const char* data, std::size_t size) {
                // The file changed since: the lines read ahead are no use.
                ahead.reset();
                return split.Feed(data, size);
            },
            &stamp, std::numeric_limits<std::size_t>::max(), ahead ? &ahead->stamp : nullptr);
        split.Finish();
    });
    if (!readNow && ahead)
        into.Swap(ahead->lines);
    return stamp;
}

// Read on a thread of its own while this one keeps its window painted: handing the window
// its moments between the pieces of the file would leave the cores idle at every piece.
// What the reading reports is reported here, in its order, the latest at each moment.
TFileStamp ReadAside(const std::string& path, TSortedLines& into) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, reported = false;
    std::size_t steps = 0, of = 0;
    TFileStamp stamp;
    std::exception_ptr failure;
    std::thread reader;
    try {
        reader = std::thread([&] {
            try {
                TProgressScope scope([&](std::size_t d, std::size_t t) {
                    std::lock_guard<std::mutex> lock(mutex);
                    steps = d;
                    of = t;
                    reported = true;
                });
                std::unique_ptr<Ahead> none;
                stamp = ReadHere(path, into, none);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            ended.notify_one();
        });
    } catch (const std::system_error&) {
        std::unique_ptr<Ahead> none;
        return ReadHere(path, into, none);
    }
    std::exception_ptr hookError;
    std::unique_lock<std::mutex> lock(mutex);
    for (bool first = true;
         first || !ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; });
         first = false) {
        const bool report = std::exchange(reported, false);
        const std::size_t d = steps, t = of;
        lock.unlock();
        // The reading uses this frame: it is not left before the reading has ended.
        try {
            if (report)
                ReportProgress(d, t);
            ProgressWaiting();
        } catch (...) {
            if (!hookError)
                hookError = std::current_exception();
        }
        lock.lock();
    }
    // The last report, as the reading ended.
    const bool report = reported;
    lock.unlock();
    reader.join();
    if (report && !failure) {
        try {
            ReportProgress(steps, of);
        } catch (...) {
            if (!hookError)
                hookError = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    if (hookError)
        std::rethrow_exception(hookError);
    return stamp;
}

} // namespace

TFileStamp ReadSortedLines(const std::string& path, TSortedLines& into) {
    std::unique_ptr<Ahead> ahead = std::move(Pending);
    if (ahead) {
        ahead->thread.join();
        if (!ahead->read || ahead->path != path)
            ahead.reset();
    }
    if (!ahead && ProgressWaits())
        return ReadAside(path, into);
    return ReadHere(path, into, ahead);
}

} // namespace platform
