// SPDX-License-Identifier: GPL-3.0-or-later
// Times the filter bar in the shown window (offscreen): each keystroke typed into its field,
// and each pick of its group drop-down, from the input until the list has painted the rows
// it leads to. The text typed is taken from a description in the middle of the catalog, a
// letter at a time, then taken back a letter at a time; then one group, "No group", and Esc.
// It also prints how many entries each step shows and the filter's room in bytes an entry.
//
//   qiva_filter_bench <catalog> [--repeat R] [--text TEXT]
//
// The steps run R times (5 by default): min, median and max in milliseconds.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "app/QivaMainFilter.h"
#include "bench/BenchWindow.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"
#include "tests/support/Widgets.h"
#include "text/QivaStr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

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

class PaintWatch : public QObject {
public:
    bool armed = false;
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && armed)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

struct Step {
    std::string name;
    std::vector<double> ms;
    int shown = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qiva_filter_bench <catalog> [--repeat R] [--text TEXT]\n");
        return 2;
    }
    const std::string catalog = argv[1];
    int repeat = 5;
    std::string text;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--text")
            text = argv[i + 1];
    }
    bench::TBenchWindow window(argc, argv);
    TScript& script = window.Script;
    TMainWnd& main = window.Main();
    main.SetBounds(0, 0, 1000, 700);
    Application.ProcessMessages();
    script.File(catalog);
    main.MnuFileOpen.Click();
    const int count = main.ListBox.Count();
    if (count < 10 || !script.Done()) {
        std::fprintf(stderr, "qiva_filter_bench: the catalog holds too few entries\n");
        return 1;
    }
    if (text.empty()) {
        // Four letters from the middle of a description: a word the catalog has.
        const std::string dsc = StrTrimTrail(LineDsc(main.ListBox.Items(count / 2)));
        text = dsc.substr(0, std::min<std::size_t>(4, dsc.size()));
    }
    main.MnuToolsFilter.Click();
    Application.ProcessMessages();
    auto* view = testkit::WidgetOf<QListView>(main, main.ListBox);
    auto* field = testkit::WidgetOf<QLineEdit>(main, main.Filter->TxtFilter);
    auto* groups = testkit::WidgetOf<QComboBox>(main, main.Filter->CmbGroup);
    if (!view || !field || !groups) {
        std::fprintf(stderr, "qiva_filter_bench: the list or the filter bar is not found\n");
        return 1;
    }
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    std::vector<Step> steps;
    std::size_t room = 0;
    const auto time = [&](const std::string& name, const std::function<void()>& input) {
        watch.seen = false;
        watch.armed = true;
        const auto start = Clock::now();
        input();
        while (!watch.seen) {
            view->viewport()->update();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        watch.armed = false;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        auto it =
            std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.name == name; });
        if (it == steps.end())
            it = steps.insert(steps.end(), Step{name, {}, 0});
        it->ms.push_back(ms);
        it->shown = main.ListBox.ShownCount();
        room = std::max(room, main.ListBox.ShownRows().capacity() * sizeof(std::uint32_t));
    };
    std::printf("# %s: %d entries; typing \"%s\"; %d runs of each step\n", catalog.c_str(), count,
                text.c_str(), repeat);
    for (int run = 0; run < repeat; ++run) {
        for (std::size_t i = 0; i < text.size(); ++i)
            time("type \"" + text.substr(0, i + 1) + "\"",
                 [&] { QTest::keyClick(field, text[i]); });
        for (std::size_t i = text.size(); i > 1; --i)
            time("back to \"" + text.substr(0, i - 1) + "\"",
                 [&] { QTest::keyClick(field, Qt::Key_Backspace); });
        QTest::keyClick(field, Qt::Key_Backspace);
        Application.ProcessMessages();
        if (groups->count() > 2)
            time("group " + groups->itemText(2).toStdString(), [&] {
                groups->setCurrentIndex(2);
                emit groups->activated(2);
            });
        time("No group", [&] {
            groups->setCurrentIndex(1);
            emit groups->activated(1);
        });
        time("Esc", [&] { QTest::keyClick(field, Qt::Key_Escape); });
        field->setFocus();
    }
    // The scan alone, without the list.
    for (const char* key : {"O", "Old", "zzzz"}) {
        std::vector<std::uint32_t> rows;
        const TRowFilterKey k{key, true, TGroupPick::gpAll, ""};
        double best = 1e9;
        for (int run = 0; run < repeat; ++run) {
            const auto start = Clock::now();
            FilterRows(main.ListBox.Lines(), k, rows);
            best = std::min(
                best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("scan \"%s\": %.1f ms, %zu rows\n", key, best, rows.size());
    }
    std::printf("%-28s %10s %10s %10s %12s\n", "step", "min_ms", "median_ms", "max_ms", "shown");
    for (const Step& s : steps)
        std::printf("%-28s %10.1f %10.1f %10.1f %12d\n", s.name.c_str(),
                    *std::min_element(s.ms.begin(), s.ms.end()), Median(s.ms),
                    *std::max_element(s.ms.begin(), s.ms.end()), s.shown);
    std::printf("filter room at most: %.2f bytes an entry\n", double(room) / count);
    main.Modified = false;
    main.MnuFileNewDos.Click();
    Application.DestroyForms();
    ForgetAllForms();
    return 0;
}
