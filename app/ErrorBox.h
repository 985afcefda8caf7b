// SPDX-License-Identifier: GPL-3.0-or-later
// The error boxes of the window's own checks and of the settings file, titled "Error". Errors
// of the commands' files are the dispatch point's.
#pragma once

#include <string>

namespace qiva {

// When the condition holds, an error box with ProgName(), ": " and the text. Returns the
// condition, so a caller can test and report in one step.
bool ShowErrorIf(bool condition, const std::string& text);

// A file error caught where the work goes on after it (the settings written at closing):
// its message, which names the file, in the same box.
void ShowFileError(const std::string& message);

} // namespace qiva
