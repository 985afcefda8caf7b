// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file where it stands, after a full backup copy, and putting the old content back
// when such a save was cut short.
//
// A backup names the file it belongs to in a header of its own (device, inode and birth of
// the file, the size and a hash of the copy), so that a file at a backup's name that the user
// did not make, or made for another file, is never taken for one: only a regular file, no
// link, owned by the user, with one name and a header and body that agree is rolled back.
// Backups go to the user's own cache folder, named by device and inode so that every name of
// a file with several hard links finds its backup; beside the file only when there is no
// cache folder to be had, under the first of a few names that is free.
#include "platform/base/FileErrors.h"
#include "platform/base/FileStamp.h"
#include "platform/base/FileSystem.h"
#include "platform/base/SafeWriteCalls.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <vector>

namespace platform {
namespace safewrite {

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr const char* Magic = "scrivello backup 1";
// Names tried beside a file: a foreign file at one is passed over for the next.
constexpr int BesideNames = 8;

struct TIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t birth = 0; // nanoseconds; 0 where the file system does not tell

    bool operator==(const TIdentity&) const = default;
};

TIdentity IdentityOf(int fd, const struct stat& st) {
    TIdentity id{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), 0};
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        id.birth = std::int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
    return id;
}

std::string Key(const TIdentity& id) {
    char key[64];
    std::snprintf(key, sizeof key, "%" PRIx64 "-%" PRIx64, id.device, id.inode);
    return key;
}

std::string CacheName(const TIdentity& id, int n) {
    return Key(id) + (n > 1 ? "-" + std::to_string(n) : "") + ".qiva-backup";
}

std::string BesideName(const TIdentity& id, int n) {
    return ".qiva-backup-" + Key(id) + (n > 1 ? "-" + std::to_string(n) : "");
}

std::string CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/scrivello";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/scrivello";
    return "";
}

// The cache folder when it is the user's own and no one else may write it: the backups
// there are then the user's alone.
TFd OpenOwnFolder(const std::string& folder) {
    if (folder.empty())
        return {};
    TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        return {};
    return fd;
}

// The header up to the hash: what names the file and the size of the copy.
std::string HeaderStart(const TIdentity& id, off_t size) {
    char text[HeaderSize];
    std::snprintf(text, sizeof text, "%s %" PRIu64 " %" PRIu64 " %" PRId64 " %lld ", Magic,
                  id.device, id.inode, id.birth, static_cast<long long>(size));
    return text;
}

std::string Header(const TIdentity& id, off_t size, std::uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    std::string header = HeaderStart(id, size) + hex;
    header.resize(HeaderSize - 1, ' ');
    header.push_back('\n');
    return header;
}

enum class TTrust {
    Foreign, // not a backup the user made, or of another file
    Damaged, // the user's backup of this file, but its copy is not whole
    Whole,
};

