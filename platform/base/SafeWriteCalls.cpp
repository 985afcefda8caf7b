// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/SafeWriteCalls.h"

#include "platform/base/SafeWrite.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace safewrite {

namespace {

// Built on first use, so the hook can be set or asked for while other static objects are still
// being made.
TFaultHook& Hook() {
    static TFaultHook hook;
    return hook;
}

constexpr std::size_t TempSuffixLen = 6;

// The names are shortened so that they stay within the file system's limit of 255 bytes even
// beside a file whose own name is that long.
std::string TempPrefix(const std::string& name) {
    // At most 1 + 200 + 10 bytes, and 217 with the suffix. Two long names alike in their first 200
    // bytes share a prefix; the lock then keeps one file's save from removing the other's
    // temporary.
    return "." + name.substr(0, 200) + ".qiva-tmp-";
}

std::string RandomSuffix() {
    static std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    // sizeof counts the closing zero byte, so one is taken off to draw from the 62 characters
    // alone. A name already taken is dealt with by the callers, which try again.
    for (std::size_t i = 0; i < TempSuffixLen; ++i)
        suffix.push_back(chars[rng() % (sizeof chars - 1)]);
    return suffix;
}

// Waits under lock until done holds, keeping a window painted every 10 ms meanwhile. The
// waiting frame is in use until then, so what the painting throws is kept, the first of it,
// and handed back to be thrown once done holds.
template <class Done>
std::exception_ptr WaitPainting(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                Done done) {
    std::exception_ptr hookError;
    while (!cv.wait_for(lock, std::chrono::milliseconds(10), done)) {
        lock.unlock();
        try {
            ProgressWaiting();
        } catch (...) {
            if (!hookError)
                hookError = std::current_exception();
        }
        lock.lock();
    }
    return hookError;
}

// Flushes the file on a thread of its own while more of it is written. Below the file
// system a cache may keep what it was given (a virtual disk's host does) until a flush, which
// then waits for all of it: flushed as it goes, the flush at the end waits for the last
// stretch only. A failure is kept for the end, as the system reports a writeback error to
// one flush of the open file only.
class TFlushBehind {
public:
    explicit TFlushBehind(int fd) : fd_(fd) {}
    ~TFlushBehind() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    TFlushBehind(const TFlushBehind&) = delete;
    TFlushBehind& operator=(const TFlushBehind&) = delete;

    // A flush of all written so far, made once the one under way has ended.
    void Request() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Loop(); });
            } catch (const std::system_error&) {
                return; // the flush at the end does it all
            }
        }
        ++asked_;
        wake_.notify_one();
    }

    bool Started() {
        std::lock_guard<std::mutex> lock(mutex_);
        return thread_.joinable();
    }

    // Waits for the flush under way, keeping a window painted meanwhile; none is started
    // after it. False when one failed.
    bool Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_one();
        if (!thread_.joinable())
            return !failed_;
        const std::exception_ptr hookError =
            WaitPainting(lock, ended_, [this] { return !running_; });
        lock.unlock();
        thread_.join();
        if (hookError)
            std::rethrow_exception(hookError);
        return !failed_;
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || asked_ != done_; });
            if (stop_)
                break;
            const unsigned asked = asked_;
            lock.unlock();
            const bool ok = ::fdatasync(fd_) == 0;
            lock.lock();
            failed_ = failed_ || !ok;
            done_ = asked;
        }
        running_ = false;
        ended_.notify_all();
    }

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_, ended_;
    std::thread thread_;
    unsigned asked_ = 0, done_ = 0;
    bool running_ = true;
    bool stop_ = false;
    bool failed_ = false;
};

