// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog that start-up will open, read and sorted on a thread of its own while the
// window is still being made. It is only a head start: a fault in it is left for the reading
// proper to meet and report in its turn, and its lines count only when that reading, having
// opened and rolled back the file, finds it as it was read.
#pragma once

#include "platform/base/FileStamp.h"
#include "platform/base/StringList.h"

#include <string>

namespace platform {

// Ends any reading ahead there is and starts one of path; none for an empty path.
void StartEarlyLines(const std::string& path);
// Whether a reading ahead of path is under way or done and not yet taken.
bool ReadingAhead(const std::string& path);
// Waits for the reading ahead and lets it go.
void DropEarlyLines();

// The file's lines into the empty list, as its AddBulk of ReadTextLines puts them, and what
// was read: those read ahead when they are of this file as it is now, otherwise read now.
// Either way the reading ahead is over.
TFileStamp ReadSortedLines(const std::string& path, TSortedLines& into);

} // namespace platform