// Whether the backup is one the user's own save made of the file with identity id, and is
// whole; its body's size in body.
TTrust Trust(int backup, const TIdentity& id, off_t& body) {
    struct stat st {};
    if (::fstat(backup, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1 || st.st_size < off_t(HeaderSize))
        return TTrust::Foreign;
    char text[HeaderSize];
    if (::pread(backup, text, HeaderSize, 0) != ssize_t(HeaderSize))
        return TTrust::Foreign;
    body = st.st_size - off_t(HeaderSize);
    const std::string start = HeaderStart(id, body);
    std::uint64_t hash = 0;
    if (std::memcmp(text, start.data(), start.size()) != 0 ||
        std::sscanf(text + start.size(), "%16" SCNx64, &hash) != 1)
        return TTrust::Foreign;
    TContentHash content;
    std::vector<char> buffer(BufferSize);
    for (off_t at = off_t(HeaderSize); at < st.st_size;) {
        const ssize_t n = ::pread(backup, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return TTrust::Damaged;
        content.Add(buffer.data(), std::size_t(n));
        at += n;
    }
    return content.Value() == hash ? TTrust::Whole : TTrust::Damaged;
}

// A full copy of a file that is about to be written in place, complete and on disk before
// its name appears, and locked while the save that made it runs.
struct TBackup {
    TFd folder;
    std::string folderPath;
    std::string name;
    TFd fd;
    off_t size = 0;
};

// Copies the file into the backup behind its header; the size copied in size.
bool CopyBehindHeader(int file, int to, const TIdentity& id, off_t& size) {
    std::vector<char> buffer(BufferSize);
    TContentHash hash;
    size = 0;
    for (;;) {
        const ssize_t n =
            Sys(TSysCall::Read, [&] { return ::pread(file, buffer.data(), buffer.size(), size); });
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (!WriteAt(to, buffer.data(), std::size_t(n), off_t(HeaderSize) + size))
            return false;
        hash.Add(buffer.data(), std::size_t(n));
        size += n;
    }
    const std::string header = Header(id, size, hash.Value());
    return WriteAt(to, header.data(), header.size(), 0);
}

// Gives the finished backup its name; false with errno EEXIST when the name is taken.
bool NameBackup(TTemp& temp, int dir, const std::string& name) {
    if (temp.name.empty())
        return LinkUnnamed(temp.fd.get(), dir, name);
    return RenameToFreeName(dir, temp.name, name);
}

bool MakeBackup(const TTarget& target, int file, const TIdentity& id, TBackup& backup) {
    std::vector<std::string> names;
    if (MakeFolders(CacheFolder()))
        backup.folder = OpenOwnFolder(CacheFolder());
    backup.folderPath = backup.folder ? CacheFolder() : target.folder;
    if (backup.folder) {
        // Another name only where a damaged backup of this file is kept.
        for (int n = 1; n <= BesideNames; ++n)
            names.push_back(CacheName(id, n));
    } else {
        backup.folder = OpenFolder(target.folder);
        if (!backup.folder)
            return false;
        for (int n = 1; n <= BesideNames; ++n)
            names.push_back(BesideName(id, n));
    }
    const int dir = backup.folder.get();
    RemoveStaleTemporaries(dir, names.front());
    TTemp temp = CreateTemp(dir, names.front(), 0600);
    if (!temp.fd)
        return false;
    bool named = false;
    struct Cleanup {
        const TTemp& temp;
        int folder;
        const bool& named;
        ~Cleanup() {
            if (!named && !temp.name.empty())
                Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, temp.name.c_str(), 0); });
        }
    } cleanup{temp, dir, named};
    if (!CopyBehindHeader(file, temp.fd.get(), id, backup.size) ||
        Sys(TSysCall::Fsync, [&] { return ::fsync(temp.fd.get()); }) != 0)
        return false;
    // A name that is taken holds a save going on elsewhere (one left by a killed save was
    // rolled back before), or, beside the file, someone else's file: the next is tried.
    for (const std::string& name : names) {
        if (NameBackup(temp, dir, name)) {
            backup.name = name;
            named = true;
            break;
        }
        if (errno != EEXIST)
            return false;
    }
    if (!named)
        return false;
    backup.fd = std::move(temp.fd);
    // The backup's name must be on disk before the file is touched.
    if (Sys(TSysCall::Fsync, [&] { return ::fsync(dir); }) != 0) {
        Sys(TSysCall::Unlink, [&] { return ::unlinkat(dir, backup.name.c_str(), 0); });
        return false;
    }
    return true;
}

// Puts the backup's content back into the file and removes the backup; false leaves the
// backup where it is, for the next reading of the file to try again.
bool RollBack(TBackup& backup, int file) {
    std::vector<char> buffer(BufferSize);
    for (off_t at = 0; at < backup.size;) {
        const ssize_t n = Sys(TSysCall::Read, [&] {
            return ::pread(backup.fd.get(), buffer.data(),
                           std::size_t(std::min<off_t>(off_t(buffer.size()), backup.size - at)),
                           off_t(HeaderSize) + at);
        });
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !WriteAt(file, buffer.data(), std::size_t(n), at))
            return false;
        at += n;
    }
    if (Sys(TSysCall::Ftruncate, [&] { return ::ftruncate(file, backup.size); }) != 0 ||
        Sys(TSysCall::Fsync, [&] { return ::fsync(file); }) != 0)
        return false;
    if (Sys(TSysCall::Unlink,
            [&] { return ::unlinkat(backup.folder.get(), backup.name.c_str(), 0); }) != 0)
        return false;
    Sys(TSysCall::Fsync, [&] { return ::fsync(backup.folder.get()); });
    return true;
}

