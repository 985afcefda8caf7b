// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: title and help file, every form created once in a fixed order, then
// the message loop until the main window closes. A catalog named on the command line is
// opened in place of the last one.
#include "app/AllForms.h"
#include "app/CommandLine.h"
#include "app/QivaMain.h"
#include "core/BuildInfo.h"
#include "platform/base/EarlyLines.h"
#include "platform/ui/Application.h"

#include <filesystem>
#include <iostream>
#include <system_error>

using namespace qiva;
using namespace platform;

int main(int argc, char** argv) {
    using TAction = TCommandLine::TAction;
    // Answered before Qt starts, so they need no display.
    const TCommandLine line = ParseCommandLine(ArgumentsOf(argc, argv));
    if (line.Action != TAction::Run)
        return AnswerCommandLine(line, std::cout, std::cerr);

    // The catalog is read and sorted on a thread of its own while Qt starts and the window
    // is made; the reading proper takes the lines if the file is still the one read.
    SetStartupCatalog(line.Catalog);
    std::error_code noProgram;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", noProgram);
    if (!noProgram)
        platform::StartEarlyLines(CatalogReadFirst(program.string()));

    Application.Title = "Scrivello";
    Application.HelpFile = "QIVA.HLP";
    Application.DataFolder = DataFolderFromProgram;
    Application.DesktopFileName = DesktopFileId;
    Application.Initialize(argc, argv);
    CreateAllForms();
    // The main window's creation left the catalog read ahead to be taken here, after the
    // other forms: its error box, if any, still comes before the window shows.
    Application.Dispatch([] { MainWnd->LoadPendingCatalog(); });
    platform::DropEarlyLines();
    Application.Run();
    return 0;
}
