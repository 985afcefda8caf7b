// SPDX-License-Identifier: GPL-3.0-or-later
// How far a long routine has come, for a window that shows it and keeps itself painted
// meanwhile. The routines over a whole catalog (reading, sorting, rewriting, writing)
// report their steps on the thread that called them; a window installs a receiver around a
// command. Without one, reporting costs a test.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// done of total steps of the routine running; total 0 when the end is not known.
using TProgressReceiver = std::function<void(std::size_t done, std::size_t total)>;
// Called every few hundredths of a second while a routine of this thread waits for the
// cores to end their part (the thread then leaves the work to them): the moments for a
// window to keep itself painted.
using TProgressWaiting = std::function<void()>;

// Receives the reports made on this thread while it lives; the one before it takes over again.
class TProgressScope {
public:
    explicit TProgressScope(TProgressReceiver receiver, TProgressWaiting waiting = {});
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    friend void ReportProgress(std::size_t, std::size_t);
    friend bool ProgressWaits();
    friend void ProgressWaiting();
    TProgressReceiver receiver_;
    TProgressWaiting waiting_;
    TProgressScope* previous_;
};

// A report made while the receiver or the waiting hook of this thread runs is dropped: what
// they do in the meantime (a window painting itself) is not the routine's progress.
void ReportProgress(std::size_t done, std::size_t total);
// Whether this thread has a waiting hook, which routines spread over the cores then call
// instead of taking a part of the work themselves.
bool ProgressWaits();
void ProgressWaiting();

} // namespace platform
