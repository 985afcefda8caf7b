// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader tells of the main window beyond its controls' own texts: the list and
// the header by the names the help gives them, and each row's fields by the header's titles,
// in the order the list shows them.
#include "app/QivaMain.h"

namespace qiva {

void TMainWnd::NameForScreenReaders() {
    ListBox.SetAccessibleName("List of entries");
    Header.SetAccessibleName("Column header");
    ListBox.SetRowText([this](const std::string& line) {
        // The layout in force is the one the list's lines are in.
        const std::string fnm = "Filename: " + LineFnm(line);
        const std::string grp = "Group: " + LineGrp(line);
        const std::string dsc = "Description: " + LineDsc(line);
        return Settings.ByGroup ? grp + ", " + fnm + ", " + dsc : fnm + ", " + grp + ", " + dsc;
    });
}

} // namespace qiva
