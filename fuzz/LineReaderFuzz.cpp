// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog and group file reader against the plain statement of its rules. The bytes go
// to the reader twice, in memory: in pieces whose sizes the first byte chooses, so that line
// ends and Ctrl+Z fall on the seams between reads at any size of input, and as a file (a memory
// file the reader opens by its /proc name) read with its 1 MiB buffer, which inputs of up to
// 2 MB cross.
#include "fuzz/FuzzInput.h"
#include "platform/base/TextFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
    if (size == 0)
        return 0;
    const unsigned piece = 1 + data[0] % 64u;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t len = size - 1;
    const std::vector<std::string> expected = Expected(text, len);

    std::vector<std::string> lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    platform::TLineSplitter split(collect);
    // Pieces of varying size, as reads of a pipe or a network file would give them.
    for (std::size_t at = 0, n = piece; at < len; at += n, n = 1 + (n * 7 + piece) % 97)
        if (!split.Feed(text + at, std::min(n, len - at)))
            break;
    split.Finish();
    Check(lines == expected);

    const int fd = MemoryFile();
    Check(fd >= 0 && ::ftruncate(fd, 0) == 0);
    for (std::size_t done = 0; done < len;) {
        const ssize_t n = ::pwrite(fd, text + done, len - done, off_t(done));
        Check(n > 0);
        done += std::size_t(n);
    }
    lines.clear();
    platform::ReadTextLines("/proc/self/fd/" + std::to_string(fd), collect);
    Check(lines == expected);
    return 0;
}
