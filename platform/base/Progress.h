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

// Receives the reports made on this thread while it lives; the one before it takes over again.
class TProgressScope {
public:
    explicit TProgressScope(TProgressReceiver receiver);
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    TProgressReceiver receiver_;
    TProgressScope* previous_;
};

void ReportProgress(std::size_t done, std::size_t total);

} // namespace platform
