// SPDX-License-Identifier: GPL-3.0-or-later
// Times Undo and Redo against the steps they take back, through the menu items, in the
// window offscreen: Delete of many selected entries of a large catalog, and Add from folder
// of many files. Each time is the best of the rounds; the memory is what the history holds.
//
//   qiva_history_bench [--entries 10000000] [--delete 1000000] [--files 100000] [--repeat 3]
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "bench/BenchWindow.h"
#include "dialogs/QivaFAdd.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"

#include <QApplication>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace qiva;
using namespace platform;
using testkit::TScript;
using Clock = std::chrono::steady_clock;

namespace {

// Takes the wall time of one call on the steady clock, so a change of the system time during a
// long run can't distort it. Only work done before run returns is counted.
double Time(const std::function<void()>& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct TBest {
    // The times start far above any real one, so the first round's std::min always replaces them.
    double step = 1e9, undo = 1e9, redo = 1e9;
    std::size_t memory = 0;
    void Print(const char* what, int count) const {
        std::printf("%-34s %9d %9.3f %9.3f %9.3f %10.1f\n", what, count, step, undo, redo,
                    double(memory) / 1e6);
    }
};

} // namespace

int main(int argc, char** argv) {
    int entries = 10000000, deleted = 1000000, files = 100000, repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Maps each option to the int it sets; an unknown name gives null. Both that and an option
        // standing last without its value end in the usage text.
        int* value = arg == "--entries"  ? &entries
                     : arg == "--delete" ? &deleted
                     : arg == "--files"  ? &files
                     : arg == "--repeat" ? &repeat
                                         : nullptr;
        if (!value || i + 1 >= argc) {
            std::fprintf(stderr, "usage: qiva_history_bench [--entries N] [--delete N] "
                                 "[--files N] [--repeat R]\n");
            return 2;
        }
        *value = std::max(1, std::atoi(argv[++i]));
    }
    // Keeps the block inside the catalog: with --entries 100 and the default --delete, deleted
    // becomes 100 and first below becomes 0.
    deleted = std::min(deleted, entries);

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qiva-history-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("qiva_history_bench: mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%06d.txt", i);
        const int fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("qiva_history_bench: creating a file");
            return 1;
        }
        ::close(fd);
    }

    bench::TBenchWindow window(argc, argv);
    TScript& script = window.Script;
    TMainWnd& main = window.Main();

    TBest del, folder;
    for (int round = 0; round < repeat; ++round) {
        main.MnuFileNewDos.Click();
        main.ListBox.AddBulk([&](const std::function<void(std::string_view)>& add) {
            char name[16];
            for (int i = 0; i < entries; ++i) {
                // Multiplying by an odd constant modulo 2^32 maps different i to different values,
                // so no two names are equal, and they come in scattered order: i = 1 gives
                // 9E3779B1, i = 2 gives 3C6EF362. Eight hex digits just fill a DOS name.
                std::snprintf(name, sizeof name, "%08X", unsigned(i) * 2654435761u);
                add(MakeLine(name, i % 7 ? "DOCS" : "", "a description of an ordinary length"));
            }
        });
        // A block of rows in the middle, as Shift+click selects them.
        std::vector<int> rows(std::size_t(deleted), 0);
        // Leaves equally many rows on both sides, give or take one: with the defaults first is
        // 4500000 and the block ends at row 5499999.
        const int first = (entries - deleted) / 2;
        for (int i = 0; i < deleted; ++i)
            rows[std::size_t(i)] = first + i;
        main.ListBox.SelectRows(rows);
        // The answer has to be queued before the click, because the box comes up while Click is
        // still running.
        script.Box(mrOk);
        del.step = std::min(del.step, Time([&] { main.MnuEditDelete.Click(); }));
        // Read before Undo, while the history holds the deletion just made. Unlike the times, this
        // is simply overwritten, so the last round's figure is the one printed.
        del.memory = main.History.MemoryUsed();
        del.undo = std::min(del.undo, Time([&] { main.MnuEditUndo.Click(); }));
        del.redo = std::min(del.redo, Time([&] { main.MnuEditRedo.Click(); }));
        // Redo has to end where Delete did, at 9000000 rows with the defaults. The check stands
        // after the timed calls so that it adds nothing to them.
        if (main.ListBox.Count() != entries - deleted || !script.Failures.empty()) {
            std::fprintf(stderr, "qiva_history_bench: Delete did not run as expected\n");
            return 1;
        }

        // The changes are to be thrown away, and no answer is scripted for a question about them.
        main.Modified = false;
        main.MnuFileNewDos.Click();
        // These rows are in the list beforehand under names unlike those of the files, so the new
        // entries join a filled catalog.
        main.ListBox.AddBulk([&](const std::function<void(std::string_view)>& add) {
            for (int i = 0; i < files; ++i)
                add(MakeLine("OTHER" + std::to_string(i), "", ""));
        });
        script.Folder(dir);
        // From OK in the dialog until the files are in: the step itself.
        Clock::time_point ok;
        // Runs inside the Click below, while the dialog is open. Taking the time as its last act
        // leaves out the reading of the folder and the checking of the files, which is why Time
        // can't be used for this step.
        script.Modal([&ok](TForm&) {
            DlgAddFiles->BtnCheckAll.Click();
            ok = Clock::now();
            return int(mrOk);
        });
        script.Box(mrOk);
        main.MnuToolsAddFolder.Click();
        folder.step =
            std::min(folder.step, std::chrono::duration<double>(Clock::now() - ok).count());
        folder.memory = main.History.MemoryUsed();
        folder.undo = std::min(folder.undo, Time([&] { main.MnuEditUndo.Click(); }));
        folder.redo = std::min(folder.redo, Time([&] { main.MnuEditRedo.Click(); }));
        // The files rows put in beforehand plus one for each file, 200000 with the defaults, must
        // be there again after Redo.
        if (main.ListBox.Count() != 2 * files || !script.Failures.empty()) {
            std::fprintf(stderr, "qiva_history_bench: Add from folder did not run as expected\n");
            return 1;
        }
        main.Modified = false;
    }
    std::printf("%-34s %9s %9s %9s %9s %10s\n", "step", "rows", "step s", "undo s", "redo s",
                "history MB");
    del.Print(("Delete of selected, of " + std::to_string(entries)).c_str(), deleted);
    folder.Print("Add from folder, OK to added", files);
    Application.DestroyForms();
    ForgetAllForms();
    std::filesystem::remove_all(dir);
    return 0;
}
