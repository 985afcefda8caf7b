// SPDX-License-Identifier: GPL-3.0-or-later
// Text files of single-byte lines.
//
// Reading: CR LF, a lone LF and a lone CR each end a line; the first byte 26 (Ctrl+Z) ends
// the file; a line longer than 255 bytes is cut to its first 255. No line is too long to
// read, and any other byte, NUL included, is an ordinary character.
//
// Only regular files are read or written. Writing: every line followed by CR LF, bytes as
// they stand, through the writer of SafeWrite.h.
#pragma once

#include "platform/base/SafeWrite.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t MaxLineLen = 255;

// Read by ReadRegularFile's rules (ReadFile.h). Throws EFOpenError when the file cannot be
// opened or is no regular file, EReadError when reading fails. Returns what was read.
TFileStamp ReadTextLines(const std::string& path,
                         const std::function<void(std::string_view)>& onLine);

// The reading rules over bytes that come in pieces, as a file's reads give them: a line end
// or a Ctrl+Z may fall on any seam between two pieces.
class TLineSplitter {
public:
    explicit TLineSplitter(std::function<void(std::string_view)> onLine);
    // False once a Ctrl+Z has ended the text; what follows is not wanted.
    bool Feed(const char* data, std::size_t size);
    // Gives the last line when no line end closed it.
    void Finish();

private:
    std::function<void(std::string_view)> onLine_;
    std::string line_;
    bool pending_ = false; // bytes seen since the last line end
    bool afterCR_ = false; // an LF right after CR belongs to the same line end
    bool ended_ = false;
};

// Throws EFCreateError when the file cannot be created or put in place, EWriteError when
// writing fails. Returns what was written.
TFileStamp WriteTextLines(const std::string& path, int count,
                          const std::function<std::string_view(int)>& line,
                          TReplace mode = TReplace::Any);

} // namespace platform
