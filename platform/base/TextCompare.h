// SPDX-License-Identifier: GPL-3.0-or-later
// The one case-insensitive order of the list box and both string lists: ASCII letters
// folded to upper case, every other byte by its code.
#pragma once

#include <string_view>

namespace platform {

int CompareText(std::string_view a, std::string_view b);

struct TextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

} // namespace platform
