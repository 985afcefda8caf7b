// SPDX-License-Identifier: GPL-3.0-or-later
// Selected rows as a copy takes them to the clipboard: the lines as shown, and CSV records
// of their fields under a heading, both UTF-8.
#pragma once

#include "platform/base/StringList.h"

#include <string>
#include <utility>
#include <vector>

namespace qiva {

struct TRowsCopy {
    std::string Text; // each line without its trailing blanks, then LF
    std::string Csv;  // "Name,Group,Description", then one record per line
};

// runs: [first, last] of rows, ascending.
TRowsCopy CopyOfRows(const platform::TSortedLines& lines,
                     const std::vector<std::pair<int, int>>& runs);

} // namespace qiva
