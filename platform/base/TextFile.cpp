// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextFile.h"

#include "platform/base/FileErrors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

void ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw EFOpenError(path);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode))
        throw EFOpenError(path);

    std::vector<char> buffer(BufferSize);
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
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[std::size_t(i)];
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = false;
            if (c == 26)
                goto done;
            if (c == '\r' || c == '\n') {
                onLine(line);
                line.clear();
                pending = false;
                afterCR = c == '\r';
                continue;
            }
            pending = true;
            if (line.size() < MaxLineLen)
                line.push_back(c);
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
