// SPDX-License-Identifier: GPL-3.0-or-later
// What a file was when the program last read or wrote it, so that a later look can tell
// whether someone else has written it since: its identity, size, time and a hash of its
// bytes. The hash spares a question when only the time moved (a touch, a copy of the same
// bytes); it guards against accidents, not against someone who can write the file anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform {

// A fast hash of a byte stream fed in pieces of any size; the same bytes give the same
// value however they are cut.
class TContentHash {
public:
    void Add(const char* data, std::size_t size);
    std::uint64_t Value() const;

private:
    void Block(const unsigned char* p);
    std::uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                               0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    unsigned char tail_[32] = {};
    std::size_t tailSize_ = 0;
    std::uint64_t total_ = 0;
};

struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::int64_t MTimeNs = 0;
    // No writer can set this back, as a copy that keeps times sets the other.
    std::int64_t CTimeNs = 0;
    std::uint64_t Hash = 0;
};

// The file as it is now, its bytes hashed; Exists false when there is no such name. Throws
// EFOpenError when it is there but cannot be read (or is no regular file).
TFileStamp StampOfFile(const std::string& path);

// Whether the file at path now holds other bytes than the stamp says (or is there when it
// was not, or gone when it was). Only a file whose identity, size or time moved is read.
// A file that cannot be read counts as changed.
bool ChangedSince(const TFileStamp& stamp, const std::string& path);

} // namespace platform
