// SPDX-License-Identifier: GPL-3.0-or-later
// Beyond the design: the filter bar above the list, and the count it puts in the status bar.
#pragma once

#include "app/QivaMain.h"
#include "core/RowFilter.h"
#include "platform/ui/Forms.h"

namespace qiva {

class TMainFilter {
public:
    explicit TMainFilter(TMainWnd& main);

    platform::TPanel Bar;
    platform::TLabel LblText{&Bar};
    platform::TEdit TxtFilter{&Bar};
    platform::TComboBox CmbGroup{&Bar, platform::TComboStyle::csDropDownList};
    // "1,234 of 10,000,000 entries", shown while the filter is on.
    platform::TLabel StatusCount;
    // What the list was last filtered by.
    TRowFilterKey Key;
    // The layout of the lines it looked at.
    TLayout FilteredIn;
    // The groups the drop-down offers after its first two items.
    std::vector<std::string> Groups;
};

} // namespace qiva
