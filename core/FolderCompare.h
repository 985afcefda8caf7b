// SPDX-License-Identifier: GPL-3.0-or-later
// Where a catalog and a folder have drifted apart: entries whose file is not in the folder,
// and files that no entry names, by the catalog kind's name rules.
#pragma once

#include "core/FolderFiles.h"
#include "platform/base/StringList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qiva {

struct TMissingEntry {
    int Row; // in the lines compared
    // In a long name catalog, the catalog name of a file whose name differs from the entry's
    // in letter case alone; empty when there is none.
    std::string CaseOnly;
};

struct TFolderComparison {
    std::vector<TMissingEntry> Missing; // rows ascending
    std::vector<std::size_t> Unlisted;  // indices into the files, ascending
};

// A file's name as the catalog would store it (Add from folder's rule) is the name compared:
// in a DOS name catalog the stored capitals against the file's name without its extension;
// in a long name catalog the file system's spelling exactly. A file that differs from an
// entry in letter case alone is told with that entry, not counted as unlisted.
TFolderComparison CompareWithFolder(const platform::TSortedLines& lines,
                                    const std::vector<TFolderFile>& files, std::uint8_t kind);

} // namespace qiva
