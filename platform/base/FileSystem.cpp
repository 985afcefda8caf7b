// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/FileSystem.h"

#include "platform/base/SafeWriteCalls.h"
#include "platform/base/TextCompare.h"

#include <string_view>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

// Anything but a folder counts, a device or pipe too; stat follows links, so a link to nothing
// does not exist.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CanReadFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Without O_NONBLOCK the open could hang if a pipe took the name after the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool CanWriteFile(const std::string& path) {
    struct stat st {};
    // AT_EACCESS asks with the effective user and group, as a real open would be judged, not the
    // real ones.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string UserConfigFolder() {
    // Relative paths in these variables are to be ignored, as the XDG base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, with found left null. pw_dir points into buffer, so
    // the path is copied out before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.config";
    return "";
}

// Parents come first: for /a/b/c the call recurses to /a/b, and stops at the first folder that
// exists. A trailing slash works too: for /a/b/ the recursion makes /a/b, and the mkdir then meets
// EEXIST, which is accepted below.
bool MakeFolders(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    if (safewrite::Sys(TSysCall::MkDir, [&] { return ::mkdir(path.c_str(), 0700); }) == 0)
        return true;
    // Made at the same moment by another run.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExistingPathIgnoringCase(const std::string& path,
                                     const std::string& preferredExtension) {
    if (FileExists(path))
        return path;
    const std::size_t slash = path.rfind('/');
    // The slash stays on the folder, so a file directly under the root is looked for in "/".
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
        // A path given without a folder gets its answer without one, not with "./" in front.
        const std::string candidate = (slash == std::string::npos ? "" : folder) + entry->d_name;
        if (!FileExists(candidate))
            continue;
        found = candidate;
        ++matches;
        const std::string_view entryName(entry->d_name);
        const std::size_t dot = entryName.rfind('.');
        // The extension is compared with case. With LIST.TXT and List.txt for list.txt and ".txt"
        // preferred, matches is 2 but preferredMatches is 1, so List.txt is the answer.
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

void CloseAside(int fd) {
    if (fd < 0)
        return;
    try {
        // The thread may outlive this call, so it holds its own copy of fd. If the thread cannot
        // start, its close never ran, and the one below is the only one.
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

} // namespace platform
