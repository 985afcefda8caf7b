// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window as a benchmark drives it: offscreen, every form made as the program
// makes them, the help calls recorded (no help window opens) and a scripted user in place.
#pragma once

#include "app/AllForms.h"
#include "app/QivaMain.h"
#include "platform/ui/Application.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"

#include <QApplication>

#include <cstdlib>

namespace qiva::bench {

class TBenchWindow {
public:
    TBenchWindow(int& argc, char** argv) : app_(Offscreen(argc), argv) {
        platform::Application.Title = "Scrivello";
        platform::Application.HelpFile = "QIVA.HLP";
        platform::Application.Initialize(argc, argv);
        CreateAllForms();
        MainWnd->Show();
    }
    TBenchWindow(const TBenchWindow&) = delete;
    TBenchWindow& operator=(const TBenchWindow&) = delete;

    TMainWnd& Main() { return *MainWnd; }
    testkit::TScript Script;

private:
    // Set before the application object reads it.
    static int& Offscreen(int& argc) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return argc;
    }

    // Ours, as in the GUI tests, so it is gone before the statics it needs at exit.
    QApplication app_;
    testkit::THelpRecorder help_;
};

} // namespace qiva::bench
