// SPDX-License-Identifier: GPL-3.0-or-later
// A mark that a file is open in a window of this program: a shared lock on its first byte,
// held on a description of its own. No file is made beside the catalog for it, and the mark
// goes with the process, however it ends. Others see it on this machine and, where the file
// system shares locks, on the others.
#pragma once

#include <string>

namespace platform {

class TOpenLock {
public:
    TOpenLock() = default;
    ~TOpenLock() { Release(); }
    TOpenLock(const TOpenLock&) = delete;
    TOpenLock& operator=(const TOpenLock&) = delete;

    // Marks the file at path as open here, in place of any file marked before. True when
    // another process had it marked already. A file that cannot be opened is not marked.
    bool Take(const std::string& path);
    void Release();

private:
    int fd_ = -1;
};

} // namespace platform
