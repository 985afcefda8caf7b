// SPDX-License-Identifier: GPL-3.0-or-later
// A file's extended attributes as the tests compare them, window-free.
#pragma once

#include <sys/xattr.h>

#include <map>
#include <string>

namespace testkit {

// Every attribute of the file itself (a link is not followed) but the security ones, which
// the system sets on its own.
inline std::map<std::string, std::string> Xattrs(const std::string& path) {
    std::map<std::string, std::string> result;
    char names[4096];
    const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; size > 0 && at < size;) {
        const std::string name = names + at;
        at += ssize_t(name.size()) + 1;
        char value[4096];
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        if (got >= 0 && name.rfind("security.", 0) != 0)
            result[name] = std::string(value, std::size_t(got));
    }
    return result;
}

} // namespace testkit
