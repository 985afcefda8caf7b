// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/SafeWrite.h"

#include "platform/base/FileErrors.h"
#include "platform/base/Parallel.h"
#include "platform/base/Progress.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t BufferSize = 1 << 20;
constexpr const char* AclAccess = "system.posix_acl_access";

TFaultHook& Hook() {
    static TFaultHook hook;
    return hook;
}

int InjectedError(TSysCall call) {
    const TFaultHook& hook = Hook();
    return hook ? hook(call) : 0;
}

// Every system call of a save goes through here, so that a test can fail any one of them.
template <class F> auto Sys(TSysCall call, F f) -> decltype(f()) {
    if (const int error = InjectedError(call)) {
        errno = error;
        return decltype(f())(-1);
    }
    // A flush can take as long as the writing did: a thread that keeps a window alive hands
    // it to a thread of the pool and paints meanwhile.
    if (call == TSysCall::Fsync && ProgressWaits()) {
        decltype(f()) result{};
        int error = 0;
        ParallelFor(std::size_t(1), [&](std::size_t) {
            result = f();
            error = errno;
        });
        errno = error;
        return result;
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

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path once the symbolic links at its end are followed: the file it names, in the
// folder that file stands in, also when the file is not made yet.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    struct stat st {};
    for (int hops = 0; hops < 40 && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
         ++hops) {
        std::string to(4096, '\0');
        const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
        if (n <= 0 || std::size_t(n) >= to.size())
            break;
        to.resize(std::size_t(n));
        target = to[0] == '/' ? to : DirectoryOf(target) + "/" + to;
    }
    return target;
}

// The file a path names, every link on the way followed: the links stay links and the file
// they point to is written.
std::string ResolveLinks(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string target = real;
        std::free(real);
        return target;
    }
    return FollowLinks(path);
}

// The names are shortened so that they stay within the file system's limit of 255 bytes even
// beside a file whose own name is that long.
std::string TempPrefix(const std::string& name) {
    return "." + name.substr(0, 200) + ".qiva-tmp-";
}
constexpr std::size_t TempSuffixLen = 6;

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

std::string RandomSuffix() {
    static std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (std::size_t i = 0; i < TempSuffixLen; ++i)
        suffix.push_back(chars[rng() % (sizeof chars - 1)]);
    return suffix;
}

TFd OpenFolder(const std::string& folder) {
    return TFd(Sys(TSysCall::Open,
                   [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = Sys(TSysCall::Write, [&] { return ::pwrite(fd, data, size, offset); });
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

// Copies the whole of one file over the start of another; the size copied in size.
bool CopyContent(int from, int to, off_t& size) {
    std::vector<char> buffer(BufferSize);
    size = 0;
    for (;;) {
        const ssize_t n =
            Sys(TSysCall::Read, [&] { return ::pread(from, buffer.data(), buffer.size(), size); });
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAt(to, buffer.data(), std::size_t(n), size))
            return false;
        size += n;
    }
}

// Gathers what the caller writes into large pieces; the first failure stops the writing.
class TOutput {
public:
    explicit TOutput(int fd) : fd_(fd) { buffer_.reserve(BufferSize + 512); }
    void Add(std::string_view bytes) {
        if (failed_)
            return;
        buffer_.append(bytes);
        if (buffer_.size() >= BufferSize)
            Flush();
    }
    bool Finish() {
        if (!failed_ && !buffer_.empty())
            Flush();
        return !failed_;
    }
    off_t Size() const { return size_; }

private:
    void Flush() {
        failed_ = !WriteAt(fd_, buffer_.data(), buffer_.size(), size_);
        size_ += off_t(buffer_.size());
        buffer_.clear();
    }
    int fd_;
    std::string buffer_;
    off_t size_ = 0;
    bool failed_ = false;
};

// Writes the content from the start of the file; false when writing failed.
bool WriteContent(int fd, const std::function<void(const TByteSink&)>& write, off_t& size) {
    TOutput out(fd);
    write([&out](std::string_view bytes) { out.Add(bytes); });
    const bool ok = out.Finish();
    size = out.Size();
    return ok;
}

void Lock(int fd) {
    // Marks the temporary as in use, so that no other save takes it for one left by a kill.
    // Where the file system has no locks there is nothing to mark it with, and a save goes on.
    Sys(TSysCall::Flock, [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
}

// Removes the temporaries of earlier saves of the same file that were killed: those whose
// lock nobody holds. Another user's temporaries are not ours to remove.
void RemoveStaleTemporaries(int folder, const std::string& name) {
    const std::string prefix = TempPrefix(name);
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + TempSuffixLen ||
            entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        TFd fd(Sys(TSysCall::Open, [&] {
            return ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }));
        struct stat st {};
        if (!fd || Sys(TSysCall::Fstat, [&] { return ::fstat(fd.get(), &st); }) != 0 ||
            !S_ISREG(st.st_mode) || (::geteuid() != 0 && st.st_uid != ::geteuid()))
            continue;
        if (Sys(TSysCall::Flock, [&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) == 0)
            stale.emplace_back(entryName);
    }
    ::closedir(dir);
    for (const std::string& entryName : stale)
        Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, entryName.c_str(), 0); });
}

struct TTemp {
    TFd fd;
    std::string name; // empty while the file has none
};

// A new file in the folder, unnamed where the file system allows it.
TTemp CreateTemp(int folder, const std::string& name, mode_t mode) {
    TTemp temp;
    temp.fd = TFd(Sys(TSysCall::OpenUnnamed,
                      [&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); }));
    if (temp.fd) {
        Lock(temp.fd.get());
        return temp;
    }
    // EISDIR: a kernel that predates unnamed files; the others: a file system without them.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS)
        return temp;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string candidate = TempPrefix(name) + RandomSuffix();
        temp.fd = TFd(Sys(TSysCall::Open, [&] {
            return ::openat(folder, candidate.c_str(),
                            O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
        }));
        if (temp.fd) {
            temp.name = candidate;
            Lock(temp.fd.get());
            return temp;
        }
        if (errno != EEXIST)
            return temp;
    }
    return temp;
}

// Gives an unnamed file the name, which must not be taken.
bool LinkUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (Sys(TSysCall::Link, [&] {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
        }) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // No /proc: the direct way, which only a privileged user may take.
    return Sys(TSysCall::Link,
               [&] { return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH); }) == 0;
}

