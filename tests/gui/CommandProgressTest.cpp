// SPDX-License-Identifier: GPL-3.0-or-later
// A command that runs long, as the person at the screen meets it: its progress shows, the
// window is painted meanwhile, and no input starts another command. The time is the test's
// own: each look at the clock moves it on, and is a moment to look at the window.
#include "tests/gui/AppFixture.h"

#include "platform/ui/CommandProgress.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <csignal>
#include <functional>
#include <random>

namespace qiva::testing {

using namespace platform;

namespace {

// Stands in for the clock that long commands read. Time here moves only when a reading is taken or
// a test sets Now, so the outcome does not hang on the speed of the machine.
class TTestClock : public TCommandClock {
public:
    double Now = 1000;
    double Step = 0;
    // Called within each reading, hence from inside the running command. The tests use it to look
    // at the window and to post input in mid-command.
    std::function<void()> OnRead;
    int Reads = 0;

    double Seconds() override {
        Now += Step;
        ++Reads;
        if (OnRead)
            OnRead();
        // Now is returned after OnRead has run, so a callback that sets Now decides the value of
        // this very reading. The test of quick commands relies on that.
        return Now;
    }
};

// Counts what a widget receives of one kind of event.
class TEventCount : public QObject {
public:
    TEventCount(QObject* target, QEvent::Type type) : target_(target), type_(type) {
        target->installEventFilter(this);
    }
    // The QPointer turns null when the target is destroyed first, so the filter is taken off only
    // from an object that still exists.
    ~TEventCount() override {
        if (target_)
            target_->removeEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_)
            ++Count;
        // False lets the event go on to the widget: counting a paint must not keep it from being
        // painted.
        return false;
    }

private:
    QPointer<QObject> target_;
    QEvent::Type type_;
};

class CommandProgressTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The clock is a member of the fixture, so its address holds for the whole test. TearDown
        // withdraws it before the member is destroyed.
        SetCommandClock(&clock);
        Main().Show();
        // The tests look at what is visible and painted, which means little before the window
        // system has exposed the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Main())));
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with its callback still set. That callback refers to
        // locals that are gone by now, so it is dropped before anything else can read the clock.
        clock.OnRead = nullptr;
        SetCommandClock(nullptr);
        AppTest::TearDown();
    }

    // A catalog large enough that reading, sorting and writing it report their steps,
    // its lines in no order so that they must be sorted.
    std::string WriteCatalog(int count) {
        std::vector<std::string> lines;
        // Names are i * 7919 modulo count: with 60000 entries, 0 gives N0, 1 gives N7919 and 8
        // gives N3352. 7919 shares no factor with 60000, so no name comes twice. The product is an
        // int and would overflow for a count much above 271,000. Two entries in three get the
        // group DOCS, the others none.
        for (int i = 0; i < count; ++i)
            lines.push_back(MakeLine("N" + std::to_string(i * 7919 % count), i % 3 ? "DOCS" : "",
                                     "entry " + std::to_string(i)));
        // The fixed seed gives the same order on each run, so a failure can be repeated.
        std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        const std::string path = Path("big.qvc");
        WriteFile(path, bytes);
        return path;
    }

    void Open(const std::string& path) {
        // The file name is queued before the click, because the click runs the whole command and
        // needs the answer on the way.
        script.File(path);
        Main().MnuFileOpen.Click();
    }

    QProgressBar* Bar() { return WidgetOf<QProgressBar>(Main(), Main().StatusProgress); }
    // Looks the window up by object name among the visible top-level widgets. One that exists but
    // is hidden counts as none, and the result is then null.
    static QWidget* ProgressWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "CommandProgress" && w->isVisible())
                return w;
        return nullptr;
    }

    // Runs the events that a command left for afterwards.
    static void AfterwardsRun() {
        // Several rounds, because handling one event may post another that a single round could
        // leave waiting.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    TTestClock clock;
};

const int Entries = 60000;

