// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's scratch list, FnmList, is empty between commands.
#pragma once

#include "platform/base/StringList.h"

namespace qiva {

// Empties the scratch list when a command leaves, on every path.
struct EmptyAfter {
    platform::TStringList& list;
    ~EmptyAfter() { list.Clear(); }
};

} // namespace qiva
