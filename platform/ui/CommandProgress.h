// SPDX-License-Identifier: GPL-3.0-or-later
// A command that runs long, as the person at the screen meets it. The dispatch point makes
// one around every command. Whenever its routines report or wait for the cores, the window
// is painted again, from the start; once the command has run half a second, the progress
// they report shows in the main form's progress bar (or a small progress window). Meanwhile no
// input reaches the program, so no other command can start: keys, clicks, the wheel and
// drops are dropped, and a request to close a window is kept and made again once the
// command has ended.
#pragma once

#include <functional>
#include <memory>

namespace platform {

// The time a command runs by: the steady clock unless a test gives its own.
class TCommandClock {
public:
    virtual ~TCommandClock() = default;
    virtual double Seconds() = 0;
};
// nullptr gives the steady clock back.
void SetCommandClock(TCommandClock* clock);

class TCommandProgress {
public:
    // How long a command runs before its progress shows.
    static constexpr double ShowAfter = 0.5;

    TCommandProgress();
    ~TCommandProgress();
    TCommandProgress(const TCommandProgress&) = delete;
    TCommandProgress& operator=(const TCommandProgress&) = delete;

    // Whether a command is running, outermost or not.
    static bool Running();
    // Whether the events of the moment run from inside a command, which takes no input.
    static bool Pumping();
    // The event loop is about to wait, in a modal step of the command: what ran so far was
    // the person's time, not the command's, and the progress goes out of sight.
    static void EventLoopWaits();
    // Runs once the command running has ended (at once when none runs): what arrived while
    // it ran and could not be answered then.
    static void AfterCommand(std::function<void()> action);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
