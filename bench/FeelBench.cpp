// SPDX-License-Identifier: GPL-3.0-or-later
// Times what a person meets in a large catalog, in the shown window (offscreen), through
// the menu items with a scripted user:
//   - the commands over the whole catalog (Open, the finds that read every entry, both order
//     switches, Save as in group order to a copy beside it, Save, Add, Delete, Save as to a
//     copy of the other kind): how long each takes, the longest an event waits while it runs
//     and once its progress shows, half a second in, and the longest one waits after it
//     returns, until the program is idle (its threads leave the cores alone for a quarter of a
//     second), and how long that took. A thread posts an event every 5 ms; the longest any of
//     them waits is the longest the window would stay unpainted where another window
//     uncovered it, and keys and clicks unanswered;
//   - keys, typing and the wheel on the list, the scroll bar dragged, an entry added and deleted:
//     each from the input until the list has painted what it leads to (the selected row, or
//     the rows at the scroll bar's place).
//
//   qiva_feel_bench <catalog> [--repeat R] [--cold]
//
// The steps run R times (5 by default): min, median and max in milliseconds. "laid out" is
// the time from the catalog showing until the list can scroll to its last row. With --cold,
// 2 GiB are taken, touched and given back before each command, as other programs' use of
// the memory leaves it: the command's own large blocks then come fresh from the system.
// The catalog itself is never written.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "bench/BenchWindow.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qiva;
using namespace platform;
using testkit::TScript;

