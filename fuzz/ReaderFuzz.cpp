// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the readers: the catalog line reader, the profile file and the
// help file. None may crash, hang or break its own rules.
#include "platform/base/HelpFile.h"
#include "platform/base/IniFile.h"
#include "platform/base/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string TempFile(const std::uint8_t* data, std::size_t size) {
    static std::string path = [] {
        char pattern[] = "/tmp/qiva-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        return std::string(pattern);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = TempFile(data, size);
    std::size_t total = 0;
    qiva::ReadTextLines(path, [&](std::string_view line) {
        if (line.size() > qiva::MaxLineLen || line.find_first_of("\r\n\x1a") != line.npos)
            std::abort();
        total += line.size();
    });
    if (total > size)
        std::abort();

    const qiva::TIniFile ini(path);
    ini.ReadString("Data", "FileName", "");
    ini.ReadInteger("Position", "Height", 640);
    std::int32_t value;
    qiva::TIniFile::ParseInteger(std::string(reinterpret_cast<const char*>(data), size), value);

    qiva::ParseHelpText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
