// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end reaching the program. A signal handler may do almost nothing safely, so
// SIGTERM and SIGHUP only write their number into a pipe; the event loop reads it and ends
// the program as the session's end. The session manager's logout comes through Qt.
#include "platform/ui/Application.h"
#include "platform/ui/CommandProgress.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

int SignalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end; losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
    errno = saved;
}

bool OpenSignalPipe() {
    if (SignalPipe[0] >= 0)
        return true;
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace

void TApplication::InstallSessionEnd() {
    // One notifier for each Qt application object, however often it is initialized.
    static QPointer<QSocketNotifier> notifier;
    if (notifier || !QCoreApplication::instance() || !OpenSignalPipe())
        return;
    notifier =
        new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        unsigned char numbers[64];
        bool any = false;
        while (::read(SignalPipe[0], numbers, sizeof numbers) > 0)
            any = true;
        if (any)
            EndSessionBySignal();
    });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, notifier,
                         [this](QSessionManager& manager) {
                             // In the middle of a command nothing can be asked or saved:
                             // the logout is called off, and may be tried again after it.
                             if (TCommandProgress::Pumping()) {
                                 manager.cancel();
                                 return;
                             }
                             // Asking for leave to interact is what lets the program ask.
                             const bool canAsk = manager.allowsInteraction();
                             const bool agreed = QueryEndSession(canAsk);
                             if (canAsk) {
                                 if (!agreed)
                                     manager.cancel();
                                 manager.release();
                             }
                         });
}

bool TApplication::QueryEndSession(bool canAsk) {
    return !mainForm_ || mainForm_->QueryEndSession(canAsk);
}

void TApplication::EndSessionBySignal() {
    // A signal that comes in the middle of a command is answered once it has ended.
    if (TCommandProgress::Pumping()) {
        TCommandProgress::AfterCommand([this] { EndSessionBySignal(); });
        return;
    }
    if (!mainForm_) {
        QCoreApplication::exit(0);
        return;
    }
    // A second signal while the first is still being answered asks nothing more.
    if (endingBySignal_)
        return;
    endingBySignal_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{endingBySignal_};
    if (mainForm_->QueryEndSession(false))
        mainForm_->EndSession();
    else
        mainForm_->Close();
}

} // namespace platform
