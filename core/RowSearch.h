// SPDX-License-Identifier: GPL-3.0-or-later
// The test the find commands make on a row, and the search for the first row that passes it.
#pragma once

#include "platform/base/StringList.h"

#include <cstdint>
#include <string>

namespace qiva {

using platform::TSortedLines;

// The field of a row: LineFnm, LineGrp or LineDsc, in the current kind and order.
enum class TFindField : std::uint8_t { fdName, fdGroup, fdText };

// How the field meets the key: it begins with it (StrFind gives 1), contains it (StrFind
// gives other than 0), or does not sort before it (ordinal comparison).
enum class TFindTest : std::uint8_t { ftBegins, ftContains, ftNotBefore };

struct TRowSearch {
    TFindField Field;
    TFindTest Test;
    bool UpField; // StrUp on the field first
    bool UpKey;   // StrUp on the key first
    std::string Key;
};

// The first row from start on whose field meets the key, -1 when none does: the answer of the
// row-by-row loop through the field and text routines, found on several cores with the
// fields read where they stand.
int FindRow(const TSortedLines& lines, int start, const TRowSearch& search);

} // namespace qiva
