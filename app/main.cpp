// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: title and help file, every form created once in a fixed order, then
// the message loop until the main window closes. No command-line arguments are read.
#include "app/AllForms.h"
#include "platform/ui/Application.h"

using namespace qiva;
using namespace platform;

int main(int argc, char** argv) {
    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    Application.Initialize(argc, argv);
    CreateAllForms();
    Application.Run();
    return 0;
}
