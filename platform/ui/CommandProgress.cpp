// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CommandProgress.h"

#include "platform/base/Progress.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Lets the window paint while a command runs, and holds input back meanwhile. The outermost
// TCommandProgress opens a progress scope whose reports and waits end in Tick(), which shows the
// progress after ShowAfter seconds and then runs Qt's events through Pump(). PumpingNow marks that
// stretch: InputGate filters only then, and Tick() does not enter itself again. Nested instances
// only raise Depth. Close requests and other postponed actions gather in Later, and the outermost
// destructor hands them to the event loop.
class SteadyClock : public TCommandClock {
public:
    // Counts from an arbitrary start, so only differences between two calls mean something. A
    // change of the system's time does not disturb them.
    double Seconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

SteadyClock Steady;
TCommandClock* Clock = &Steady;

int Depth = 0;
bool PumpingNow = false;
std::vector<std::function<void()>> Later;

// Between two paintings of the window while a command runs. A stretch that cannot stop for
// the window (a pass over every line on this thread) comes on top: at 20 ms one of 30 ms
// still keeps the events within 50 ms.
constexpr double PumpEvery = 0.02;

bool IsFormWindow(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->isWindow() && widget->property("qivaForm").isValid();
}

// Gives nullptr when no top-level window carries this form; the progress window then has no owner
// and is not centred.
QWidget* WindowOfForm(const TForm* form) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->property("qivaForm").value<void*>() == form)
            return window;
    return nullptr;
}

// Keeps the person's input away from the program while the events of a command run.
class InputGate : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter stays installed from the first pump to the end of the command, so between
        // pumps, as in a modal step, input has to pass.
        if (!PumpingNow)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Refused, so the person sees the drop is not taken.
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return true;
        case QEvent::Close:
            // Only form windows have their closing postponed; a close of another window goes
            // through.
            if (IsFormWindow(watched)) {
                event->ignore();
                CloseLater(static_cast<QWidget*>(watched));
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // One request per window, made again from the event loop as the window manager made it.
    static void CloseLater(QWidget* window) {
        static std::vector<QPointer<QWidget>> asked;
        for (const QPointer<QWidget>& w : asked)
            if (w == window)
                return;
        asked.emplace_back(window);
        TCommandProgress::AfterCommand([target = QPointer<QWidget>(window)] {
            // Taken off the list before close(), so that a window which stays open can be asked
            // again during a later command. If the window is gone, target is null and this clears
            // the null entries.
            asked.erase(std::remove(asked.begin(), asked.end(), target), asked.end());
            if (target && target->isVisible())
                target->close();
        });
    }
};

} // namespace

void SetCommandClock(TCommandClock* clock) {
    Clock = clock ? clock : &Steady;
}

struct TCommandProgress::Impl {
    double started = 0;
    double lastPump = 0;
    std::size_t done = 0, total = 0;
    bool shown = false;
    TProgressBar* bar = nullptr; // the form's own, when in sight
    QPointer<QWidget> window;    // the progress window otherwise
    QPointer<QProgressBar> windowBar;
    std::optional<InputGate> gate;
    std::optional<TProgressScope> scope;

    // The one instance that reports and pumps. Nested instances have no impl_, and their
    // destructors only lower Depth.
    static Impl* Outermost;

    void Report(std::size_t d, std::size_t t) {
        done = d;
        total = t;
        Tick();
    }

    void Tick() {
        TForm* main = Application.MainForm();
        if (!main || !main->Visible() || PumpingNow)
            return;
        const double now = Clock->Seconds();
        if (now - lastPump < PumpEvery)
            return;
        // The window is kept painted from the start; only the progress waits, so a quick
        // command does not flash it.
        if (now - started >= ShowAfter)
            Show(*main);
        Pump();
        lastPump = now;
    }

