// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/LinePieces.h"

#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Lines per piece: a few hundred kilobytes, a step of the writer.
constexpr std::size_t LinesPerPiece = 4096;

// Fills piece with the lines from up to, but not including, to. An empty range leaves it empty,
// which WriteLinePieces tests for.
void Build(std::size_t from, std::size_t to, const TLineAt& line,
           const std::function<void(std::size_t)>& prefetch, TPiece& piece) {
    char scratch[LineScratchSize];
    piece.Clear();
    // Counts a full scratch buffer and CR LF for a line. A line of lasting bytes may be longer, so
    // this is an estimate and no upper bound.
    piece.Reserve((to - from) * (LineScratchSize + 2));
    for (std::size_t k = from; k < to; ++k) {
        if (prefetch && k + 12 < to)
            prefetch(k + 12);
        // Copied at once, since the next call of line ends the view and may overwrite scratch.
        piece.Append(line(k, scratch)).Append("\r\n");
    }
}

} // namespace

// Two slots pass between the threads: produce fills one while the calling thread writes the other.
// Both sides visit them as 0, 1, 0, 1, which keeps the order without a queue.
void ProduceWhileWriting(const std::function<bool(std::vector<TPiece>& pieces)>& produce,
                         const std::function<void(std::string_view)>& write, std::size_t total) {
    std::size_t written = 0;
    auto put = [&](const TPiece& piece) {
        write(piece.View());
        // Keeps done from passing the total: with total 0 the third piece is reported as 3 of 3.
        ReportProgress(++written, std::max(total, written));
    };
    // full says whose turn it is: the maker's while false, the writer's while true. The pieces
    // themselves are therefore used outside the mutex.
    struct Slot {
        std::vector<TPiece> pieces;
        bool full = false;
        bool last = false;
    };
    Slot slots[2];
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::exception_ptr failure;

    auto makeAll = [&] {
        try {
            for (int i = 0;; i ^= 1) {
                Slot& slot = slots[i];
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return !slot.full || stop; });
                    if (stop)
                        return;
                }
                // The vector keeps its length from this slot's earlier turn, so a produce with
                // fewer pieces to give must shrink it, or the leftovers are written as empty
                // pieces.
                for (TPiece& piece : slot.pieces)
                    piece.Clear();
                const bool more = produce(slot.pieces);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Set together with last under one lock, so the writer can't take a final
                    // batch for an ordinary one.
                    slot.full = true;
                    slot.last = !more;
                }
                changed.notify_all();
                if (!more)
                    return;
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            // The slot being filled stays not full, so its half-made pieces are not written.
            failure = std::current_exception();
            changed.notify_all();
        }
    };

    std::thread maker;
    try {
        maker = std::thread(makeAll);
    } catch (const std::system_error&) {
        // Without a thread of its own the pieces are made and written by turns.
        std::vector<TPiece> pieces;
        // Nothing has been produced yet when the thread fails to start, so this loop begins with
        // the first batch.
        bool more = true;
        while (more) {
            for (TPiece& piece : pieces)
                piece.Clear();
            more = produce(pieces);
            for (const TPiece& piece : pieces)
                put(piece);
        }
        return;
    }

    try {
        for (int i = 0;; i ^= 1) {
            Slot& slot = slots[i];
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A writer that waits for the pieces keeps the window painted meanwhile.
                while (!changed.wait_for(lock, std::chrono::milliseconds(10),
                                         [&] { return slot.full || failure; })) {
                    // The maker needs the mutex to hand over its slot, so it is not held while the
                    // window paints.
                    lock.unlock();
                    ProgressWaiting();
                    lock.lock();
                }
                // A full slot is still written after a failure: if the third batch throws, the
                // first two go out before the loop ends.
                if (failure && !slot.full)
                    break;
            }
            for (const TPiece& piece : slot.pieces)
                put(piece);
            bool last;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Read before the slot is given back: afterwards the maker may refill it and set
                // last for a batch not yet written.
                last = slot.last;
                slot.full = false;
            }
            changed.notify_all();
            if (last)
                break;
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Wakes a maker waiting for a free slot; a produce already running ends first. The
            // join must come before the throw, as the maker uses this frame's locals.
            stop = true;
        }
        changed.notify_all();
        maker.join();
        throw;
    }
    maker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Three marks under the mutex steer the work: begun lets the first steps through one at a time,
