// SPDX-License-Identifier: GPL-3.0-or-later
// Times what a person does in a large catalog once it shows, in the shown window: keys and
// the wheel on the list, the scroll bar dragged, and an entry added and deleted through
// their menu items with a scripted user. Each step is timed from the input until the list
// has painted what it leads to (the selected row, or the rows at the scroll bar's place).
//
//   qiva_feel_bench <catalog> [--repeat R]
//
// One line per step: its name, min, median and max in milliseconds of R runs (5 by
// default). "laid out" is the time from the catalog showing until the list can scroll to
// its last row.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "dialogs/QivaEAdd.h"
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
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
        std::fprintf(stderr, "usage: qiva_feel_bench <catalog> [--repeat R]\n");
        return 2;
    }
    const std::string catalog = argv[1];
    int repeat = 5;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    testkit::THelpRecorder help;
    Application.Initialize(argc, argv);
    TScript script;
    CreateAllForms();
    TMainWnd& main = *MainWnd;
    main.Show();
    main.SetBounds(0, 0, 1000, 700);
    Application.ProcessMessages();

    auto* view = testkit::WidgetOf<QListView>(main, main.ListBox);
    if (!view) {
        std::fprintf(stderr, "qiva_feel_bench: the list is not found\n");
        return 1;
    }
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    Bench bench(view, &watch);

    script.File(catalog);
    main.MnuFileOpen.Click();
    const int count = main.ListBox.Count();
    std::printf("# %s: %d entries; %d runs of each step\n", catalog.c_str(), count, repeat);
    if (count < 10) {
        std::fprintf(stderr, "qiva_feel_bench: the catalog holds too few entries\n");
        return 1;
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
    if (!script.Failures.empty() || !script.Done()) {
        std::fprintf(stderr, "qiva_feel_bench: the steps did not run as scripted\n");
        for (const std::string& f : script.Failures)
            std::fprintf(stderr, "  %s\n", f.c_str());
        return 1;
    }
    bench.Print();
    main.Modified = false;
    main.MnuFileNewDos.Click();
    Application.DestroyForms();
    ForgetAllForms();
    return 0;
}
