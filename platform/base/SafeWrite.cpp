// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/SafeWrite.h"

#include "platform/base/FileErrors.h"
#include "platform/base/FileSystem.h"
#include "platform/base/SafeWriteCalls.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/xattr.h>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

using namespace safewrite;

namespace {

constexpr const char* AclAccess = "system.posix_acl_access";
constexpr off_t LargeFile = off_t(16) << 20;

// Flushes the file, running meanwhile on this thread while a thread of its own waits for
// the disk; without such a thread the flush is made first. Returns the flush's result.
int FlushWhile(int fd, const std::function<void()>& meanwhile) {
    const auto flush = [fd] { return Sys(TSysCall::Fsync, [&] { return ::fsync(fd); }); };
    if (!meanwhile)
        return flush();
    std::future<int> flushed;
    try {
        flushed = std::async(std::launch::async, flush);
    } catch (const std::system_error&) {
        const int result = flush();
        meanwhile();
        return result;
    }
    // The future's end waits for the flush, should meanwhile throw.
    meanwhile();
    if (ProgressWaits()) {
        while (flushed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            ProgressWaiting();
    }
    return flushed.get();
}

bool InOwnGroups(gid_t gid) {
    if (gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[std::size_t(i)] == gid)
            return true;
    return false;
}

// Whether a new file could be given the old one's owner and group.
bool CanKeepOwner(const struct stat& old) {
    if (::geteuid() == 0)
        return true;
    return old.st_uid == ::geteuid() && InOwnGroups(old.st_gid);
}

// Whether the user may put a new file in place of the old one in its folder.
bool CanReplaceIn(const std::string& folder, const struct stat& old) {
    struct stat dir {};
    if (Sys(TSysCall::Stat, [&] { return ::stat(folder.c_str(), &dir); }) != 0)
        return false;
    if (Sys(TSysCall::Access,
            [&] { return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS); }) != 0)
        return false;
    // In a sticky folder only the owner of the file or of the folder may rename over it.
    const uid_t me = ::geteuid();
    return !(dir.st_mode & S_ISVTX) || me == 0 || old.st_uid == me || dir.st_uid == me;
}

bool CopyExtendedAttributes(const std::string& from, int to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size =
            Sys(TSysCall::ListXattr, [&] { return ::llistxattr(from.c_str(), nullptr, 0); });
        if (size < 0)
            return errno == ENOTSUP;
        names.resize(std::size_t(size));
        const ssize_t got = Sys(TSysCall::ListXattr, [&] {
            return ::llistxattr(from.c_str(), names.data(), names.size());
        });
        if (got >= 0) {
            names.resize(std::size_t(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    const bool root = ::geteuid() == 0;
    bool hadAcl = false;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.data() + at;
        at += name.size() + 1;
        // The security labels are the system's to give; trusted ones only root may set.
        const bool acl = name == AclAccess;
        if (!acl && name.rfind("user.", 0) != 0 && !(root && name.rfind("trusted.", 0) == 0))
            continue;
        hadAcl = hadAcl || acl;
        ssize_t got = -1;
        for (;;) {
            const ssize_t size = Sys(TSysCall::GetXattr, [&] {
                return ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
            });
            if (size < 0)
                break;
            value.resize(std::size_t(size));
            got = Sys(TSysCall::GetXattr, [&] {
                return ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
            });
            if (got >= 0 || errno != ERANGE)
                break;
        }
        if (got < 0 && errno == ENODATA)
            continue; // gone since the listing
        if (got < 0)
            return false;
        if (Sys(TSysCall::SetXattr, [&] {
                return ::fsetxattr(to, name.c_str(), value.data(), std::size_t(got), 0);
            }) != 0)
            return false;
    }
    // A new file takes the folder's default access list, which the old file may not have had.
    if (!hadAcl && Sys(TSysCall::RemoveXattr, [&] { return ::fremovexattr(to, AclAccess); }) != 0 &&
        errno != ENODATA && errno != ENOTSUP)
        return false;
    return true;
}

// The old file's owner, group, extended attributes and mode, given to the new one.
bool KeepMetadata(const TTarget& target, int fd) {
    struct stat now {};
    if (Sys(TSysCall::Fstat, [&] { return ::fstat(fd, &now); }) != 0)
        return false;
    const uid_t uid = ::geteuid() == 0 ? target.st.st_uid : uid_t(-1);
    if ((uid != uid_t(-1) && uid != now.st_uid) || target.st.st_gid != now.st_gid) {
        if (Sys(TSysCall::Fchown, [&] { return ::fchown(fd, uid, target.st.st_gid); }) != 0)
            return false;
    }
    if (!CopyExtendedAttributes(target.file, fd))
        return false;
    // Last: a change of owner may clear set-id bits, and an access list sets the group bits.
    return Sys(TSysCall::Fchmod, [&] { return ::fchmod(fd, target.st.st_mode & 07777); }) == 0;
}

// Puts the finished temporary at the file's name where nothing stands: false with errno
// EEXIST when something has appeared there since the save looked.
// Taking the name moves the file's change time: the stamp takes it, or the next look would
// read the whole file to find it unchanged. A file that is no longer ours keeps the old one.
void Restamp(int folder, const std::string& name, TFileStamp& stamp) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_dev != stamp.Device || st.st_ino != stamp.Inode)
        return;
    stamp.MTimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.CTimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

bool PlaceNew(const TTemp& temp, int folder, const std::string& name) {
    return RenameToFreeName(folder, temp.name, name);
}

TFileStamp Replace(const TTarget& target, const std::function<void(const TByteSink&)>& write,
                   const std::function<void()>& whileFlushing, TReplace mode) {
    TFd folder = OpenFolder(target.folder);
    if (!folder)
        throw EFCreateError(target.path);
    RemoveStaleTemporaries(folder.get(), target.name);
    TTemp temp = CreateTemp(folder.get(), target.name, target.exists ? 0600 : 0666);
    if (!temp.fd)
        throw EFCreateError(target.path);
    bool placed = false;
    struct Cleanup {
        const TTemp& temp;
        int folder;
        const bool& placed;
        ~Cleanup() {
            if (!placed && !temp.name.empty())
                Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, temp.name.c_str(), 0); });
        }
    } cleanup{temp, folder.get(), placed};

    TFileStamp stamp;
    off_t size = 0;
    if (!WriteContent(temp.fd.get(), write, size, stamp.Hash))
        throw EWriteError(target.path);
    if (target.exists && !KeepMetadata(target, temp.fd.get()))
        throw EFCreateError(target.path);
    if (FlushWhile(temp.fd.get(), whileFlushing) != 0)
        throw EWriteError(target.path);
    StampFrom(temp.fd.get(), stamp);
    if (!NameTemp(temp, folder.get(), target.name))
        throw EFCreateError(target.path);
    if (!temp.fd.Close())
        throw EWriteError(target.path);
    if (!target.exists) {
        if (!PlaceNew(temp, folder.get(), target.name)) {
            if (errno == EEXIST && mode == TReplace::NewOnly)
                throw EFExistsError(target.path);
            throw EFCreateError(target.path);
        }
        placed = true;
        Sys(TSysCall::Fsync, [&] { return ::fsync(folder.get()); });
        Restamp(folder.get(), target.name, stamp);
        return stamp;
    }
    // The rename that takes the last name of a large file frees its blocks, which some file
    // systems take a good part of a second over. Held open, the old file is freed when it is
    // closed, once the save is whole; a file that cannot be opened is freed in the rename.
    TFd old;
    if (target.st.st_size >= LargeFile)
        old = TFd(::open(target.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Sys(TSysCall::Rename, [&] {
            return ::renameat(folder.get(), temp.name.c_str(), folder.get(), target.name.c_str());
        }) != 0)
        throw EFCreateError(target.path);
    placed = true;
    // Makes the rename itself durable. The new content is in place and whole already, so a
    // failure here is not a failed save.
    Sys(TSysCall::Fsync, [&] { return ::fsync(folder.get()); });
    CloseAside(old.Release());
    Restamp(folder.get(), target.name, stamp);
    return stamp;
}

} // namespace

