// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/ReadFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/Progress.h"
#include "platform/base/SafeWriteCalls.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace safewrite;

namespace {

constexpr std::size_t PieceSize = 1 << 20;

// A large file is read through a mapping of it: the kernel then lends the pages it holds
// instead of copying them, a copy that took some 30 ms of a start-up of a quarter of a second
// on two cores with a catalog of a million lines. A file cut short while it is read would end
// the program at the first page past its end; that page reads as zeros instead, and the
// reading fails as a read error.
constexpr std::size_t MappedFrom = std::size_t(8) << 20;

struct MappedRead {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> torn{false};
};
std::array<MappedRead, 8> MappedReads;
struct sigaction FormerBusAction {};
std::uintptr_t BusPageSize = 4096;

void OnBus(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappedRead& read : MappedReads) {
        const std::uintptr_t start = read.start.load(std::memory_order_acquire);
        if (start != 0 && at >= start && at < read.end.load(std::memory_order_acquire)) {
            const std::uintptr_t page = at & ~(BusPageSize - 1);
            read.torn.store(true, std::memory_order_release);
            if (::mmap(reinterpret_cast<void*>(page), std::size_t(BusPageSize), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
        }
    }
    // Not ours: as it would have gone without us.
    if (FormerBusAction.sa_flags & SA_SIGINFO) {
        if (FormerBusAction.sa_sigaction) {
            FormerBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (FormerBusAction.sa_handler != SIG_DFL && FormerBusAction.sa_handler != SIG_IGN &&
               FormerBusAction.sa_handler) {
        FormerBusAction.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
}

bool CatchBusOnce() {
    static const bool caught = [] {
        BusPageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBus;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &FormerBusAction) == 0;
    }();
    return caught;
}

// The file's bytes mapped, for as long as it lives; empty where they cannot be (a file
// system without mappings, no slot free), and then the file is read as any other.
class TMapping {
public:
    TMapping(int fd, std::size_t size) : size_(size) {
        // A thread that keeps a window alive reads aside instead: a page of a mapping that
        // is not in memory yet is read from the disk right where it is touched.
        if (size < MappedFrom || ProgressWaits() || !CatchBusOnce())
            return;
        for (MappedRead& read : MappedReads) {
            std::uintptr_t free = 0;
            if (read.start.compare_exchange_strong(free, 1)) {
                slot_ = &read;
                break;
            }
        }
        if (!slot_)
            return;
        void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED) {
            slot_->start.store(0);
            slot_ = nullptr;
            return;
        }
        // Read from end to end: a file not in memory yet is read ahead in long stretches.
        ::madvise(bytes, size, MADV_SEQUENTIAL);
        data_ = static_cast<const char*>(bytes);
        slot_->torn.store(false);
        slot_->end.store(reinterpret_cast<std::uintptr_t>(data_) + size);
        slot_->start.store(reinterpret_cast<std::uintptr_t>(data_), std::memory_order_release);
    }
    ~TMapping() {
        if (!slot_)
            return;
        if (data_)
            ::munmap(const_cast<char*>(data_), size_);
        slot_->end.store(0);
        slot_->start.store(0, std::memory_order_release);
    }
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;

    const char* Data() const { return data_; }
    bool Torn() const { return slot_ && slot_->torn.load(std::memory_order_acquire); }

private:
    std::size_t size_;
    const char* data_ = nullptr;
    MappedRead* slot_ = nullptr;
};

std::int64_t Nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

namespace {

bool SameFile(const TFileStamp& a, const struct stat& st) {
    return a.Exists && a.Device == st.st_dev && a.Inode == st.st_ino && a.Size == st.st_size &&
           a.MTimeNs == Nanoseconds(st.st_mtim) && a.CTimeNs == Nanoseconds(st.st_ctim);
}

void ReadPieces(const std::string& path, int fd, std::size_t fileSize, std::size_t limit,
                const std::function<bool(const char*, std::size_t)>& onPiece, TFileStamp* stamp,
                TContentHash& hash, bool& wanted, std::size_t& done);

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

    const std::size_t fileSize = std::size_t(st.st_size);
    std::size_t done = 0;
    TContentHash hash;
    bool wanted = true;
    const TMapping mapping(fd.get(), fileSize);
    if (mapping.Data()) {
        while (done < fileSize) {
            // Through the seam as the reads are, so a test can fail one.
            const ssize_t n =
                Sys(TSysCall::Read, [&] { return ssize_t(std::min(PieceSize, fileSize - done)); });
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw EReadError(path);
            }
            const char* const piece = mapping.Data() + done;
            done += std::size_t(n);
            if (stamp)
                hash.Add(piece, std::size_t(n));
            if (wanted && !onPiece(piece, std::size_t(n))) {
                wanted = false;
                if (!stamp)
                    break;
            }
            if (mapping.Torn())
                throw EReadError(path);
            // The reader has its copy: the pages go, or the file would be held twice in
            // memory at the peak of the reading.
            ::madvise(const_cast<char*>(piece), std::size_t(n), MADV_DONTNEED);
            ReportProgress(done, fileSize);
        }
        if (mapping.Torn())
            throw EReadError(path);
    } else {
        ReadPieces(path, fd.get(), fileSize, limit, onPiece, stamp, hash, wanted, done);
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

void ReadPieces(const std::string& path, int fd, std::size_t fileSize, std::size_t limit,
                const std::function<bool(const char*, std::size_t)>& onPiece, TFileStamp* stamp,
                TContentHash& hash, bool& wanted, std::size_t& done) {
    // A megabyte made and freed for every file costs more than reading a small one: the
    // buffer is kept for the next reading (a reading within a reading makes its own).
    thread_local std::unique_ptr<char[]> spare;
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        ~Buffer() { spare = std::move(bytes); }
    } buffer{spare ? std::move(spare) : std::unique_ptr<char[]>(new char[PieceSize])};
    for (;;) {
        const ssize_t n =
            Sys(TSysCall::Read, [&] { return ::read(fd, buffer.bytes.get(), PieceSize); });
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
