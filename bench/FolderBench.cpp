// SPDX-License-Identifier: GPL-3.0-or-later
// Times Tools, Add from folder on a folder of many files, as a user meets it: from choosing
// the folder to the dialog shown with every file listed, marked and flagged; then OK adding
// them all. The catalog holds as many entries already, half of them the folder's names.
// Then Tools, Compare with folder against a catalog of ten times as many entries, half the
// folder's names among them: from choosing the folder to the dialog shown with both tabs.
//
//   qiva_folder_bench [--files 100000] [--repeat 3] [--kind dos|long]
//
// The folder lives in a temporary folder that is removed at the end.
#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "bench/BenchWindow.h"
#include "core/FolderFiles.h"
#include "dialogs/QivaCmpF.h"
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
#include <string>

using namespace qiva;
using namespace platform;
using testkit::TScript;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a folder of empty files, then drives the real main window through a scripted user and
// prints the shortest time of each phase over the rounds. Each round starts a new catalog, fills
// it, times the bare folder listing, and then times the menu command, which is split where the
// dialog's callback runs. The script's answers have to be queued before the click that uses them,
// because that click returns only after the dialog is done.
double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// For i = 42 this gives f000042.txt, or Report 000042 of the year.txt for long names.
std::string FileName(int i, bool dos) {
    char name[64];
    if (dos)
        std::snprintf(name, sizeof name, "f%06d.txt", i);
    else
        std::snprintf(name, sizeof name, "Report %06d of the year.txt", i);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    int files = 100000;
    int repeat = 3;
    bool dos = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--files" && i + 1 < argc)
            files = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--kind" && i + 1 < argc)
            dos = std::string(argv[++i]) != "long";
        else {
            std::fprintf(stderr, "usage: qiva_folder_bench [--files N] [--repeat R] "
                                 "[--kind dos|long]\n");
            return 2;
        }
    }
    char pattern[] = "/tmp/qiva-folder-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("qiva_folder_bench: mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    for (int i = 0; i < files; ++i) {
        const int fd = ::open((dir + "/" + FileName(i, dos)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("qiva_folder_bench: creating a file");
            return 1;
        }
        ::close(fd);
    }

    bench::TBenchWindow window(argc, argv);
    TScript& script = window.Script;
    TMainWnd& main = window.Main();

    double bestList = 1e9, bestShown = 1e9, bestAdd = 1e9;
    for (int round = 0; round < repeat; ++round) {
        (dos ? main.MnuFileNewDos : main.MnuFileNewLng).Click();
        // Half the folder's names in the catalog already, and as many other entries.
        main.ListBox.AddBulk([&](const std::function<void(std::string_view)>& add) {
            for (int i = 0; i < files; i += 2)
                add(MakeLine(dos ? "F" + FileName(i, dos).substr(1, 6) : FileName(i, dos), "",
                             "already"));
            for (int i = 0; i < files / 2; ++i)
                add(MakeLine("OTHER" + std::to_string(i), "", ""));
        });
        const Clock::time_point listStart = Clock::now();
        const std::size_t listed = ListFolderFiles(dir).size();
        bestList = std::min(bestList, Seconds(listStart, Clock::now()));

        Clock::time_point shown;
        script.Folder(dir);
        script.Modal([&](TForm&) {
            shown = Clock::now();
            DlgAddFiles->BtnCheckAll.Click();
            return int(mrOk);
        });
        script.Box(mrOk);
        const Clock::time_point start = Clock::now();
        main.MnuToolsAddFolder.Click();
        const Clock::time_point done = Clock::now();
        bestShown = std::min(bestShown, Seconds(start, shown));
        bestAdd = std::min(bestAdd, Seconds(shown, done));
        if (!script.Failures.empty() || listed != std::size_t(files)) {
            std::fprintf(stderr, "qiva_folder_bench: the command did not run as expected\n");
            return 1;
        }
        main.Modified = false;
    }
    double bestCompare = 1e9;
    const int entries = files * 10;
    (dos ? main.MnuFileNewDos : main.MnuFileNewLng).Click();
    main.ListBox.AddBulk([&](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < files; i += 2)
            add(MakeLine(dos ? "F" + FileName(i, dos).substr(1, 6) : FileName(i, dos), "", "d"));
        for (int i = 0; i < entries - (files + 1) / 2; ++i)
            add(MakeLine("OTHER" + std::to_string(i), "", ""));
    });
    for (int round = 0; round < repeat; ++round) {
        Clock::time_point shown;
        script.Folder(dir);
        script.Modal([&](TForm&) {
            shown = Clock::now();
            return int(mrCancel);
        });
        const Clock::time_point start = Clock::now();
        main.MnuToolsCompare.Click();
        bestCompare = std::min(bestCompare, Seconds(start, shown));
        if (!script.Failures.empty() || DlgCompare->Unlisted.RowCount() != files / 2) {
            std::fprintf(stderr, "qiva_folder_bench: the comparison did not run as expected\n");
            return 1;
        }
    }
    main.Modified = false;
    std::printf("%-28s %8s %10s\n", "operation", "files", "seconds");
    std::printf("%-28s %8d %10.3f\n", "list the folder", files, bestList);
    std::printf("%-28s %8d %10.3f\n", "choose folder to dialog", files, bestShown);
    std::printf("%-28s %8d %10.3f\n", "OK to all added", files, bestAdd);
    std::printf("%-28s %8d %10.3f   (against %d entries)\n", "compare, folder to dialog", files,
                bestCompare, main.ListBox.Count());
    Application.DestroyForms();
    ForgetAllForms();
    std::filesystem::remove_all(dir);
    return 0;
}
