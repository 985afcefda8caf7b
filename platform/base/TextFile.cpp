// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/SafeWrite.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t BufferSize = 1 << 20;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

} // namespace

void ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine) {
    RecoverInterruptedSave(path);
    // Only a regular file is read: a FIFO would block and a device never end. The first look
    // opens nothing; the second closes the gap to the open.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError(path);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw EFOpenError(path);
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(path);

    // A megabyte made and freed for every file costs more than reading a small one: the
    // buffer is kept for the next reading (a reading within a reading makes its own).
    thread_local std::unique_ptr<char[]> spare;
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        ~Buffer() { spare = std::move(bytes); }
    } buffer{spare ? std::move(spare) : std::unique_ptr<char[]>(new char[BufferSize])};
    TLineSplitter split(onLine);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.bytes.get(), BufferSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(path);
        }
        if (n == 0 || !split.Feed(buffer.bytes.get(), std::size_t(n)))
            break;
    }
    split.Finish();
}

TLineSplitter::TLineSplitter(std::function<void(std::string_view)> onLine)
    : onLine_(std::move(onLine)) {
    line_.reserve(MaxLineLen);
}

bool TLineSplitter::Feed(const char* data, std::size_t size) {
    if (ended_)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' && afterCR_) {
            afterCR_ = false;
            continue;
        }
        afterCR_ = false;
        if (c == 26) {
            ended_ = true;
            return false;
        }
        if (c == '\r' || c == '\n') {
            onLine_(line_);
            line_.clear();
            pending_ = false;
            afterCR_ = c == '\r';
            continue;
        }
        pending_ = true;
        if (line_.size() < MaxLineLen)
            line_.push_back(c);
    }
    return true;
}

void TLineSplitter::Finish() {
    if (pending_)
        onLine_(line_);
    pending_ = false;
}

void WriteTextLines(const std::string& path, int count,
                    const std::function<std::string_view(int)>& line) {
    ReplaceFileAtomically(path, [&](const std::function<void(std::string_view)>& out) {
        for (int i = 0; i < count; ++i) {
            out(line(i));
            out("\r\n");
        }
    });
}

} // namespace platform
