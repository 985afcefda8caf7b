// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/FileSystem.h"

#include "platform/base/TextCompare.h"

#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CanReadFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string ExistingPathIgnoringCase(const std::string& path,
                                     const std::string& preferredExtension) {
    if (FileExists(path))
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return path;
    std::string found, preferred;
    int matches = 0, preferredMatches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (CompareText(entry->d_name, name) != 0)
            continue;
        const std::string candidate = (slash == std::string::npos ? "" : folder) + entry->d_name;
        if (!FileExists(candidate))
            continue;
        found = candidate;
        ++matches;
        const std::string_view entryName(entry->d_name);
        const std::size_t dot = entryName.rfind('.');
        if (!preferredExtension.empty() && dot != std::string_view::npos &&
            entryName.substr(dot) == preferredExtension) {
            preferred = candidate;
            ++preferredMatches;
        }
    }
    ::closedir(dir);
    if (matches == 1)
        return found;
    if (preferredMatches == 1)
        return preferred;
    // Names that differ only in case leave no single answer; keep the exact one.
    return path;
}

} // namespace platform
