// SPDX-License-Identifier: GPL-3.0-or-later
// Small questions to the file system, on paths in its own bytes.
#pragma once

#include <string>

namespace platform {

bool FileExists(const std::string& path);
// Whether the file is a regular one that can be opened for reading now.
bool CanReadFile(const std::string& path);
// The path itself when it exists; otherwise the file in the same folder whose name equals it
// with ASCII letter case ignored: the only one, or of several the only one whose extension
// is spelled preferredExtension (dot included); otherwise the path itself. Catalogs copied
// from the original platform carry upper-case names that a case-sensitive system would miss.
std::string ExistingPathIgnoringCase(const std::string& path,
                                     const std::string& preferredExtension = {});

} // namespace platform