// The cases build on each other and must stay in this order: the first loads the catalog, the
// second turns on group order, the third saves in it, the fourth turns it off again, and the last
// two write what is then loaded.
TEST_F(CommandProgressTest, ACommandThatRunsLongShowsItsProgressAndKeepsTheWindowPainted) {
    const std::string path = WriteCatalog(Entries);
    // Every command that works through the whole catalog.
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"Open", [&] { Open(path); }},
        {"to group order", [&] { Main().MnuOptionsGrpOrder.Click(); }},
        {"Save in group order", [&] { Main().MnuFileSave.Click(); }},
        {"to file-name order", [&] { Main().MnuOptionsGrpOrder.Click(); }},
        {"Save", [&] { Main().MnuFileSave.Click(); }},
        {"Save as the other kind",
         [&] {
             script.File(Path("big.qve"));
             Main().MnuFileSaveAs.Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProgressBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        // Set up anew for each case, so that paints from an earlier command do not count for this
        // one.
        TEventCount paints(bar, QEvent::Paint);
        bool seen = false;
        double lastSeen = 0;
        // Each reading adds 0.2 seconds, so three readings after the first come to 0.6, past the
        // half second after which progress shows.
        clock.Step = 0.2;
        clock.OnRead = [&] {
            if (bar->isVisible()) {
                seen = true;
                // The share done at the latest reading with the bar visible, for example 30 of 100
                // as 0.3. A maximum of 0, Qt's busy indicator without a known length, counts as 0
                // and avoids a division by zero.
                lastSeen = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
            }
        };
        c.run();
        // Cleared before the checks, since the callback refers to locals of this pass of the loop.
        clock.OnRead = nullptr;
        EXPECT_TRUE(seen);
        EXPECT_GT(paints.Count, 0) << "painted while the command ran";
        EXPECT_GT(lastSeen, 0.0);
        EXPECT_FALSE(bar->isVisible()) << "gone once the command has ended";
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_EQ(Main().ListBox.Count(), Entries);
        EXPECT_TRUE(Main().ListBox.Visible());
        EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    }
    EXPECT_TRUE(script.Boxes.empty());
    // Every line with its name column widened by 32.
    EXPECT_EQ(ReadFile(Path("big.qve")).size(),
              ReadFile(Path("big.qvc")).size() + 32u * std::size_t(Entries));
}

// An event posted to the program, noting whether it came while a command ran.
class TPosted : public QObject {
public:
    static constexpr QEvent::Type Kind = QEvent::Type(QEvent::User + 3);
    int DuringCommand = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != Kind)
            return QObject::event(e);
        // Adds 1 if a command is running when the event arrives and 0 if it arrives only
        // afterwards, so the total tells how many events were handled in mid-command.
        DuringCommand += TCommandProgress::Running();
        return true;
    }
};

// The progress waits half a second, so a quick command does not flash it; the window's
// events do not wait for it.
TEST_F(CommandProgressTest, ACommandQuickerThanHalfASecondShowsNoProgressButReadsEvents) {
    const std::string path = WriteCatalog(Entries);
    bool seen = false, first = true;
    double started = 0;
    TPosted posted;
    // Each command takes a little less than the time after which its progress would show.
    clock.OnRead = [&] {
        // The first reading of a command fixes its start and posts one event. Each later reading
        // is put at 0.9 of the waiting time, 0.45 seconds after the start, however many follow.
        // Step stays 0 here, so nothing else moves the time.
        if (first) {
            first = false;
            started = clock.Now;
            QCoreApplication::postEvent(&posted, new QEvent(TPosted::Kind));
        } else {
            clock.Now = started + TCommandProgress::ShowAfter * 0.9;
        }
        seen = seen || Bar()->isVisible() || ProgressWindow();
    };
    const std::function<void()> commands[] = {
        [&] { Open(path); },
        [&] { Main().MnuOptionsGrpOrder.Click(); },
        [&] { Main().MnuFileSave.Click(); },
    };
    for (const auto& command : commands) {
        // Without this the next command would be measured from the start of the one before.
        first = true;
        command();
    }
    clock.OnRead = nullptr;
    EXPECT_GT(clock.Reads, 3);
    EXPECT_FALSE(seen);
    // One event was posted for each of the three commands, and each must have been handled before
    // its command ended.
    EXPECT_EQ(posted.DuringCommand, 3);
    EXPECT_EQ(Main().ListBox.Count(), Entries);
}