// Gathers what the caller writes into large pieces; the first failure stops the writing.
class TOutput {
public:
    explicit TOutput(int fd) : fd_(fd), behind_(fd) { buffer_.reserve(BufferSize + 512); }
    void Add(std::string_view bytes) {
        if (failed_)
            return;
        // A large piece goes out as it is, not copied through the buffer.
        if (bytes.size() >= DirectFrom) {
            if (!buffer_.empty())
                Flush();
            if (!failed_)
                Put(bytes.data(), bytes.size());
            return;
        }
        buffer_.append(bytes);
        if (buffer_.size() >= BufferSize)
            Flush();
    }
    bool Finish() {
        if (!failed_ && !buffer_.empty())
            Flush();
        const bool flushed = behind_.Finish();
        return !failed_ && flushed;
    }
    off_t Size() const { return size_; }
    std::uint64_t Hash() const { return hash_.Value(); }

private:
    void Flush() {
        Put(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void Put(const char* data, std::size_t size) {
        hash_.Add(data, size);
        failed_ = !WriteAt(fd_, data, size, size_);
        size_ += off_t(size);
        // In a large file each write is sent on its way at once, so the disk is kept busy
        // between the flushes and the flush under way at the end finds less to wait for.
        // Only a request too: one the seam fails leaves the bytes to the flushes.
        if (!failed_ && behind_.Started())
            Sys(TSysCall::SyncRange, [&] {
                return ::sync_file_range(fd_, size_ - off_t(size), off_t(size),
                                         SYNC_FILE_RANGE_WRITE);
            });
        // Only a request, which the seam may refuse: the flush at the end stays.
        if (!failed_ && size_ - started_ >= WriteBehind) {
            started_ = size_;
            if (InjectedError(TSysCall::SyncRange) == 0)
                behind_.Request();
        }
    }
    static constexpr off_t WriteBehind = off_t(8) << 20;
    // The pieces that savers make on the cores are a few hundred kilobytes: a copy of each
    // through the buffer would cost the writing thread more than the write call saved.
    static constexpr std::size_t DirectFrom = BufferSize / 4;
    int fd_;
    off_t started_ = 0;
    std::string buffer_;
    TContentHash hash_;
    off_t size_ = 0;
    bool failed_ = false;
    TFlushBehind behind_;
};

// One thread, made at the first call that needs it and kept, that makes the long calls of
// a save while the thread of a window keeps it painted. One call at a time: it is the
// calling thread's, which waits for it, so the calls keep their order.
class TAside {
public:
    static TAside& Get() {
        static TAside aside;
        return aside;
    }

    bool Run(const std::function<void()>& call) {
        // Another thread in the middle of its own call makes this one itself.
        std::unique_lock<std::mutex> one(oneCall_, std::try_to_lock);
        if (!one)
            return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { Loop(); });
                } catch (const std::system_error&) {
                    return false;
                }
            }
            call_ = &call;
            done_ = false;
        }
        wake_.notify_one();
        std::unique_lock<std::mutex> lock(mutex_);
        // The call uses this frame: it is not left before the call has ended.
        const std::exception_ptr hookError = WaitPainting(lock, ended_, [this] { return done_; });
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
        if (hookError)
            std::rethrow_exception(hookError);
        return true;
    }

private:
    TAside() = default;
    ~TAside() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || call_; });
            if (stop_)
                return;
            const std::function<void()>* call = std::exchange(call_, nullptr);
            lock.unlock();
            std::exception_ptr failure;
            try {
                (*call)();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
            done_ = true;
            ended_.notify_one();
        }
    }

    std::mutex oneCall_;
    std::mutex mutex_;
    std::condition_variable wake_, ended_;
    std::thread thread_;
    const std::function<void()>* call_ = nullptr;
    std::exception_ptr failure_;
    bool done_ = false;
    bool stop_ = false;
};

