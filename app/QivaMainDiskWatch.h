// SPDX-License-Identifier: GPL-3.0-or-later
// What the window knows of the catalog's files as it last read or wrote them, so that
// another program's or another window's writes are seen: at once while the catalog is open,
// and before a save would write over them.
#pragma once

#include "platform/base/FileStamp.h"
#include "platform/base/OpenLock.h"
#include "platform/ui/FileWatch.h"

#include <string>

namespace qiva {

struct TCatalogOnDisk {
    explicit TCatalogOnDisk(std::function<void()> changed) : Watch(std::move(changed)) {}

    // Empty while no file of the catalog was read or written: nothing to compare with.
    std::string Path;
    std::string GroupPath;
    platform::TFileStamp Catalog;
    platform::TFileStamp Groups;
    // The change the user was told of while there were unsaved changes: told once.
    bool Told = false;
    // The mark that the catalog is open here, which another window sees at its open.
    platform::TOpenLock Lock;
    // Set while the window reads its own catalog again: not a new open to tell of.
    bool Reloading = false;
    platform::TFileWatch Watch;
};

} // namespace qiva
