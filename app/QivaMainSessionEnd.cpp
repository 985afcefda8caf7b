// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end: a logout that lets the program ask gets the question Exit asks. A
// signal, or a logout that forbids asking, cannot wait for an answer; unsaved changes then
// go to a recovery copy before the program ends, so nothing is lost unasked and the
// catalog itself is left as it was.
#include "app/QivaMain.h"

#include "platform/base/FileErrors.h"
#include "platform/base/FileSystem.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace qiva {

namespace {

// Anything at the name, a dangling link too.
bool Taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A catalog at path (extension and all) gives "<stem>.recovered<n>.qvc" or ".qve", the
// kind kept, so that File > Open reads the copy as the catalog it came from.
std::string RecoveryName(const std::string& path, std::uint8_t kind, int n) {
    const std::string ext = kind == ctLong ? ".qve" : ".qvc";
    return ChangePathExtension(path, ".recovered" + (n > 1 ? "-" + std::to_string(n) : "") + ext);
}

} // namespace

bool TMainWnd::FormQueryEndSession(bool canAsk) {
    if (canAsk)
        return AskSaveChanges();
    return !Modified || !KeepRecoveryCopy().empty();
}

std::string TMainWnd::KeepRecoveryCopy() {
    std::vector<std::string> places;
    if (!Settings.FileName.empty())
        places.push_back(Settings.FileName);
    if (const std::string home = HomeFolder(); !home.empty())
        places.push_back(home + "/" +
                         (Settings.FileName.empty() ? "catalog" : FileNamePart(Settings.FileName)));
    for (const std::string& place : places) {
        for (int n = 1; n < 100; ++n) {
            const std::string copy = RecoveryName(place, Settings.CatType, n);
            // An earlier copy may still wait to be read: it is never written over, and a
            // name that anything else holds, a link above all, is passed over.
            const std::string groupCopy = GroupFileName(copy);
            if (Taken(copy) || Taken(groupCopy))
                continue;
            try {
                const platform::TFileStamp groups = SaveGroups(copy, platform::TReplace::NewOnly);
                try {
                    WriteCatalogLines(copy, platform::TReplace::NewOnly);
                } catch (const platform::EFExistsError&) {
                    // Taken meanwhile: the group file made for it goes, if it is still ours.
                    struct stat st {};
                    if (::lstat(groupCopy.c_str(), &st) == 0 && st.st_ino == groups.Inode &&
                        st.st_dev == groups.Device)
                        ::unlink(groupCopy.c_str());
                    continue;
                }
            } catch (const platform::EFExistsError&) {
                continue;
            } catch (const std::exception& e) {
                std::cerr << ProgName() << ": " << e.what() << std::endl;
                break;
            }
            std::cerr << ProgName() << ": Unsaved changes kept in " << copy << std::endl;
            return copy;
        }
    }
    return {};
}

} // namespace qiva
