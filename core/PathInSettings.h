// SPDX-License-Identifier: GPL-3.0-or-later
// A path as the settings file holds it. A key's value is one line with its blanks trimmed,
// so a path with a line break or blanks at its ends is written in double quotes with
// backslash escapes (\\ \" \r \n \t); every other path, as all the original files hold,
// stands as it is.
#pragma once

#include <string>

namespace qiva {

std::string PathForSettings(const std::string& path);
std::string PathFromSettings(const std::string& value);

} // namespace qiva
