// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderFiles.h"

#include "platform/base/FileErrors.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiva {

namespace {

// Gathers regular files as records, from a folder or from given paths, following links in both
// cases. ListFolderFiles reads the names one after another, looks them up on the cores by index,
// and then builds the records on the calling thread; FilesOfPaths does it all in one loop and
// counts what it leaves out. Both sort with ByName, where the byte comparison settles names that
// CompareText holds equal, so the result does not depend on the order the directory gave.
bool ByName(const TFolderFile& a, const TFolderFile& b) {
    const int c = platform::CompareText(a.Name, b.Name);
    return c != 0 ? c < 0 : a.Name < b.Name;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    // The root folder "/" with "a" gives "/a", not "//a".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

bool IsDescriptIonName(const std::string& name) {
    return platform::CompareText(name, DescriptIonName) == 0;
}

std::vector<TFolderFile> ListFolderFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw platform::EFOpenError(folder);
    // Closes the directory on every way out, the throws included. dirFd belongs to dir and is
    // valid only until then, so the look-ups must be done before this goes out of scope.
    struct Closer {
        DIR* d;
        ~Closer() { ::closedir(d); }
    } closer{dir};
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared before each call because other calls in the loop may set it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                throw platform::EReadError(folder);
            break;
        }
        // Skips a look-up where the type is already known. Links and DT_UNKNOWN, which some file
        // systems report, go on to fstatat.
        const unsigned char type = entry->d_type;
        if (type == DT_DIR || type == DT_FIFO || type == DT_CHR || type == DT_BLK ||
            type == DT_SOCK)
            continue;
        // Copied at once, as the next readdir may overwrite the entry.
        std::string name = entry->d_name;
        if (name == "." || name == ".." || IsDescriptIonName(name))
            continue;
        names.push_back(std::move(name));
    }
    // A folder of many files waits mostly on the system's look-ups: they are asked on the
    // cores, and what they tell is taken in the folder's order.
    enum : char { Regular, Other, NotEntered };
    std::vector<struct stat> stats(names.size());
    // Starting from Other, a file that vanished or a link that leads nowhere is left out without
    // an error. The elements are char because threads may write neighbours at once, which the
    // packed bits of vector<bool> would not allow.
    std::vector<char> status(names.size(), Other);
    platform::ParallelChunks(
        names.size(), 4 * platform::WorkerCount(), 256, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                struct stat& st = stats[i];
                // Links are followed: a link to a file describes that file under the link's name.
                if (::fstatat(dirFd, names[i].c_str(), &st, 0) != 0) {
                    // A link into a folder of someone else's says nothing of this one.
                    if (errno == EACCES &&
                        ::fstatat(dirFd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                        errno == EACCES)
                        status[i] = NotEntered;
                    // If the second look at the link itself succeeds, this folder can be entered,
                    // and the entry just stays Other.
                    continue;
                }
                if (S_ISREG(st.st_mode))
                    status[i] = Regular;
            }
        });
    // One such entry is enough, since search permission holds for the folder as a whole.
    if (std::find(status.begin(), status.end(), NotEntered) != status.end())
        throw EFolderNotEntered(folder);
    std::vector<TFolderFile> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (status[i] != Regular)
            continue;
        TFolderFile file;
        // Must come before the name is moved out on the next line.
        file.Path = Joined(folder, names[i]);
        file.Name = std::move(names[i]);
        file.Size = std::uint64_t(stats[i].st_size);
        file.Modified = std::int64_t(stats[i].st_mtim.tv_sec);
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), ByName);
    return files;
}

// A path given twice gives two records; nothing is merged here.
std::vector<TFolderFile> FilesOfPaths(const std::vector<std::string>& paths, TLeftOut* leftOut) {
    std::vector<TFolderFile> files;
    TLeftOut left;
    for (const std::string& path : paths) {
        // Zeroed so that a path that cannot be looked up has no file type and counts under Others,
        // not Folders.
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            if (!path.empty() && S_ISDIR(st.st_mode))
                ++left.Folders;
            else
                ++left.Others;
            continue;
        }
        std::string name = path;
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        // "docs/a.txt" has its last slash at 4 and gives "a.txt"; a path without a slash is the
        // name itself.
        const std::size_t slash = name.rfind('/');
        TFolderFile file;
        file.Path = path;
        file.Name = slash == std::string::npos ? name : name.substr(slash + 1);
        file.Size = std::uint64_t(st.st_size);
        file.Modified = std::int64_t(st.st_mtim.tv_sec);
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), ByName);
    if (leftOut)
        *leftOut = left;
    return files;
}

std::string FileDateText(std::int64_t modified) {
    const std::time_t t = std::time_t(modified);
    std::tm local{};
    // Fails when the year does not fit in std::tm; the date is then shown empty.
    if (!::localtime_r(&t, &local))
        return {};
    char text[32];
    // A four-digit year gives 16 characters, well within the buffer; n is used as the length, so a
    // result of 0 gives an empty text.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

} // namespace qiva