TEST_F(CommandProgressTest, WithTheStatusBarHiddenTheProgressShowsInAWindowOfItsOwn) {
    const std::string path = WriteCatalog(Entries);
    Main().MnuOptionsStatusBar.Click();
    ASSERT_FALSE(Main().StatusBar.Visible());
    clock.Step = 0.2;
    QWidget* seen = nullptr;
    clock.OnRead = [&] {
        // Keeps the first window found. The pointer is later compared with null only, as the
        // window may no longer exist by then.
        if (!seen)
            seen = ProgressWindow();
    };
    Open(path);
    clock.OnRead = nullptr;
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(Main().StatusBar.Visible());
    EXPECT_EQ(Main().ListBox.Count(), Entries);
}

// Input the person gives while the command runs reaches no command, then or afterwards.
TEST_F(CommandProgressTest, InputDuringALongCommandStartsNoOtherCommand) {
    const std::string path = WriteCatalog(Entries);
    Open(path);
    std::filesystem::create_directory(Path("drop"));
    WriteFile(Path("drop/readme.txt"), "x");
    QWidget* list = WidgetOf(Main(), Main().ListBox);
    // A Qt scroll area gets its mouse, context menu, drop and wheel events through this inner
    // widget, while keys go to the list itself.
    QWidget* viewport = list->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    auto* addButton = WidgetOf<QToolButton>(Main(), Main().BtnEditAdd);
    ASSERT_NE(addButton, nullptr);
    // A drop event holds only a pointer to its data, so this object must outlive the delivery of
    // the event. It is declared outside the loop for that reason.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("drop/readme.txt")))});
    const QPoint in(5, 5);
    const struct {
        const char* what;
        std::function<void()> post;
    } inputs[] = {
        {"Ins on the list",
         [&] {
             QCoreApplication::postEvent(
                 list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier));
         }},
        {"the group order shortcut",
         [&] {
             QCoreApplication::postEvent(
                 list, new QKeyEvent(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, "o"));
         }},
        {"a click on the Add button",
         [&] {
             // A button acts on the release, so both events are posted. In the release no button
             // is held any more, hence NoButton as its state.
             const QPointF at = addButton->rect().center();
             const QPointF global = addButton->mapToGlobal(at);
             for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                 QCoreApplication::postEvent(
                     addButton, new QMouseEvent(type, at, global, Qt::LeftButton,
                                                type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                 : Qt::NoButton,
                                                Qt::NoModifier));
         }},
        {"a double click on a row",
         [&] {
             QCoreApplication::postEvent(viewport,
                                         new QMouseEvent(QEvent::MouseButtonDblClick, in,
                                                         viewport->mapToGlobal(in), Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
         }},
        {"the popup menu",
         [&] {
             QCoreApplication::postEvent(
                 viewport,
                 new QContextMenuEvent(QContextMenuEvent::Mouse, in, viewport->mapToGlobal(in)));
         }},
        {"a file dropped on the list",
         [&] {
             QCoreApplication::postEvent(viewport, new QDropEvent(in, Qt::CopyAction, &dropped,
                                                                  Qt::LeftButton, Qt::NoModifier));
         }},
        {"the wheel",
         [&] {
             QCoreApplication::postEvent(
                 viewport, new QWheelEvent(in, viewport->mapToGlobal(in), QPoint(), QPoint(0, -120),
                                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
         }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        // Selected before the scroll position is noted, since selecting a row may itself scroll
        // the list.
        Main().ListBox.SetItemIndex(3);
        const int top = static_cast<QAbstractScrollArea*>(list)->verticalScrollBar()->value();
        const std::vector<std::string> before = ListLines();
        const bool byGroup = Main().Settings.ByGroup;
        bool posted = false;
        clock.Step = 0.2;
        clock.OnRead = [&] {
            // The visible bar proves that the command is under way. The flag makes sure that the
            // input is posted just once, though the clock is read many times.
            if (!posted && Bar()->isVisible()) {
                posted = true;
                input.post();
            }
        };
        // Saving leaves the lines, their order and the selection as they were, so a difference
        // found below must come from the input.
        Main().MnuFileSave.Click();
        clock.OnRead = nullptr;
        clock.Step = 0;
        ASSERT_TRUE(posted);
        // Input that was merely put off would take effect here, so the comparisons come after
        // these events and not straight after the command.
        AfterwardsRun();
        EXPECT_EQ(ListLines(), before);
        EXPECT_EQ(Main().Settings.ByGroup, byGroup);
        EXPECT_EQ(Main().ListBox.ItemIndex(), 3);
        EXPECT_EQ(static_cast<QAbstractScrollArea*>(list)->verticalScrollBar()->value(), top);
        EXPECT_TRUE(script.ModalForms.empty()) << "no dialog was opened";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no popup menu opened";
    }
    EXPECT_TRUE(script.Boxes.empty());
}

// The window manager's close box, pressed while the command runs, is answered once it has
// ended: the unsaved changes are asked about then, and the window closes.
TEST_F(CommandProgressTest, ACloseRequestDuringALongCommandIsAnsweredAfterIt) {
    const std::string path = WriteCatalog(Entries);
    Open(path);
    Main().Modified = true;
    QWidget* window = WindowOf(Main());
    bool posted = false, openMeanwhile = true;
    clock.Step = 0.2;
    clock.OnRead = [&] {
        // Tested before the posting below, so the window is looked at from the next reading on,
        // once the request is in the queue.
        if (posted)
            openMeanwhile = openMeanwhile && window->isVisible();
        if (!posted && Bar()->isVisible()) {
            posted = true;
            QCoreApplication::postEvent(window, new QCloseEvent);
        }
    };
    Main().MnuOptionsGrpOrder.Click();
    clock.OnRead = nullptr;
    ASSERT_TRUE(posted);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Main().Settings.ByGroup) << "the command ran to its end";
    EXPECT_TRUE(script.Boxes.empty()) << "nothing asked while it ran";

    // The answer is queued only now, after the check that nothing was asked during the command. No
    // means that the changes are not saved, and the window may close.
    script.Box(mrNo);
    AfterwardsRun();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Save changes?");
    EXPECT_FALSE(window->isVisible());
}

// SIGTERM in the middle of a command ends the program once the command has ended, with the
// unsaved changes in a recovery copy beside the catalog.
TEST_F(CommandProgressTest, ASignalDuringALongCommandEndsTheProgramAfterIt) {
    const std::string path = WriteCatalog(Entries);
    Open(path);
    Main().Modified = true;
    bool raised = false, openMeanwhile = true;
    clock.Step = 0.2;
    clock.OnRead = [&] {
        if (raised)
            openMeanwhile = openMeanwhile && Main().Visible();
        if (!raised && Bar()->isVisible()) {
            raised = true;
            // The signal is raised in this thread, and raise returns only after the handler has
            // run, so it surely falls inside the command. With the default action, SIGTERM would
            // end the test process here.
            std::raise(SIGTERM);
        }
    };
    Main().MnuOptionsGrpOrder.Click();
    clock.OnRead = nullptr;
    ASSERT_TRUE(raised);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(Main().Settings.ByGroup);
    QElapsedTimer waited;
    waited.start();
    // The program ends through its event loop, so events are run until the window is gone. The
    // limit of 5 seconds is real time, not the test's clock, and keeps a failure from hanging the
    // run.
    while (Main().Visible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(std::filesystem::exists(Path("big.recovered.qvc")));
    EXPECT_TRUE(script.Boxes.empty());
}

} // namespace
} // namespace qiva::testing
