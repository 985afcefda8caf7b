// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard, written as a copy from a list puts rows there: as plain text and as
// CSV, both UTF-8, so an editor takes the lines and a spreadsheet the fields.
#pragma once

#include <string>

namespace platform {

void SetClipboardTextAndCsv(const std::string& text, const std::string& csv);
// What is there, for tests: the text, and the CSV (empty when there is none).
std::string ClipboardText();
std::string ClipboardCsv();

} // namespace platform
