// SPDX-License-Identifier: GPL-3.0-or-later
// Text files of single-byte lines.
//
// Reading: CR LF, a lone LF and a lone CR each end a line; the first byte 26 (Ctrl+Z) ends
// the file; a line longer than 255 bytes is cut to its first 255. No line is too long to
// read, and any other byte, NUL included, is an ordinary character.
//
// Writing: every line followed by CR LF, bytes as they stand. The file is replaced whole
// and atomically: a failed write leaves the old file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t MaxLineLen = 255;

// Throws EFOpenError when the file cannot be opened, EReadError when reading fails.
void ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine);

// Throws EFCreateError when the file cannot be created or put in place, EWriteError when
// writing fails.
void WriteTextLines(const std::string& path, int count,
                    const std::function<std::string_view(int)>& line);

// Writes bytes to a temporary file beside path, flushes it and renames it over path,
// keeping the old file's permissions.
void ReplaceFileAtomically(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& write);

} // namespace platform