TFileStamp ReplaceFileAtomically(const std::string& path,
                                 const std::function<void(const TByteSink&)>& write,
                                 const std::function<void()>& whileFlushing, TReplace mode) {
    TTarget target;
    target.path = path;
    // A new file is made at the name itself: a link standing there is something standing there.
    if (mode == TReplace::NewOnly)
        target.file = path;
    else if (!FollowOwnLinks(path, target.file))
        throw EFCreateError(path);
    target.folder = DirectoryOf(target.file);
    target.name = NameOf(target.file);
    if (Sys(TSysCall::Stat, [&] { return ::lstat(target.file.c_str(), &target.st); }) == 0)
        target.exists = true;
    else if (errno != ENOENT)
        throw EFCreateError(path);
    if (target.exists && mode == TReplace::NewOnly)
        throw EFExistsError(path);
    // A FIFO or a device is never replaced by a plain file, nor opened, which could block.
    if (target.exists && !S_ISREG(target.st.st_mode))
        throw EFCreateError(path);
    // The rename needs only the folder's permission; the file's own decides.
    if (target.exists && Sys(TSysCall::Access, [&] {
                             return ::faccessat(AT_FDCWD, target.file.c_str(), W_OK, AT_EACCESS);
                         }) != 0)
        throw EFCreateError(path);
    if (target.exists) {
        TFd fd(Sys(TSysCall::Open, [&] {
            return ::open(target.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }));
        struct stat st {};
        if (!fd || Sys(TSysCall::Fstat, [&] { return ::fstat(fd.get(), &st); }) != 0 ||
            !S_ISREG(st.st_mode) || RecoverFile(target.file, st, fd.get()) == TRecovery::Failed)
            throw EFCreateError(path);
        if (Sys(TSysCall::Stat, [&] { return ::lstat(target.file.c_str(), &target.st); }) != 0 ||
            !S_ISREG(target.st.st_mode))
            throw EFCreateError(path);
    }

    const bool inPlace = target.exists && (target.st.st_nlink > 1 || !CanKeepOwner(target.st) ||
                                           !CanReplaceIn(target.folder, target.st));
    if (!inPlace)
        return Replace(target, write, whileFlushing, mode);
    TFileStamp stamp;
    WriteInPlace(target, write, stamp);
    return stamp;
}

} // namespace platform
