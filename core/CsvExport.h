// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog as CSV for spreadsheets (RFC 4180): UTF-8 with a byte order mark, by which
// spreadsheets tell UTF-8 from their local code page; a heading record, then one record per
// entry: name, group, description, each without its outer blanks. Spreadsheets refuse a
// whole file for one control character or undefined byte in it, so those are written as
// what shows them: control characters as their pictures (U+2400 on, DEL as U+2421; a tab
// stays a tab), the five bytes Windows-1252 leaves undefined as U+FFFD.
#pragma once

#include "platform/base/StringList.h"

#include <string>
#include <string_view>
#include <vector>

namespace qiva {

// One record: a field holding a comma, a double quote, CR or LF is quoted, its quotes
// doubled; CR LF ends the record. Fields are UTF-8.
std::string CsvRecord(const std::vector<std::string>& fields);

// A field's Windows-1252 text as the file holds it, in UTF-8; replaced counts the
// characters written as pictures or U+FFFD.
std::string CsvText(std::string_view win1252, int& replaced);

// The file for the lines of the list, in the current layout, in their order. Replaces the
// file whole and atomically; throws EFCreateError or EWriteError. Returns the characters
// written as pictures or U+FFFD.
int WriteCatalogCsv(const std::string& path, const platform::TSortedLines& lines);

} // namespace qiva
