// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextCompare.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Folding through a table keeps the comparison cheap on the sorting paths.
struct FoldTable {
    unsigned char map[256];
    constexpr FoldTable() : map() {
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 32 : c);
    }
};
constexpr FoldTable Fold;

std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: catalog lines share long stretches (padding, a group,
        // the start of a name), and sorting a large catalog spends its time here.
        for (; i + 8 <= n; i += 8) {
            const std::uint64_t wa = Word(a.data() + i);
            const std::uint64_t wb = Word(b.data() + i);
            if (wa == wb)
                continue;
            const std::uint64_t fa = FoldWord(wa);
            const std::uint64_t fb = FoldWord(wb);
            if (fa == fb)
                continue;
            const int shift = std::countr_zero(fa ^ fb) & ~7;
            return int((fa >> shift) & 0xFF) - int((fb >> shift) & 0xFF);
        }
    }
    for (; i < n; ++i) {
        const int ca = Fold.map[static_cast<unsigned char>(a[i])];
        const int cb = Fold.map[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace platform
