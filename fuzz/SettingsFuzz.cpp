// SPDX-License-Identifier: GPL-3.0-or-later
// ReadSettings over the profile reader, on any bytes as the settings file: it reads whatever
// it can, keeps defaults for the rest, and leaves a record the program can use; the reader
// holds the file's bytes as they are, to be written back unchanged. The bytes stay in
// memory: a memory file named by its /proc name.
#include "core/QivaGlob.h"
#include "fuzz/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

using namespace qiva;
using platform::TFont;
using qiva::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("qiva-settings", MFD_CLOEXEC);
    Check(fd >= 0 && ::ftruncate(fd, 0) == 0);
    Check(::pwrite(fd, data, size, 0) == ssize_t(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    SetIniFileName(path);

    TSettings settings;
    TFont list("Courier", -15, 0);
    TFont groups;
    ReadSettings(settings, list, groups);
    Check(settings.CatType == ctDos || settings.CatType == ctLong);
    Check(settings.FileName.size() <= size);
    Check(list.Size() >= MinFontSize && list.Size() <= MaxFontSize);
    Check(groups.Size() >= MinFontSize && groups.Size() <= MaxFontSize);
    Check(list.Name.size() <= 31 && groups.Name.size() <= 31);
    Check(!list.Style.Underline && !list.Style.StrikeOut);

    Check(platform::TIniFile(path).Text() ==
          std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
