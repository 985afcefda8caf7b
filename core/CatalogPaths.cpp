// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CatalogPaths.h"

#include "core/CatalogKind.h"
#include "text/QivaStr.h"

namespace qiva {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\' || c == ':';
}

// A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name starts at 4,
// so there is no extension. A name that starts with its only dot is all extension.
std::size_t ExtensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < PathNameStart(path))
        return std::string::npos;
    return dot;
}

} // namespace

std::size_t PathNameStart(const std::string& path) {
    // i stays one past the character looked at, so it is already the wanted result, and the
    // unsigned count ends at 0 without wrapping.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i;
    return 0;
}

std::string PathExtension(const std::string& path) {
    const std::size_t at = ExtensionStart(path);
    return at == std::string::npos ? std::string() : path.substr(at);
}

std::string ChangePathExtension(const std::string& path, const std::string& ext) {
    const std::size_t at = ExtensionStart(path);
    return (at == std::string::npos ? path : path.substr(0, at)) + ext;
}

std::uint8_t CatTypeOfPath(const std::string& path) {
    const std::string ext = PathExtension(path);
    return ext.size() == 4 && StrCompNoCase(ext, ".qve") == 0 ? ctLong : ctDos;
}

} // namespace qiva
