// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a file the program ships, in the folders where a build, a portable copy or an
// installation keep it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The path of `name` in the first of `folders` that holds it as a regular file; in the first
// folder when none does, so that what fails later names the first place looked in.
std::string FindDataFile(const std::vector<std::string>& folders, const std::string& name);

} // namespace platform
