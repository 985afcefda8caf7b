// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: title and help file, every form created once in a fixed order, then
// the message loop until the main window closes. A catalog named on the command line is
// opened in place of the last one.
#include "app/AllForms.h"
#include "app/CommandLine.h"
#include "core/BuildInfo.h"
#include "platform/ui/Application.h"

#include <iostream>

using namespace qiva;
using namespace platform;

int main(int argc, char** argv) {
    using TAction = TCommandLine::TAction;
    // Answered before Qt starts, so they need no display.
    const TCommandLine line = ParseCommandLine(ArgumentsOf(argc, argv));
    if (line.Action != TAction::Run)
        return AnswerCommandLine(line, std::cout, std::cerr);

    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    Application.DataFolder = DataFolderFromProgram;
    Application.DesktopFileName = DesktopFileId;
    Application.Initialize(argc, argv);
    SetStartupCatalog(line.Catalog);
    CreateAllForms();
    Application.Run();
    return 0;
}
