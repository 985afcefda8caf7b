// SPDX-License-Identifier: GPL-3.0-or-later
// Small questions to the file system, on paths in its own bytes.
#pragma once

#include <string>

namespace platform {

bool FileExists(const std::string& path);
// Whether the file is a regular one that can be opened for reading now.
bool CanReadFile(const std::string& path);
// Whether the file is a regular one that the user may write now.
bool CanWriteFile(const std::string& path);
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config, the home taken from $HOME or else the user database. Empty when there is none.
std::string UserConfigFolder();
// Makes the folder and every missing folder above it, each readable by the user alone, as
// a configuration or cache folder should be. A link to a folder counts as one. False when
// one could not be made or is no folder.
bool MakeFolders(const std::string& path);
// The path itself when it exists; otherwise the file in the same folder whose name equals it
// with ASCII letter case ignored: the only one, or of several the only one whose extension
// is spelled preferredExtension (dot included); otherwise the path itself. Catalogs copied
// from the original platform carry upper-case names that a case-sensitive system would miss.
std::string ExistingPathIgnoringCase(const std::string& path,
                                     const std::string& preferredExtension = {});
// Closes the descriptor on a thread of its own, or here when no thread can be had: the last
// close of a large file whose name is gone frees its blocks, which can take a good part of a
// second. Every descriptor the program may hold on such a file is closed this way.
void CloseAside(int fd);

} // namespace platform
