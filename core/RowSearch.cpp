// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowSearch.h"

#include "core/QivaGlob.h"
#include "core/RowMatcher.h"
#include "text/QivaStr.h"

namespace qiva {

// Turns the search into one matcher up front, then lets the lines run it from start on.
int FindRow(const TSortedLines& lines, int start, const TRowSearch& search) {
    const TRowMatcher matcher(search);
    return lines.FindFrom(start, matcher);
}

} // namespace qiva
