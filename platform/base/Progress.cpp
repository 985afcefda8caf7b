// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Progress.h"

#include <utility>

namespace platform {

namespace {

// Head of this thread's chain of live scopes, linked through previous_. Scopes must end in the
// reverse order of their making, or Current is left pointing at a destroyed one.
thread_local TProgressScope* Current = nullptr;
thread_local bool Inside = false;

struct Within {
    Within() { Inside = true; }
    ~Within() { Inside = false; }
};

} // namespace

TProgressScope::TProgressScope(TProgressReceiver receiver, TProgressWaiting waiting)
    : receiver_(std::move(receiver)), waiting_(std::move(waiting)), previous_(Current) {
    Current = this;
}

TProgressScope::~TProgressScope() {
    Current = previous_;
}

void ReportProgress(std::size_t done, std::size_t total) {
    if (!Current || Inside || !Current->receiver_)
        return;
    // Its destructor clears the flag even when the receiver throws, so later reports on this
    // thread still get through.
    Within within;
    Current->receiver_(done, total);
}

bool ProgressWaits() {
    return Current && !Inside && Current->waiting_;
}

void ProgressWaiting() {
    if (!ProgressWaits())
        return;
    Within within;
    Current->waiting_();
}

} // namespace platform
