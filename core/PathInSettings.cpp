// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PathInSettings.h"

namespace qiva {

namespace {

// Encodes a path so that it survives as a one-line, trimmed settings value, and decodes it again.
// PathForSettings quotes only what would be damaged or mistaken for a quoted value, and
// PathFromSettings undoes just that form, so the two must change together.
bool Blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string PathForSettings(const std::string& path) {
    // A leading quote also forces quoting, or the reader could strip it. Backslashes and inner
    // blanks alone do not.
    const bool plain =
        path.find_first_of("\r\n") == std::string::npos &&
        (path.empty() || (!Blank(path.front()) && !Blank(path.back()) && path.front() != '"'));
    if (plain)
        return path;
    std::string value = "\"";
    for (const char c : path) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '"':
            value += "\\\"";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            value += c;
        }
    }
    return value + "\"";
}

std::string PathFromSettings(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string path;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        // The bound keeps the closing quote from being taken as an escaped character; a lone
        // backslash before it stays a backslash.
        if (c == '\\' && i + 2 < value.size()) {
            switch (value[++i]) {
            case 'r':
                c = '\r';
                break;
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            default:
                c = value[i];
            }
        }
        path += c;
    }
    return path;
}

} // namespace qiva
