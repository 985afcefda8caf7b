#include "TextCompare.h"

#include <algorithm>

namespace qiva {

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

} // namespace

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = Fold.map[static_cast<unsigned char>(a[i])];
        const int cb = Fold.map[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace qiva