// Gives the temporary a name of its own beside the file, for the rename.
bool NameTemp(TTemp& temp, int folder, const std::string& name) {
    if (!temp.name.empty())
        return true;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string candidate = TempPrefix(name) + RandomSuffix();
        if (LinkUnnamed(temp.fd.get(), folder, candidate)) {
            temp.name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

struct TTarget {
    std::string path; // as given, for the messages
    std::string real;
    std::string folder;
    std::string name;
    bool exists = false;
    struct stat st {};
};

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
    if (!CopyExtendedAttributes(target.real, fd))
        return false;
    // Last: a change of owner may clear set-id bits, and an access list sets the group bits.
    return Sys(TSysCall::Fchmod, [&] { return ::fchmod(fd, target.st.st_mode & 07777); }) == 0;
}

void Replace(const TTarget& target, const std::function<void(const TByteSink&)>& write) {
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

    off_t size = 0;
    if (!WriteContent(temp.fd.get(), write, size))
        throw EWriteError(target.path);
    if (target.exists && !KeepMetadata(target, temp.fd.get()))
        throw EFCreateError(target.path);
    if (Sys(TSysCall::Fsync, [&] { return ::fsync(temp.fd.get()); }) != 0)
        throw EWriteError(target.path);
    if (!NameTemp(temp, folder.get(), target.name))
        throw EFCreateError(target.path);
    if (!temp.fd.Close())
        throw EWriteError(target.path);
    if (Sys(TSysCall::Rename, [&] {
            return ::renameat(folder.get(), temp.name.c_str(), folder.get(), target.name.c_str());
        }) != 0)
        throw EFCreateError(target.path);
    placed = true;
    // Makes the rename itself durable. The new content is in place and whole already, so a
    // failure here is not a failed save.
    Sys(TSysCall::Fsync, [&] { return ::fsync(folder.get()); });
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

bool RecoverResolved(const std::string& real) {
    const std::string folder = DirectoryOf(real);
    const std::string name = NameOf(real);
    if (RollBackFrom(real, folder, BackupName(name)) == TRecovery::Failed)
        return false;
    return RollBackFrom(real, CacheFolder(), CacheBackupName(real)) != TRecovery::Failed;
}

bool CacheFolderExists() {
    struct stat st {};
    const std::string folder = CacheFolder();
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0;
}

} // namespace

const char* SysCallName(TSysCall call) {
    switch (call) {
    case TSysCall::Stat:
        return "stat";
    case TSysCall::Access:
        return "faccessat";
    case TSysCall::Open:
        return "open";
    case TSysCall::OpenUnnamed:
        return "open(O_TMPFILE)";
    case TSysCall::Read:
        return "read";
    case TSysCall::Write:
        return "write";
    case TSysCall::Fsync:
        return "fsync";
    case TSysCall::Ftruncate:
        return "ftruncate";
    case TSysCall::Fstat:
        return "fstat";
    case TSysCall::Fchmod:
        return "fchmod";
    case TSysCall::Fchown:
        return "fchown";
    case TSysCall::ListXattr:
        return "listxattr";
    case TSysCall::GetXattr:
        return "getxattr";
    case TSysCall::SetXattr:
        return "fsetxattr";
    case TSysCall::RemoveXattr:
        return "fremovexattr";
    case TSysCall::Link:
        return "linkat";
    case TSysCall::Rename:
        return "rename";
    case TSysCall::Unlink:
        return "unlink";
    case TSysCall::Flock:
        return "flock";
    case TSysCall::MkDir:
        return "mkdir";
    case TSysCall::Close:
        return "close";
    }
    return "?";
}

void SetFaultHook(TFaultHook hook) {
    Hook() = std::move(hook);
}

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

void ReplaceFileAtomically(const std::string& path,
                           const std::function<void(const TByteSink&)>& write) {
    TTarget target;
    target.path = path;
    target.real = ResolveLinks(path);
    target.folder = DirectoryOf(target.real);
    target.name = NameOf(target.real);
    if (Sys(TSysCall::Stat, [&] { return ::stat(target.real.c_str(), &target.st); }) == 0)
        target.exists = true;
    else if (errno != ENOENT)
        throw EFCreateError(path);
    // A FIFO or a device is never replaced by a plain file, nor opened, which could block.
    if (target.exists && !S_ISREG(target.st.st_mode))
        throw EFCreateError(path);
    // The rename needs only the folder's permission; the file's own decides.
    if (target.exists && Sys(TSysCall::Access, [&] {
                             return ::faccessat(AT_FDCWD, target.real.c_str(), W_OK, AT_EACCESS);
                         }) != 0)
        throw EFCreateError(path);
    if (!RecoverResolved(target.real))
        throw EFCreateError(path);
    if (target.exists &&
        Sys(TSysCall::Stat, [&] { return ::stat(target.real.c_str(), &target.st); }) != 0)
        throw EFCreateError(path);

    const bool inPlace = target.exists && (target.st.st_nlink > 1 || !CanKeepOwner(target.st) ||
                                           !CanReplaceIn(target.folder, target.st));
    if (inPlace)
        WriteInPlace(target, write);
    else
        Replace(target, write);
}

} // namespace platform
