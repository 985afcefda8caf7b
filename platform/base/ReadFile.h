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
// gets what was read (the hash covers the whole file, also past where onPiece stopped). Throws EFOpenError when the
// file is missing, is no regular file, cannot be opened, is larger than limit, or needs a
// rollback that cannot be done; EReadError when reading fails.
void ReadRegularFile(const std::string& path,
                     const std::function<bool(const char*, std::size_t)>& onPiece,
                     TFileStamp* stamp = nullptr,
                     std::size_t limit = std::numeric_limits<std::size_t>::max());

// The whole file, by the same rules.
std::string ReadWholeFile(const std::string& path, TFileStamp* stamp = nullptr,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());

} // namespace platform
