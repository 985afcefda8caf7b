// SPDX-License-Identifier: GPL-3.0-or-later
// The one case-insensitive order of the list box and both string lists: ASCII letters
// folded to upper case, every other byte by its code.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

int CompareText(std::string_view a, std::string_view b);

// The same folding on eight bytes at once: 0x20 off every byte from 'a' to 'z'. No byte
// carries into its neighbour: the sums stay below 0x100 once the top bits are masked off.
constexpr std::uint64_t FoldWord(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = ones * 0x80;
    const std::uint64_t low = w & ~high;
    const std::uint64_t fromA = low + ones * (0x80 - 'a');
    const std::uint64_t pastZ = low + ones * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~pastZ & ~w & high;
    return w - (lower >> 2);
}

// The folding of one byte.
constexpr unsigned char FoldByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

struct TextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

} // namespace platform
