// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/FileSystem.h"

#include "platform/base/TextCompare.h"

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

std::string ExistingPathIgnoringCase(const std::string& path) {
    if (FileExists(path))
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return path;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (CompareText(entry->d_name, name) != 0)
            continue;
        const std::string candidate = (slash == std::string::npos ? "" : folder) + entry->d_name;
        if (FileExists(candidate)) {
            found = candidate;
            ++matches;
        }
    }
    ::closedir(dir);
    // Two names that differ only in case leave no single answer; keep the exact one.
    return matches == 1 ? found : path;
}

} // namespace platform
