// SPDX-License-Identifier: GPL-3.0-or-later
// The filter bar's test: the entries whose name, group or description contains a text,
// with the letter-case rule of Find text, within one group or none, as a list of the
// entries' indices over the one sorted list.
#pragma once

#include "core/RowSearch.h"
#include "platform/base/StringList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qiva {

enum class TGroupPick : std::uint8_t { gpAll, gpNone, gpOne };

struct TRowFilterKey {
    // Trailing blanks count for nothing, as in Find text.
    std::string Text;
    bool IgnoreCase = true;
    TGroupPick Groups = TGroupPick::gpAll;
    std::string Group; // for gpOne; letter case ignored, as group names compare
};

// False when the key lets every entry through.
bool FilterIsOn(const TRowFilterKey& key);

// The find's search the filter makes of key's text for one field, with Find text's rules.
TRowSearch FilterSearch(TFindField field, const TRowFilterKey& key);

// The indices of the lines the key lets through (its text in the name, group or
// description, within its group), ascending, found on all cores. rows keeps
// its room between calls: never more than one index a line.
void FilterRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows);

// Keeps of rows (ascending) the entries that FilterRows would give: as FilterRows, looking
// at those lines alone.
void NarrowRows(const TSortedLines& lines, const TRowFilterKey& key,
                std::vector<std::uint32_t>& rows);

// True when every entry that key lets through, narrower passes too: narrower's text holds
// key's, within the same group or where key takes any. The shown entries then hold all that
// narrower can show.
bool Narrows(const TRowFilterKey& narrower, const TRowFilterKey& key);

// Of the entries in rows (ascending), the first from start on that the search accepts; -1
// when none does.
int FindRowAmong(const TSortedLines& lines, const std::vector<std::uint32_t>& rows, int start,
                 const TRowSearch& search);

} // namespace qiva
