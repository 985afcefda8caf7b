// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/ReadFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/Progress.h"
#include "platform/base/SafeWriteCalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace safewrite;

namespace {

constexpr std::size_t PieceSize = 1 << 20;

std::int64_t Nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

namespace {

bool SameFile(const TFileStamp& a, const struct stat& st) {
    return a.Exists && a.Device == st.st_dev && a.Inode == st.st_ino && a.Size == st.st_size &&
           a.MTimeNs == Nanoseconds(st.st_mtim) && a.CTimeNs == Nanoseconds(st.st_ctim);
}

bool ReadFile(const std::string& path, const std::function<bool(const char*, std::size_t)>& onPiece,
              TFileStamp* stamp, std::size_t limit, bool tidy, const TFileStamp* ahead) {
    // The first look opens nothing, so a FIFO is never opened; the second closes the gap to
    // the open.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError(path);
    TFd fd(Sys(TSysCall::Open,
               [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(path);
    if (tidy) {
        const std::string file = FollowLinks(path);
        if (RecoverFile(file, st, fd.get()) == TRecovery::Failed)
            throw EFOpenError(path);
        RemoveStaleTemporaries(DirectoryOf(file), NameOf(file));
        // A rollback wrote the old bytes into this very file: its size and time are new.
        if (::fstat(fd.get(), &st) != 0)
            throw EFOpenError(path);
    }
    if (std::uintmax_t(st.st_size) > limit)
        throw EFTooLargeError(path);
    // Any write since would have moved the times: the bytes are the ones read then.
    if (ahead && SameFile(*ahead, st)) {
        if (stamp)
            *stamp = *ahead;
        return false;
    }

    // A megabyte made and freed for every file costs more than reading a small one: the
    // buffer is kept for the next reading (a reading within a reading makes its own).
    thread_local std::unique_ptr<char[]> spare;
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        ~Buffer() { spare = std::move(bytes); }
    } buffer{spare ? std::move(spare) : std::unique_ptr<char[]>(new char[PieceSize])};
    const std::size_t fileSize = std::size_t(st.st_size);
    std::size_t done = 0;
    TContentHash hash;
    bool wanted = true;
    for (;;) {
        const ssize_t n =
            Sys(TSysCall::Read, [&] { return ::read(fd.get(), buffer.bytes.get(), PieceSize); });
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(path);
        }
        if (n == 0)
            break;
        done += std::size_t(n);
        // A file that grew while it was read is still held to the limit.
        if (done > limit)
            throw EFTooLargeError(path);
        if (stamp)
            hash.Add(buffer.bytes.get(), std::size_t(n));
        // The stamp is of the whole file, also past where the reader stopped wanting it.
        if (wanted && !onPiece(buffer.bytes.get(), std::size_t(n))) {
            wanted = false;
            if (!stamp)
                break;
        }
        ReportProgress(done, std::max(fileSize, done));
    }
    if (stamp) {
        stamp->Exists = true;
        stamp->Device = st.st_dev;
        stamp->Inode = st.st_ino;
        stamp->Size = off_t(done);
        stamp->MTimeNs = Nanoseconds(st.st_mtim);
        stamp->CTimeNs = Nanoseconds(st.st_ctim);
        stamp->Hash = hash.Value();
    }
    return true;
}

} // namespace

bool ReadRegularFile(const std::string& path,
                     const std::function<bool(const char*, std::size_t)>& onPiece,
                     TFileStamp* stamp, std::size_t limit, const TFileStamp* ahead) {
    return ReadFile(path, onPiece, stamp, limit, true, ahead);
}

void ReadFileAhead(const std::string& path,
                   const std::function<bool(const char*, std::size_t)>& onPiece,
                   TFileStamp& stamp) {
    ReadFile(path, onPiece, &stamp, std::numeric_limits<std::size_t>::max(), false, nullptr);
}

std::string ReadWholeFile(const std::string& path, TFileStamp* stamp, std::size_t limit) {
    std::string bytes;
    ReadRegularFile(
        path,
        [&bytes](const char* data, std::size_t size) {
            bytes.append(data, size);
            return true;
        },
        stamp, limit);
    return bytes;
}

} // namespace platform
