// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog and group file reader against the plain statement of its rules, on inputs of up
// to 2 MB so that lines and line ends fall across the 1 MiB read buffer. The bytes stay in
// memory: a memory file that the reader opens by its /proc name.
#include "fuzz/FuzzInput.h"
#include "platform/base/TextFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

using qiva::fuzz::Check;

namespace {

// CR LF, lone LF and lone CR end a line, Ctrl+Z ends the file, a line keeps 255 bytes.
std::vector<std::string> Expected(const char* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == 26)
            break;
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            continue;
        }
        pending = true;
        if (line.size() < 255)
            line.push_back(c);
    }
    if (pending)
        lines.push_back(line);
    return lines;
}

int MemoryFile() {
    static const int fd = ::memfd_create("qiva-fuzz", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = MemoryFile();
    Check(fd >= 0 && ::ftruncate(fd, 0) == 0);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        Check(n > 0);
        done += std::size_t(n);
    }
    std::vector<std::string> lines;
    platform::ReadTextLines("/proc/self/fd/" + std::to_string(fd),
                            [&](std::string_view line) { lines.emplace_back(line); });
    Check(lines == Expected(reinterpret_cast<const char*>(data), size));
    return 0;
}