// The lock belongs to the open file and ends with its last descriptor, also when the process is
// killed. That is how RemoveStaleTemporaries tells a dead save's file from a live one.
void Lock(int fd) {
    // Marks the temporary as in use, so that no other save takes it for one left by a kill.
    // Where the file system has no locks there is nothing to mark it with, and a save goes on.
    Sys(TSysCall::Flock, [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
}

} // namespace

bool RunAside(const std::function<void()>& call) {
    return TAside::Get().Run(call);
}

int InjectedError(TSysCall call) {
    const TFaultHook& hook = Hook();
    return hook ? hook(call) : 0;
}

// "a.cat" gives ".", "/a.cat" gives "/" and "/x/a.cat" gives "/x", so the result can be opened as
// a folder in each case.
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

std::string FollowLinks(const std::string& path) {
    std::string target = path;
    struct stat st {};
    // The limit of 40 ends a ring of links. A name that does not exist ends the loop too, which
    // leaves the file a dangling link points to, ready to be made.
    for (int hops = 0; hops < 40 && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
         ++hops) {
        std::string to(4096, '\0');
        const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
        // A result that fills the buffer may have been cut short, so it is not used and the path
        // stays at the link itself.
        if (n <= 0 || std::size_t(n) >= to.size())
            break;
        to.resize(std::size_t(n));
        // A relative link counts from the folder of the link, not the working directory:
        // "../y/b.cat" in "/x/a.cat" becomes "/x/../y/b.cat".
        target = to[0] == '/' ? to : DirectoryOf(target) + "/" + to;
    }
    return target;
}

namespace {

enum class TWalk { Followed, Refused, Broken };

TWalk WalkLinks(const std::string& path, std::string& file) {
    file = path;
    struct stat st {};
    for (int hops = 0; hops < 40; ++hops) {
        if (Sys(TSysCall::Stat, [&] { return ::lstat(file.c_str(), &st); }) != 0)
            return errno == ENOENT ? TWalk::Followed : TWalk::Broken;
        if (!S_ISLNK(st.st_mode))
            return TWalk::Followed;
        // The kernel's rule for protected links: in a sticky folder all may write, only the
        // user's own links and the folder owner's are followed.
        struct stat folder {};
        if (st.st_uid != ::geteuid() &&
            (Sys(TSysCall::Stat, [&] { return ::stat(DirectoryOf(file).c_str(), &folder); }) != 0 ||
             ((folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) &&
              folder.st_uid != st.st_uid)))
            return TWalk::Refused;
        std::string to(4096, '\0');
        const ssize_t n = ::readlink(file.c_str(), to.data(), to.size());
        if (n <= 0 || std::size_t(n) >= to.size())
            return TWalk::Broken;
        to.resize(std::size_t(n));
        file = to[0] == '/' ? to : DirectoryOf(file) + "/" + to;
    }
    return TWalk::Broken;
}

} // namespace

bool FollowOwnLinks(const std::string& path, std::string& file) {
    return WalkLinks(path, file) == TWalk::Followed;
}

} // namespace safewrite

bool SafeToFollow(const std::string& path) {
    std::string file;
    return safewrite::WalkLinks(path, file) != safewrite::TWalk::Refused;
}

namespace safewrite {

TFd OpenFolder(const std::string& folder) {
    return TFd(Sys(TSysCall::Open,
                   [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

// pwrite may take only a part: of 1000 bytes at offset 0 with 600 taken, the next turn writes 400
// at offset 600. On false, errno is that of the failed write.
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

// The name to, when nothing stands there: renamed without replacing, or, on a file system
// without that rename, linked (a link fails on a taken name too) and the old name removed.
bool RenameToFreeName(int folder, const std::string& from, const std::string& to) {
    if (Sys(TSysCall::Rename, [&] {
            return ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
        }) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (Sys(TSysCall::Link,
            [&] { return ::linkat(folder, from.c_str(), folder, to.c_str(), 0); }) != 0)
        return false;
    Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, from.c_str(), 0); });
    return true;
}

bool WriteContent(int fd, const std::function<void(const TByteSink&)>& write, off_t& size,
                  std::uint64_t& hash) {
    TOutput out(fd);
    write([&out](std::string_view bytes) { out.Add(bytes); });
    const bool ok = out.Finish();
    size = out.Size();
    hash = out.Hash();
    return ok;
}

void StampFrom(int fd, TFileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.MTimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.CTimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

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
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (Sys(TSysCall::Flock, [&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) == 0)
            stale.emplace_back(entryName);
    }
    ::closedir(dir);
    for (const std::string& entryName : stale)
        Sys(TSysCall::Unlink, [&] { return ::unlinkat(folder, entryName.c_str(), 0); });
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir && ::faccessat(dir.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
        RemoveStaleTemporaries(dir.get(), name);
}

// An empty fd in the result means failure, with the reason in errno. An unnamed file vanishes by
// itself when its descriptor closes.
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
            // A name set here makes NameTemp return at once and lets the clean-up in Replace
            // unlink the file.
            temp.name = candidate;
            Lock(temp.fd.get());
            return temp;
        }
        if (errno != EEXIST)
            return temp;
    }
    return temp;
}

bool LinkUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (Sys(TSysCall::Link, [&] {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
        }) == 0)
        return true;
    // Other errors go back to the caller; on EEXIST, NameTemp tries another name.
    if (errno != ENOENT)
        return false;
    // No /proc: the direct way, which only a privileged user may take.
    return Sys(TSysCall::Link,
               [&] { return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH); }) == 0;
}

// linkat cannot replace an existing file, so the temporary first gets a free name and the rename
// does the replacing. temp.name is set only once the link stands, as Replace unlinks whatever it
// names when the save fails.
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

} // namespace safewrite

// Call it only while no save runs: the hook is shared by all threads and read without a lock, also
// on the thread that flushes.
void SetFaultHook(TFaultHook hook) {
    safewrite::Hook() = std::move(hook);
}

} // namespace platform