namespace {

using Clock = std::chrono::steady_clock;

// Counts the list's paints, and notes whether the awaited state was painted.
class PaintWatch : public QObject {
public:
    std::function<bool()> awaited;
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && awaited && awaited())
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// How long the event loop leaves an event waiting while a command runs: a thread posts one
// every 5 ms, and each notes when it was delivered. The longest wait of those posted once
// the progress shows (half a second in) is the longest the window would stay unpainted
// where it was uncovered.
class EventWaits : public QObject {
public:
    EventWaits() : poster_([this] { Post(); }) {}
    ~EventWaits() override {
        stop_ = true;
        poster_.join();
        QCoreApplication::removePostedEvents(this);
    }
    // The longest wait of the events posted from `from` until `to`, whenever they came.
    double LongestMs(Clock::time_point from, Clock::time_point to) const {
        return Longest(from, to).first;
    }
    // That wait, and when its event was posted, in milliseconds from `from`.
    std::pair<double, double> Longest(Clock::time_point from, Clock::time_point to) const {
        std::pair<double, double> longest{0, 0};
        for (const auto& [posted, delivered] : waits_)
            if (posted >= from && posted < to)
                longest = std::max(
                    longest, {std::chrono::duration<double, std::milli>(delivered - posted).count(),
                              std::chrono::duration<double, std::milli>(posted - from).count()});
        return longest;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != Kind)
            return QObject::event(e);
        waits_.emplace_back(static_cast<Posted*>(e)->at, Clock::now());
        return true;
    }

private:
    static constexpr QEvent::Type Kind = QEvent::Type(QEvent::User + 17);
    struct Posted : QEvent {
        explicit Posted(Clock::time_point when) : QEvent(Kind), at(when) {}
        Clock::time_point at;
    };
    void Post() {
        while (!stop_) {
            QCoreApplication::postEvent(this, new Posted(Clock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waits_;
    std::atomic<bool> stop_{false};
    std::thread poster_;
};

double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop until the program is idle: a quarter of a second in which its threads
// (freeing, closing, painting) took less than a tenth of a core. The poster's events wake
// the loop, which sleeps between them.
void RunUntilIdle() {
    constexpr double Span = 0.25, Busy = 0.1 * Span, Limit = 120;
    const auto start = Clock::now();
    for (;;) {
        const auto from = Clock::now();
        const double cpu = ProcessCpuSeconds();
        while (Clock::now() - from < std::chrono::duration<double>(Span))
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (ProcessCpuSeconds() - cpu < Busy ||
            std::chrono::duration<double>(Clock::now() - start).count() > Limit)
            return;
    }
}

// Memory the way another program leaves it: taken, every page touched, given back.
void UseMemoryElsewhere() {
    constexpr std::size_t Size = std::size_t(2) << 30;
    std::unique_ptr<char[]> block(new char[Size]);
    volatile char* bytes = block.get();
    for (std::size_t at = 0; at < Size; at += 4096)
        bytes[at] = char(at >> 12);
}

struct Step {
    std::string name;
    std::vector<double> ms;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Bench {
public:
    Bench(QListView* view, PaintWatch* watch) : view_(view), watch_(watch) {}

    // Runs the input, then the event loop until the list paints a state where done holds.
    double Time(const std::function<void()>& input, const std::function<bool()>& done,
                double limitSeconds = 120) {
        watch_->seen = false;
        watch_->awaited = done;
        const auto start = Clock::now();
        input();
        while (!watch_->seen) {
            view_->viewport()->update();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (std::chrono::duration<double>(Clock::now() - start).count() > limitSeconds) {
                std::fprintf(stderr, "qiva_feel_bench: a step did not end within %.0f s\n",
                             limitSeconds);
                std::exit(1);
            }
        }
        watch_->awaited = nullptr;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    bool RowShown(int row) const {
        const QModelIndex at = view_->model()->index(row, 0);
        return view_->currentIndex() == at && view_->selectionModel()->isSelected(at) &&
               view_->visualRect(at).intersects(view_->viewport()->rect());
    }

    void Key(Qt::Key key) { QTest::keyClick(view_, key); }

    void Record(const std::string& name, double ms) {
        auto it = std::find_if(steps_.begin(), steps_.end(),
                               [&](const Step& s) { return s.name == name; });
        if (it == steps_.end())
            it = steps_.insert(steps_.end(), Step{name, {}});
        it->ms.push_back(ms);
    }

    void Print() const {
        std::printf("%-22s %10s %10s %10s\n", "step", "min_ms", "median_ms", "max_ms");
        for (const Step& s : steps_)
            std::printf("%-22s %10.1f %10.1f %10.1f\n", s.name.c_str(),
                        *std::min_element(s.ms.begin(), s.ms.end()), Median(s.ms),
                        *std::max_element(s.ms.begin(), s.ms.end()));
    }

private:
    QListView* view_;
    PaintWatch* watch_;
    std::vector<Step> steps_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qiva_feel_bench <catalog> [--repeat R] [--cold]\n");
        return 2;
    }
    const std::string catalog = argv[1];
    int repeat = 5;
    bool cold = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cold")
            cold = true;
    }
    bench::TBenchWindow window(argc, argv);
    TScript& script = window.Script;
    TMainWnd& main = window.Main();
    main.SetBounds(0, 0, 1000, 700);
    Application.ProcessMessages();
    // No catalog is left open, so the settings kept at the end name none for the next run.
    auto leave = [&](int result) {
        main.Modified = false;
        main.MnuFileNewDos.Click();
        Application.DestroyForms();
        ForgetAllForms();
        return result;
    };

    auto* view = testkit::WidgetOf<QListView>(main, main.ListBox);
    if (!view) {
        std::fprintf(stderr, "qiva_feel_bench: the list is not found\n");
        return leave(1);
    }
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    Bench bench(view, &watch);

    // The commands over the whole catalog: how long each takes, and the longest an event
    // waits while it runs, once the progress shows (half a second in) and after it.
    struct Figures {
        double ms, whole, at, shown, after, idle;
    };
    std::vector<std::pair<std::string, Figures>> commands;
    auto command = [&](const char* name, const std::function<void()>& run) {
        EventWaits waits;
        if (cold)
            UseMemoryElsewhere();
        RunUntilIdle();
        const auto start = Clock::now();
        run();
        const auto end = Clock::now();
        // What the command leaves to do once it returns (frees, closes, paints) keeps the
        // window from its events as much as what it does before.
        RunUntilIdle();
        const auto idle = Clock::now();
        const auto [whole, at] = waits.Longest(start, end);
        commands.push_back({name,
                            {std::chrono::duration<double, std::milli>(end - start).count(), whole,
                             at, waits.LongestMs(start + std::chrono::milliseconds(500), end),
                             waits.LongestMs(end, idle),
                             std::chrono::duration<double, std::milli>(idle - end).count()}});
    };
    // Keys nothing generated matches: each find reads every entry and ends in the box that
    // says so. In group order a find of a group takes the first at or after the key: "~~"
    // sorts after every name and group.
    auto find = [&](const char* name, TMenuItem& item, const std::function<void(TForm&)>& key) {
        script.Modal([key](TForm& form) {
            key(form);
            return int(mrOk);
        });
        script.Box(mrOk);
        command(name, [&] { item.Click(); });
    };
    auto findName = [&](const char* name) {
        find(name, main.MnuSearchFindFnm,
             [](TForm& f) { dynamic_cast<TDlgFindFnm&>(f).TxtFnm.SetText("~~"); });
    };
    auto findGroup = [&](const char* name) {
        find(name, main.MnuSearchFindGrp,
             [](TForm& f) { dynamic_cast<TDlgFindGrp&>(f).TxtGrp.SetText("~~"); });
    };
    command("Open", [&] {
        script.File(catalog);
        main.MnuFileOpen.Click();
    });
    find("Find text", main.MnuSearchFindTxt,
         [](TForm& f) { dynamic_cast<TDlgFindTxt&>(f).TxtText.SetText("xyzzyq"); });
    findGroup("Find group");
    command("to group order", [&] { main.MnuOptionsGrpOrder.Click(); });
    findName("Find name, group order");
    findGroup("Find group, group ord.");
    // The saves go to copies: the catalog stays as the other benchmarks' input.
    const std::string extension = PathExtension(catalog);
    const std::string copy = ChangePathExtension(catalog, "-feel" + extension);
    command("Save as, group order", [&] {
        script.File(copy);
        main.MnuFileSaveAs.Click();
    });
    command("to file-name order", [&] { main.MnuOptionsGrpOrder.Click(); });
    command("Save", [&] { main.MnuFileSave.Click(); });
    // An entry whose name sorts in the middle of the catalog, and it deleted again.
    script.Modal([&](TForm&) {
        DlgAdd->TxtFnm.SetText("MIDDLE");
        DlgAdd->TxtDsc.SetText("added by the benchmark");
        return int(mrOk);
    });
    command("Add", [&] { main.MnuEditAdd.Click(); });
    script.Modal(mrOk);
    command("Delete", [&] { main.MnuEditDelete.Click(); });
    const bool dos = extension == ".qvc" || extension == ".QVC";
    const std::string other = ChangePathExtension(catalog, dos ? "-feel.qve" : "-feel.qvc");
    command("Save as, other kind", [&] {
        script.File(other);
        if (!dos)
            script.Box(mrOk); // names cut to 8 characters
        main.MnuFileSaveAs.Click();
    });
    for (const std::string& made : {copy, other}) {
        std::filesystem::remove(made);
        std::filesystem::remove(ChangePathExtension(made, ".qvg"));
    }
    auto scripted = [&] {
        if (script.Failures.empty())
            return true;
        std::fprintf(stderr, "qiva_feel_bench: the steps did not run as scripted\n");
        for (const std::string& f : script.Failures)
            std::fprintf(stderr, "  %s\n", f.c_str());
        return false;
    };
    if (!scripted())
        return leave(1);
    const int count = main.ListBox.Count();
    std::printf("# %s: %d entries; %d runs of each step\n", catalog.c_str(), count, repeat);
    if (count < 10) {
        std::fprintf(stderr, "qiva_feel_bench: the catalog holds too few entries\n");
        return leave(1);
    }
    QScrollBar* bar = view->verticalScrollBar();
    const double laidOut =
        bench.Time([] {}, [&] { return bar->maximum() >= count - view->height(); });
    bench.Record("laid out", laidOut);
    view->setFocus();

    for (int run = 0; run < repeat; ++run) {
        main.ListBox.SetItemIndex(-1);
        bench.Record("Down from none", bench.Time([&] { bench.Key(Qt::Key_Down); },
                                                  [&] { return bench.RowShown(0); }));
        bench.Record("End", bench.Time([&] { bench.Key(Qt::Key_End); },
                                       [&] { return bench.RowShown(main.ListBox.Count() - 1); }));
        bench.Record("Home", bench.Time([&] { bench.Key(Qt::Key_Home); },
                                        [&] { return bench.RowShown(0); }));
        bench.Record("PageDown", bench.Time([&] { bench.Key(Qt::Key_PageDown); },
                                            [&] { return main.ListBox.ItemIndex() > 1; }));
        const int middle = bar->maximum() / 2;
        bench.Record("scroll bar to middle", bench.Time([&] { bar->setValue(middle); },
                                                        [&] { return bar->value() == middle; }));
        const int before = bar->value();
        bench.Record("wheel", bench.Time(
                                  [&] {
                                      const QPoint at = view->viewport()->rect().center();
                                      QWheelEvent wheel(at, view->viewport()->mapToGlobal(at),
                                                        QPoint(), QPoint(0, -120), Qt::NoButton,
                                                        Qt::NoModifier, Qt::NoScrollPhase, false);
                                      QApplication::sendEvent(view->viewport(), &wheel);
                                  },
                                  [&] { return bar->value() > before; }));

        bench.Record("type, no row matches",
                     bench.Time([&] { QTest::keyClick(view, '~'); }, [&] { return true; }));
        // An entry whose name sorts in the middle of the catalog.
        const std::string name = "MID" + std::to_string(run);
        script.Modal([&](TForm&) {
            DlgAdd->TxtFnm.SetText(name);
            DlgAdd->TxtDsc.SetText("added by the benchmark");
            return int(mrOk);
        });
        int added = -1;
        bench.Record("Add", bench.Time([&] { main.MnuEditAdd.Click(); },
                                       [&] {
                                           added = main.ListBox.ItemIndex();
                                           return added >= 0 && bench.RowShown(added) &&
                                                  LineFnm(main.ListBox.Items(added)) == name;
                                       }));
        script.Modal(mrOk);
        const int rows = main.ListBox.Count();
        bench.Record("Delete", bench.Time([&] { main.MnuEditDelete.Click(); },
                                          [&] { return main.ListBox.Count() == rows - 1; }));
    }
    if (!scripted())
        return leave(1);
    if (!script.Done()) {
        std::fprintf(stderr, "qiva_feel_bench: steps were left unused\n");
        return leave(1);
    }
    // The longest wait of an event posted while the command ran, and when it was posted;
    // of one posted once its progress showed; of one posted after it until the program was
    // idle, and how long that took.
    std::printf("# %s memory before each command\n", cold ? "cold" : "warm");
    std::printf("%-22s %10s %14s %10s %14s %14s %10s\n", "command", "ms", "event_wait_ms", "at_ms",
                "shown_wait_ms", "wait_after_ms", "idle_ms");
    for (const auto& [name, f] : commands)
        std::printf("%-22s %10.1f %14.1f %10.1f %14.1f %14.1f %10.1f\n", name.c_str(), f.ms,
                    f.whole, f.at, f.shown, f.after, f.idle);
    bench.Print();
    return leave(0);
}
