// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the files the program keeps (catalogs, group lists, settings, folder
// description files, the help file). Only a regular file is read: a FIFO would block and a
// device never end. An in-place save of the file that was cut short is rolled back first,
// from a backup the user's own save made of this very file, and the leftover temporaries
// of the user's killed saves of it are removed; nothing another user left is taken or
// removed.
#pragma once

#include "platform/base/FileStamp.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace platform {

// Hands the bytes to onPiece in the order of the file, in pieces of up to a megabyte, and
// reports the progress; onPiece returns false when it wants no more. stamp, when given,
// gets what was read (the hash covers the whole file, also past where onPiece stopped). Throws
// EFOpenError when the file is missing, is no regular file, cannot be opened, is larger than limit,
// or needs a rollback that cannot be done; EReadError when reading fails. ahead is what a reading
// ahead (below) found: when the file, once open and rolled back, still has that identity, size and
// times, nothing is read, stamp gets ahead and the result is false. True when the bytes were handed
// on.
bool ReadRegularFile(const std::string& path,
                     const std::function<bool(const char*, std::size_t)>& onPiece,
                     TFileStamp* stamp = nullptr,
                     std::size_t limit = std::numeric_limits<std::size_t>::max(),
                     const TFileStamp* ahead = nullptr);

// The file as it stands, neither rolled back nor tidied: for a reading ahead of time, whose
// bytes count only once ReadRegularFile has opened the file and found it the same.
void ReadFileAhead(const std::string& path,
                   const std::function<bool(const char*, std::size_t)>& onPiece, TFileStamp& stamp);

// The whole file, by the same rules.
std::string ReadWholeFile(const std::string& path, TFileStamp* stamp = nullptr,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());

} // namespace platform
