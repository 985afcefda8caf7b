// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog as CSV for spreadsheets (RFC 4180): UTF-8 with a byte order mark, by which
// spreadsheets tell UTF-8 from their local code page; a heading record, then one record per
// entry: name, group, description, each without its outer blanks.
#pragma once

#include "platform/base/StringList.h"

#include <string>

namespace qiva {

// The file for the lines of the list, in the current layout, in their order: a field holding
// a comma, a double quote, CR or LF is quoted, its quotes doubled; CR LF ends each record.
// Replaces the file whole and atomically; throws EFCreateError or EWriteError.
void WriteCatalogCsv(const std::string& path, const platform::TSortedLines& lines);

} // namespace qiva
