// SPDX-License-Identifier: GPL-3.0-or-later
// Catalog lines written out by hand, so that the expectations do not lean on the layout
// routines under test: the name and the group each padded to its column and a blank, then
// the description. "ByGrp" lines have the group first, and take it first.
#pragma once

#include <string>
#include <vector>

namespace qiva::testing {

inline std::string Pad(const std::string& s, std::size_t width) {
    return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}
inline std::string Dos(const std::string& fnm, const std::string& grp, const std::string& dsc) {
    return Pad(fnm, 9) + Pad(grp, 9) + dsc;
}
inline std::string DosByGrp(const std::string& grp, const std::string& fnm,
                            const std::string& dsc) {
    return Pad(grp, 9) + Pad(fnm, 9) + dsc;
}
inline std::string Long(const std::string& fnm, const std::string& grp, const std::string& dsc) {
    return Pad(fnm, 41) + Pad(grp, 9) + dsc;
}
inline std::string LongByGrp(const std::string& grp, const std::string& fnm,
                             const std::string& dsc) {
    return Pad(grp, 9) + Pad(fnm, 41) + dsc;
}

// The bytes of a file holding the lines.
inline std::string Crlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace qiva::testing
