// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file where it stands, after a full backup copy, and putting the old content back
// when such a save was cut short.
#include "platform/base/FileErrors.h"
#include "platform/base/SafeWriteCalls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>

namespace platform {
namespace safewrite {

namespace {

std::string BackupName(const std::string& name) {
    return "." + name.substr(0, 200) + ".qiva-backup";
}

std::string CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/scrivello";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/scrivello";
    return "";
}

// In the cache every file's backup stands in one folder, so the name carries the whole path.
std::string CacheBackupName(const std::string& real) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : real) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(hex) + "-" + NameOf(real).substr(0, 200) + ".qiva-backup";
}

bool MakeFolders(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = DirectoryOf(path);
    if (parent != path && !MakeFolders(parent))
        return false;
    return Sys(TSysCall::MkDir, [&] { return ::mkdir(path.c_str(), 0700); }) == 0 ||
           errno == EEXIST;
}

// A full copy of a file that is about to be written in place, complete and on disk before
// its name appears, and locked while the save that made it runs.
struct TBackup {
    TFd folder;
    std::string name;
    TFd fd;
    off_t size = 0;
};

bool MakeBackup(const TTarget& target, int file, TBackup& backup) {
    std::string folder = target.folder;
    backup.name = BackupName(target.name);
    if (Sys(TSysCall::Access,
            [&] { return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS); }) != 0) {
        folder = CacheFolder();
        backup.name = CacheBackupName(target.real);
        if (!MakeFolders(folder))
            return false;
    }
    backup.folder = OpenFolder(folder);
    if (!backup.folder)
        return false;
    const int dir = backup.folder.get();
    RemoveStaleTemporaries(dir, backup.name);
    TTemp temp = CreateTemp(dir, backup.name, 0600);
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
    if (!CopyContent(file, temp.fd.get(), backup.size) ||
        Sys(TSysCall::Fsync, [&] { return ::fsync(temp.fd.get()); }) != 0)
        return false;
    // The name must be free: a backup still there belongs to a save going on elsewhere, since
    // one left by a killed save was rolled back before.
    if (temp.name.empty()) {
        if (!LinkUnnamed(temp.fd.get(), dir, backup.name))
            return false;
    } else {
        int moved = Sys(TSysCall::Rename, [&] {
            return ::renameat2(dir, temp.name.c_str(), dir, backup.name.c_str(), RENAME_NOREPLACE);
        });
        if (moved != 0 && errno == EINVAL)
            moved = Sys(TSysCall::Rename, [&] {
                return ::renameat(dir, temp.name.c_str(), dir, backup.name.c_str());
            });
        if (moved != 0)
            return false;
    }
    named = true;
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
    off_t size = 0;
    if (!CopyContent(backup.fd.get(), file, size) ||
        Sys(TSysCall::Ftruncate, [&] { return ::ftruncate(file, size); }) != 0 ||
        Sys(TSysCall::Fsync, [&] { return ::fsync(file); }) != 0)
        return false;
    if (Sys(TSysCall::Unlink,
            [&] { return ::unlinkat(backup.folder.get(), backup.name.c_str(), 0); }) != 0)
        return false;
    Sys(TSysCall::Fsync, [&] { return ::fsync(backup.folder.get()); });
    return true;
}

enum class TRecovery { Nothing, Done, Failed };

TRecovery RollBackFrom(const std::string& real, const std::string& folder,
                       const std::string& name) {
    if (folder.empty())
        return TRecovery::Nothing;
    TBackup backup;
    const std::string path = folder + "/" + name;
    backup.fd = TFd(Sys(TSysCall::Open, [&] {
        return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    if (!backup.fd)
        return errno == ENOENT || errno == ENOTDIR ? TRecovery::Nothing : TRecovery::Failed;
    struct stat st {};
    if (Sys(TSysCall::Fstat, [&] { return ::fstat(backup.fd.get(), &st); }) != 0)
        return TRecovery::Failed;
    if (!S_ISREG(st.st_mode))
        return TRecovery::Nothing;
    // Held: the save that made it is still running.
    if (Sys(TSysCall::Flock, [&] { return ::flock(backup.fd.get(), LOCK_EX | LOCK_NB); }) != 0 &&
        errno == EWOULDBLOCK)
        return TRecovery::Nothing;
    backup.folder = OpenFolder(folder);
    backup.name = name;
    if (!backup.folder)
        return TRecovery::Failed;
    TFd file(Sys(TSysCall::Open, [&] {
        return ::open(real.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    if (!file && errno == ENOENT) {
        // The file was removed since: its backup would only come back over a new one.
        Sys(TSysCall::Unlink, [&] { return ::unlinkat(backup.folder.get(), name.c_str(), 0); });
        return TRecovery::Done;
    }
    struct stat fileSt {};
    if (!file || Sys(TSysCall::Fstat, [&] { return ::fstat(file.get(), &fileSt); }) != 0 ||
        !S_ISREG(fileSt.st_mode))
        return TRecovery::Failed;
    return RollBack(backup, file.get()) ? TRecovery::Done : TRecovery::Failed;
}

bool CacheFolderExists() {
    struct stat st {};
    const std::string folder = CacheFolder();
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0;
}

} // namespace

void WriteInPlace(const TTarget& target, const std::function<void(const TByteSink&)>& write) {
    TFd file(Sys(TSysCall::Open, [&] {
        return ::open(target.real.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st {};
    if (!file || Sys(TSysCall::Fstat, [&] { return ::fstat(file.get(), &st); }) != 0 ||
        !S_ISREG(st.st_mode) || st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino)
        throw EFCreateError(target.path);
    TBackup backup;
    if (!MakeBackup(target, file.get(), backup))
        throw EFCreateError(target.path);
    // From here on the backup holds the old content, and every failure puts it back.
    try {
        off_t size = 0;
        if (!WriteContent(file.get(), write, size) ||
            Sys(TSysCall::Ftruncate, [&] { return ::ftruncate(file.get(), size); }) != 0 ||
            Sys(TSysCall::Fsync, [&] { return ::fsync(file.get()); }) != 0)
            throw EWriteError(target.path);
    } catch (...) {
        RollBack(backup, file.get());
        throw;
    }
    // Removing the backup is what makes the new content count.
    if (Sys(TSysCall::Unlink,
            [&] { return ::unlinkat(backup.folder.get(), backup.name.c_str(), 0); }) != 0) {
        RollBack(backup, file.get());
        throw EWriteError(target.path);
    }
    Sys(TSysCall::Fsync, [&] { return ::fsync(backup.folder.get()); });
}

bool RecoverResolved(const std::string& real) {
    const std::string folder = DirectoryOf(real);
    const std::string name = NameOf(real);
    if (RollBackFrom(real, folder, BackupName(name)) == TRecovery::Failed)
        return false;
    return RollBackFrom(real, CacheFolder(), CacheBackupName(real)) != TRecovery::Failed;
}

} // namespace safewrite

using namespace safewrite;

void RecoverInterruptedSave(const std::string& path) {
    // Every reading comes here, so the cheap look first: the folder of the file itself is
    // where the links at the end of the path lead, whatever links the folders are.
    const std::string file = FollowLinks(path);
    if (RollBackFrom(file, DirectoryOf(file), BackupName(NameOf(file))) == TRecovery::Failed)
        throw EFOpenError(path);
    // The cache knows a file by its whole path, which only realpath gives.
    if (CacheFolderExists()) {
        const std::string real = ResolveLinks(path);
        if (RollBackFrom(real, CacheFolder(), CacheBackupName(real)) == TRecovery::Failed)
            throw EFOpenError(path);
    }
}

} // namespace platform
