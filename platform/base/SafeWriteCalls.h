// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's own pieces, shared by its units and by no one else: every system call through
// the fault seam, descriptors that close themselves, paths, temporary files.
#pragma once

#include "platform/base/FileStamp.h"
#include "platform/base/Progress.h"
#include "platform/base/SafeWrite.h"

#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace platform::safewrite {

inline constexpr std::size_t BufferSize = 1 << 20;

// The error the fault seam gives the call, or 0.
int InjectedError(TSysCall call);

// Runs call on the writer's own thread while this one calls the waiting hook (Progress.h),
// and returns once it has run; false, the call not made, when that thread cannot be had.
bool RunAside(const std::function<void()>& call);

// The calls that can keep their caller for long: a write while the kernel catches up with
// the dirty pages, a flush as long as the writing took, the freeing of a large file's blocks.
constexpr bool MayWaitForDisk(TSysCall call) {
    switch (call) {
    case TSysCall::Read:
    case TSysCall::Write:
    case TSysCall::Fsync:
    case TSysCall::SyncRange:
    case TSysCall::Ftruncate:
    case TSysCall::Unlink:
        return true;
    default:
        return false;
    }
}

// Every system call of a save goes through here, so that a test can fail any one of them.
// The seam is asked on the calling thread, in the order of the calls, wherever they are made.
template <class F> auto Sys(TSysCall call, F f) -> decltype(f()) {
    if (const int error = InjectedError(call)) {
        errno = error;
        return decltype(f())(-1);
    }
    // A thread that keeps a window alive has the long calls made aside and paints meanwhile.
    if (MayWaitForDisk(call) && ProgressWaits()) {
        decltype(f()) result{};
        int error = 0;
        if (RunAside([&] {
                result = f();
                error = errno;
            })) {
            errno = error;
            return result;
        }
    }
    return f();
}

class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    // A write error on some file systems shows only at the close, so its result counts.
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        const int injected = InjectedError(TSysCall::Close);
        const int result = ::close(fd);
        if (injected) {
            errno = injected;
            return false;
        }
        return result == 0;
    }

private:
    int fd_ = -1;
};

std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);
// The path once the symbolic links at its end are followed: the file it names, in the
// folder that file stands in, also when the file is not made yet.
std::string FollowLinks(const std::string& path);
// The same for a file to be written, where a link is followed only when the kernel's rule
// for links in shared folders would follow it: a link of the user's own, or of the owner of
// the folder it stands in. False for any other link on the way: someone else may have put it
// there to have the user write where it points.
bool FollowOwnLinks(const std::string& path, std::string& file);

TFd OpenFolder(const std::string& folder);
bool WriteAt(int fd, const char* data, std::size_t size, off_t offset);
// Copies the whole of one file over the start of another; the size copied in size.
// Renames from to to in folder only when nothing stands at to; false with errno EEXIST when
// something does.
bool RenameToFreeName(int folder, const std::string& from, const std::string& to);
// Writes the content from the start of the file; false when writing failed. The hash of
// what was written in hash.
bool WriteContent(int fd, const std::function<void(const TByteSink&)>& write, off_t& size,
                  std::uint64_t& hash);
// The identity, size and time of the open file into the stamp, which then exists.
void StampFrom(int fd, TFileStamp& stamp);

// Removes the temporaries of earlier saves of the same file that were killed: those whose
// lock nobody holds. Another user's temporaries are not ours to remove.
void RemoveStaleTemporaries(int folder, const std::string& name);
void RemoveStaleTemporaries(const std::string& folder, const std::string& name);

struct TTemp {
    TFd fd;
    std::string name; // empty while the file has none
};

// A new file in the folder, unnamed where the file system allows it.
TTemp CreateTemp(int folder, const std::string& name, mode_t mode);
// Gives an unnamed file the name, which must not be taken.
bool LinkUnnamed(int fd, int folder, const std::string& name);
// Gives the temporary a name of its own beside the file, for the rename.
bool NameTemp(TTemp& temp, int folder, const std::string& name);

struct TTarget {
    std::string path; // as given, for the messages
    std::string file; // the links at its end followed
    std::string folder;
    std::string name;
    bool exists = false;
    struct stat st {};
};

// The file written where it stands after a full backup copy (SafeWriteInPlace.cpp); what
// was written in stamp.
void WriteInPlace(const TTarget& target, const std::function<void(const TByteSink&)>& write,
                  TFileStamp& stamp);

enum class TRecovery { Nothing, Done, Failed };
// Rolls back an in-place save of the file that was cut short. file: the path with the links
// at its end followed; st and fd: the file as opened for reading.
TRecovery RecoverFile(const std::string& file, const struct stat& st, int fd);

} // namespace platform::safewrite