// written frees places in the ring, and made tells the writer which piece is whole.
void MakeWhileWriting(std::size_t count, const std::function<void(std::size_t k)>& first,
                      const std::function<void(std::size_t k, TPiece& piece)>& make,
                      const std::function<void(std::string_view)>& write) {
    if (count == 0)
        return;
    // A ring of pieces: piece k is made in place k % ring once piece k - ring is written.
    const std::size_t ring =
        std::min<std::size_t>(count, 2 * std::size_t(std::max(1u, WorkerCount())));
    std::vector<TPiece> pieces(ring);
    std::vector<std::size_t> made(ring, SIZE_MAX); // the piece each place holds, made whole
    std::size_t written = 0;                       // the pieces written, in order
    std::size_t begun = 0;                         // the pieces whose first step has ended
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::exception_ptr failure;

    auto makeAll = [&] {
        try {
            ParallelFor(count, [&](std::size_t k) {
                const std::size_t place = k % ring;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // With a ring of 6, piece 7 shares place 1 with piece 1 and waits until
                    // written is 2. Indices are handed out in rising order, so the earlier pieces
                    // it waits for are already with some thread.
                    changed.wait(lock, [&] { return stop || (written + ring > k && begun == k); });
                    if (stop)
                        return;
                }
                try {
                    first(k);
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        // Raised before make, so that the next piece's first step can run beside
                        // this one's make.
                        begun = k + 1;
                    }
                    changed.notify_all();
                    pieces[place].Clear();
                    make(k, pieces[place]);
                } catch (...) {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        // begun may now stay short of the later pieces; without stop their tasks
                        // would wait forever and ParallelFor would not return.
                        stop = true;
                    }
                    changed.notify_all();
                    throw;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Storing k instead of a flag tells this piece from piece k - ring, which held
                    // the place before.
                    made[place] = k;
                }
                changed.notify_all();
            });
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            // ParallelFor has returned here, so no task is running and made no longer changes once
            // failure is seen.
            failure = std::current_exception();
            stop = true;
            changed.notify_all();
        }
    };

    std::thread maker;
    try {
        maker = std::thread(makeAll);
    } catch (const std::system_error&) {
        // Without a thread of its own each piece is made and written in turn.
        TPiece piece;
        for (std::size_t k = 0; k < count; ++k) {
            first(k);
            piece.Clear();
            make(k, piece);
            write(piece.View());
            ReportProgress(k + 1, count);
        }
        return;
    }

    try {
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t place = k % ring;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A writer that waits for the pieces keeps the window painted meanwhile.
                while (!changed.wait_for(lock, std::chrono::milliseconds(10),
                                         [&] { return made[place] == k || failure; })) {
                    lock.unlock();
                    ProgressWaiting();
                    lock.lock();
                }
                // Reached only on a failure with piece k unfinished; whole pieces before it have
                // been written.
                if (made[place] != k)
                    break;
            }
            write(pieces[place].View());
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Gives the place to piece k + ring, so it must follow the write that uses the
                // view.
                written = k + 1;
            }
            changed.notify_all();
            ReportProgress(k + 1, count);
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        maker.join();
        throw;
    }
    maker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void WriteLinePieces(std::size_t count, const TLineAt& line,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::size_t)>& prefetch) {
    // Rounded up: 4096 lines make one piece, 4097 make two, none make zero.
    const std::size_t pieces = (count + LinesPerPiece - 1) / LinesPerPiece;
    if (pieces <= 1) {
        TPiece piece;
        Build(0, count, line, prefetch, piece);
        // With no lines, write is not called at all.
        if (!piece.Empty())
            write(piece.View());
        return;
    }
    const std::size_t batch = std::min<std::size_t>(std::max(1u, WorkerCount()), pieces);
    std::size_t next = 0; // the first piece not yet made
    ProduceWhileWriting(
        [&](std::vector<TPiece>& built) {
            // Ten pieces with a batch of four are made as 4, 4 and 2.
            const std::size_t n = std::min(batch, pieces - next);
            built.resize(n);
            ParallelFor(n, [&](std::size_t p) {
                const std::size_t from = (next + p) * LinesPerPiece;
                // The last piece is cut at count: of 10000 lines, the third piece holds 8192 to
                // 9999.
                Build(from, std::min(count, from + LinesPerPiece), line, prefetch, built[p]);
            });
            // Moved on after the loop has ended, because its tasks compute their ranges from next.
            next += n;
            return next < pieces;
        },
        write, pieces);
}

} // namespace platform