    void Show(TForm& main) {
        if (!shown) {
            TProgressBar* own = main.ProgressBar();
            // Chosen once per showing: a bar that goes out of sight later is still the one used
            // until Hide().
            if (own && own->InSight()) {
                bar = own;
                bar->SetVisible(true);
            } else {
                MakeWindow(main);
            }
            shown = true;
        }
        if (bar)
            bar->SetProgress(done, total);
        if (windowBar) {
            // An empty range makes Qt show a busy bar, for work of unknown size.
            if (total == 0) {
                windowBar->setRange(0, 0);
            } else {
                // Scaled to thousandths because Qt's bar takes int while the counts are size_t: 3
                // of 8 gives 375, and a count above the total stays at 1000.
                windowBar->setRange(0, 1000);
                windowBar->setValue(int(std::min(done, total) * 1000 / total));
            }
        }
    }

    void MakeWindow(TForm& main) {
        QWidget* owner = WindowOfForm(&main);
        window = new QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        window->setObjectName(QStringLiteral("CommandProgress"));
        window->setWindowTitle(FromAnsi(Application.Title));
        auto* layout = new QVBoxLayout(window);
        windowBar = new QProgressBar(window);
        windowBar->setTextVisible(false);
        windowBar->setMinimumWidth(280);
        layout->addWidget(windowBar);
        window->adjustSize();
        if (owner)
            window->move(owner->geometry().center() - window->rect().center());
        window->show();
    }

    void Hide() {
        if (bar)
            bar->SetVisible(false);
        bar = nullptr;
        // Takes its bar along, and both QPointers turn null. If the owner destroyed the window
        // earlier, the pointer is null already and nothing happens.
        delete window.data();
        shown = false;
    }

    // The window paints itself and the timers run; input goes nowhere.
    void Pump() {
        if (!gate) {
            gate.emplace();
            qApp->installEventFilter(&*gate);
        }
        PumpingNow = true;
        struct Done {
            ~Done() { PumpingNow = false; }
        } pumped;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

TCommandProgress::Impl* TCommandProgress::Impl::Outermost = nullptr;

TCommandProgress::TCommandProgress() {
    ++Depth;
    if (Impl::Outermost || !QCoreApplication::instance())
        return;
    impl_ = std::make_unique<Impl>();
    Impl::Outermost = impl_.get();
    Impl* impl = impl_.get();
    impl->started = impl->lastPump = Clock->Seconds();
    // Routines that wait for the cores leave the work to them only where a window can use
    // the time; without one they take their part as always.
    TForm* main = Application.MainForm();
    TProgressWaiting waiting;
    if (main && main->Visible())
        waiting = [impl] { impl->Tick(); };
    impl->scope.emplace([impl](std::size_t d, std::size_t t) { impl->Report(d, t); },
                        std::move(waiting));
}

TCommandProgress::~TCommandProgress() {
    --Depth;
    if (!impl_)
        return;
    // The scope's callbacks hold a plain pointer to impl_, so it ends first, before the parts they
    // use are taken down.
    impl_->scope.reset();
    impl_->Hide();
    if (impl_->gate)
        qApp->removeEventFilter(&*impl_->gate);
    Impl::Outermost = nullptr;
    std::vector<std::function<void()>> later;
    // Emptied before the actions are posted. They run from the event loop, after this destructor
    // has returned, and may start commands of their own.
    later.swap(Later);
    for (std::function<void()>& action : later)
        QTimer::singleShot(0, qApp, std::move(action));
}

bool TCommandProgress::Running() {
    return Depth > 0;
}

bool TCommandProgress::Pumping() {
    return PumpingNow;
}

void TCommandProgress::EventLoopWaits() {
    Impl* impl = Impl::Outermost;
    if (!impl || PumpingNow)
        return;
    impl->Hide();
    impl->started = impl->lastPump = Clock->Seconds();
}

void TCommandProgress::AfterCommand(std::function<void()> action) {
    // Asks for Outermost rather than Depth: a command without a Qt application has no event loop
    // to post to, so the action runs at once.
    if (Impl::Outermost)
        Later.push_back(std::move(action));
    else if (action)
        action();
}

} // namespace platform
