// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/EarlyLines.h"

#include "platform/base/ReadFile.h"
#include "platform/base/TextFile.h"

#include <atomic>
#include <limits>
#include <memory>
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

void DropEarlyLines() {
    Pending.reset();
}

TFileStamp ReadSortedLines(const std::string& path, TSortedLines& into) {
    std::unique_ptr<Ahead> ahead = std::move(Pending);
    if (ahead) {
        ahead->thread.join();
        if (!ahead->read || ahead->path != path)
            ahead.reset();
    }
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

} // namespace platform
