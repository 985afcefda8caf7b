// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/OpenLock.h"

#include "platform/base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool TOpenLock::Take(const std::string& path) {
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // A write lock would clash with any other's shared lock: the test sees every other mark.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 1;
    const bool marked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = 0;
    mark.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &mark) != 0) {
        ::close(fd);
        return marked;
    }
    fd_ = fd;
    return marked;
}

void TOpenLock::Release() {
    if (fd_ < 0)
        return;
    // The mark goes now; the descriptor may be the last on a large file a save replaced.
    struct flock unmark {};
    unmark.l_type = F_UNLCK;
    unmark.l_whence = SEEK_SET;
    unmark.l_start = 0;
    unmark.l_len = 1;
    (void)::fcntl(fd_, F_OFD_SETLK, &unmark);
    CloseAside(fd_);
    fd_ = -1;
}

} // namespace platform