// Rolls the file back from the backup at name in folder, when that is a backup of it that
// no save is making now. own: the folder is the user's own cache.
// The look for a backup is no part of a save: its calls pass the fault seam by.
TRecovery RollBackFrom(const std::string& file, const TIdentity& id, int folder,
                       const std::string& name, bool own) {
    TBackup backup;
    backup.fd = TFd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!backup.fd)
        return TRecovery::Nothing;
    const TTrust trust = Trust(backup.fd.get(), id, backup.size);
    // Held: the save that made it is still running.
    const bool held = ::flock(backup.fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (held)
        return TRecovery::Nothing;
    if (trust != TTrust::Whole) {
        // In the user's own cache, under this file's name, a backup of another file can only
        // be one of a file long gone whose inode was given again; left, it would stand in the
        // way of this file's next backup. A damaged one is kept: it may be all there is.
        struct stat st {};
        if (own && trust == TTrust::Foreign && ::fstat(backup.fd.get(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, name.c_str(), 0); });
        return TRecovery::Nothing;
    }
    backup.folder = TFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!backup.folder)
        return TRecovery::Failed;
    backup.name = name;
    TFd out(Sys(TSysCall::Open, [&] {
        return ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st {};
    if (!out || Sys(TSysCall::Fstat, [&] { return ::fstat(out.get(), &st); }) != 0 ||
        !S_ISREG(st.st_mode) || IdentityOf(out.get(), st) != id)
        return TRecovery::Failed;
    return RollBack(backup, out.get()) ? TRecovery::Done : TRecovery::Failed;
}

} // namespace

void WriteInPlace(const TTarget& target, const std::function<void(const TByteSink&)>& write,
                  TFileStamp& stamp) {
    TFd file(Sys(TSysCall::Open, [&] {
        return ::open(target.file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st {};
    if (!file || Sys(TSysCall::Fstat, [&] { return ::fstat(file.get(), &st); }) != 0 ||
        !S_ISREG(st.st_mode) || st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino)
        throw EFCreateError(target.path);
    const TIdentity id = IdentityOf(file.get(), st);
    TBackup backup;
    if (!MakeBackup(target, file.get(), id, backup))
        throw EFCreateError(target.path);
    // From here on the backup holds the old content, and every failure puts it back.
    try {
        off_t size = 0;
        if (!WriteContent(file.get(), write, size, stamp.Hash) ||
            Sys(TSysCall::Ftruncate, [&] { return ::ftruncate(file.get(), size); }) != 0 ||
            Sys(TSysCall::Fsync, [&] { return ::fsync(file.get()); }) != 0)
            throw EWriteError(target.path);
    } catch (...) {
        if (!RollBack(backup, file.get()))
            throw ERollBackError(target.path, backup.folderPath + "/" + backup.name);
        throw;
    }
    // Removing the backup is what makes the new content count.
    if (Sys(TSysCall::Unlink,
            [&] { return ::unlinkat(backup.folder.get(), backup.name.c_str(), 0); }) != 0) {
        if (!RollBack(backup, file.get()))
            throw ERollBackError(target.path, backup.folderPath + "/" + backup.name);
        throw EWriteError(target.path);
    }
    Sys(TSysCall::Fsync, [&] { return ::fsync(backup.folder.get()); });
    StampFrom(file.get(), stamp);
}

TRecovery RecoverFile(const std::string& file, const struct stat& st, int fd) {
    const TIdentity id = IdentityOf(fd, st);
    for (const bool own : {true, false}) {
        const TFd folder =
            own ? OpenOwnFolder(CacheFolder())
                : TFd(::open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int n = 1; folder && n <= BesideNames; ++n) {
            const std::string name = own ? CacheName(id, n) : BesideName(id, n);
            const TRecovery done = RollBackFrom(file, id, folder.get(), name, own);
            if (done != TRecovery::Nothing)
                return done;
        }
    }
    return TRecovery::Nothing;
}

} // namespace safewrite

using namespace safewrite;

void RecoverInterruptedSave(const std::string& path) {
    TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (RecoverFile(FollowLinks(path), st, fd.get()) == TRecovery::Failed)
        throw EFOpenError(path);
}

} // namespace platform
