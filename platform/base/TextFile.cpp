// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

namespace {

// The first CR, LF or Ctrl+Z in [p, end), or end.
const char* NextStop(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(26);
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)),
                                         _mm_cmpeq_epi8(x, eof));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n' || *p == 26)
            return p;
    return end;
}

} // namespace

void ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw EFOpenError(path);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode))
        throw EFOpenError(path);
    const std::size_t fileSize = S_ISREG(st.st_mode) ? std::size_t(st.st_size) : 0;
    std::size_t done = 0;

    std::vector<char> buffer(BufferSize);
    // A line that runs over the end of the buffer is gathered here; the others are handed
    // out where they stand in the buffer.
    std::string line;
    line.reserve(MaxLineLen);
    bool pending = false; // bytes seen since the last line end
    bool afterCR = false; // an LF right after CR belongs to the same line end
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(path);
        }
        if (n == 0)
            break;
        done += std::size_t(n);
        ReportProgress(done, std::max(fileSize, done));
        const char* p = buffer.data();
        const char* const end = p + n;
        if (afterCR && *p == '\n')
            ++p;
        afterCR = false;
        while (p < end) {
            const char* stop = NextStop(p, end);
            const std::size_t length = std::size_t(stop - p);
            if (length > 0)
                pending = true;
            if (stop == end || *stop == 26) {
                line.append(p, std::min(length, MaxLineLen - line.size()));
                if (stop == end)
                    break;
                goto done;
            }
            if (line.empty()) {
                onLine(std::string_view(p, std::min(length, MaxLineLen)));
            } else {
                line.append(p, std::min(length, MaxLineLen - line.size()));
                onLine(line);
                line.clear();
            }
            pending = false;
            p = stop + 1;
            if (*stop == '\r') {
                if (p == end)
                    afterCR = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }
done:
    if (pending)
        onLine(line);
}

void ReplaceFileAtomically(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& write) {
    // Write beside the real file when the path is a symbolic link, so the link survives.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    } else {
        // A link to a file not made yet: follow it by hand, so the file is made where it
        // points instead of the link being replaced.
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
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw EFCreateError(path);

    // The name is shortened so the temporary name stays within the file system's limit of
    // 255 bytes even beside a file whose own name is that long.
    std::string temp = DirectoryOf(target) + "/." + NameOf(target).substr(0, 200) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw EFCreateError(path);

    auto fail = [&](auto error) {
        ::unlink(temp.c_str());
        throw error;
    };

    std::string buffer;
    buffer.reserve(BufferSize + 2 * MaxLineLen);
    bool ok = true;
    auto out = [&](std::string_view bytes) {
        if (!ok)
            return;
        buffer.append(bytes);
        if (buffer.size() >= BufferSize) {
            ok = WriteAll(fd.get(), buffer.data(), buffer.size());
            buffer.clear();
        }
    };
    try {
        write(out);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (ok && !buffer.empty())
        ok = WriteAll(fd.get(), buffer.data(), buffer.size());
    if (!ok || ::fsync(fd.get()) != 0)
        fail(EWriteError(path));

    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd.get(), mode) != 0)
        fail(EFCreateError(path));
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeping the owner is best effort: only a privileged user may give a file away.
        [[maybe_unused]] int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (::close(fd.release()) != 0)
        fail(EWriteError(path));
    if (::rename(temp.c_str(), target.c_str()) != 0)
        fail(EFCreateError(path));

    // The rename itself is durable only once the folder is flushed.
    Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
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
