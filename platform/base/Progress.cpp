// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Progress.h"

#include <utility>

namespace platform {

namespace {

thread_local TProgressScope* Current = nullptr;
thread_local const TProgressReceiver* Receiver = nullptr;

} // namespace

TProgressScope::TProgressScope(TProgressReceiver receiver)
    : receiver_(std::move(receiver)), previous_(Current) {
    Current = this;
    Receiver = &receiver_;
}

TProgressScope::~TProgressScope() {
    Current = previous_;
    Receiver = previous_ ? &previous_->receiver_ : nullptr;
}

void ReportProgress(std::size_t done, std::size_t total) {
    if (Receiver && *Receiver)
        (*Receiver)(done, total);
}

} // namespace platform
