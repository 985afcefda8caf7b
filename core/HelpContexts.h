// SPDX-License-Identifier: GPL-3.0-or-later
// The topics of the help file QIVA.HLP by context number: what the program asks the help
// engine for, and so what the help file must hold.
#pragma once

namespace qiva {

enum THelpContext : int {
    hcGeneral = 20,
    hcMainData = 30,
    // The Help menu's Group datafile and the group list dialog.
    hcGroupData = 40,
    // F1 on a highlighted item of each main menu.
    hcFileMenu = 41,
    hcEditMenu = 42,
    hcSearchMenu = 43,
    hcOptionsMenu = 44,
    hcHelpMenu = 45,
    // The Tools menu, which the design does not have: a number of its own, apart from the
    // design's and from the help file's other topics.
    hcToolsMenu = 60,
    // Undo and Redo, and the commands on many selected entries.
    hcUndo = 61,
    hcSelection = 62,
    // The filter bar.
    hcFilter = 63,
    // Compare with folder.
    hcCompare = 64,
};

} // namespace qiva
