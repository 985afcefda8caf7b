// SPDX-License-Identifier: GPL-3.0-or-later
// The test of a row search made on a line's bytes where they stand: shared by the finds and
// the filter, which run it on every line of the catalog.
#pragma once

#include "core/QivaGlob.h"
#include "core/RowSearch.h"
#include "platform/base/TextCompare.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qiva {

// Whether the key, in capitals, stands at text once text's letters are folded to capitals.
inline bool FoldedAt(const char* text, std::string_view key) {
    for (std::size_t i = 0; i < key.size(); ++i)
        if (platform::FoldByte(static_cast<unsigned char>(text[i])) !=
            static_cast<unsigned char>(key[i]))
            return false;
    return true;
}

#ifdef __SSE2__
// FoldByte on sixteen bytes at once, for the letters a to z.
inline __m128i FoldSixteen(__m128i x) {
    const __m128i fromA = _mm_sub_epi8(x, _mm_set1_epi8('a'));
    const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    return _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}
#endif

// The places in text where the key (in capitals, not empty, no longer than text) stands,
// letter case aside, in order, until accept takes one: true then.
template <class Accept>
bool FindFolded(std::string_view text, std::string_view key, const Accept& accept) {
    const std::size_t m = key.size();
    const std::size_t last = text.size() - m; // the last place the key can start
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen places at a time: those whose first and last bytes match the key's, folded,
    // are checked in full; a key of one or two bytes is then found.
    const __m128i first = _mm_set1_epi8(key[0]);
    const __m128i final = _mm_set1_epi8(key[m - 1]);
    const auto places = [&](std::size_t at) {
        __m128i hit = _mm_cmpeq_epi8(
            FoldSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at))),
            first);
        if (m > 1)
            hit = _mm_and_si128(
                hit, _mm_cmpeq_epi8(FoldSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                        text.data() + at + m - 1))),
                                    final));
        return unsigned(_mm_movemask_epi8(hit));
    };
    const auto accepted = [&](std::size_t from, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = from + unsigned(__builtin_ctz(mask));
            if ((m <= 2 || FoldedAt(text.data() + at, key)) && accept(at))
                return true;
        }
        return false;
    };
    for (; i + 15 <= last; i += 16)
        if (accepted(i, places(i)))
            return true;
    // The places left, fewer than sixteen, in one more step that ends at the last place and
    // skips those already seen: byte by byte they would cost as much as the rest.
    if (i <= last && last >= 15)
        return accepted(last - 15, places(last - 15) & (~0u << (i - (last - 15))));
#endif
    for (; i <= last; ++i)
        if (FoldedAt(text.data() + i, key) && accept(i))
            return true;
    return false;
}

// IsBlank, here where the scans call it for every line.
inline bool BlankByte(unsigned char c) {
    return c == 32 || (c >= 9 && c <= 12);
}

// Column, here where the scans call it for every line.
inline std::string_view ColumnOf(std::string_view s, int pos, int len) {
    const std::size_t n = std::min(s.size(), MaxTextLen);
    const std::size_t p = std::size_t(pos < 1 ? 1 : pos);
    if (p > n || len <= 0)
        return {};
    return s.substr(p - 1, std::min<std::size_t>(std::size_t(len), n - (p - 1)));
}

// The test of RowMatches on the line's bytes as they stand, with nothing allocated.
class TRowMatcher {
public:
    explicit TRowMatcher(const TRowSearch& search) : test_(search.Test) {
        switch (search.Field) {
        case TFindField::fdName:
            pos_ = Layout.FnmPos;
            len_ = Layout.FnmLen;
            break;
        case TFindField::fdGroup:
            pos_ = Layout.GrpPos;
            len_ = Layout.GrpLen;
            break;
        case TFindField::fdText:
            pos_ = Layout.DscPos;
            len_ = Layout.DscLen;
            break;
        }
        up_ = search.UpField ||
              (search.Field == TFindField::fdName && BoundSettings().CatType == ctDos);
        key_ = search.UpKey ? StrUp(search.Key) : search.Key;
        // StrFind takes no more of a pattern than a text can hold.
        if (test_ != TFindTest::ftNotBefore && key_.size() > MaxTextLen)
            key_.resize(MaxTextLen);
        // An upper-cased field never holds a lower-case letter.
        if (up_ && test_ != TFindTest::ftNotBefore)
            for (const char c : key_)
                if (c >= 'a' && c <= 'z')
                    never_ = true;
    }

    bool operator()(std::string_view line) const {
        std::string_view field = ColumnOf(line, pos_, len_);
        std::size_t n = field.size();
        while (n > 0 && BlankByte(static_cast<unsigned char>(field[n - 1])))
            --n;
        field = field.substr(0, n);
        switch (test_) {
        case TFindTest::ftBegins:
            return !never_ && !key_.empty() && key_.size() <= field.size() &&
                   SameAt(field.data(), key_.data(), key_.size());
        case TFindTest::ftContains:
            return !never_ && !key_.empty() && key_.size() <= field.size() && Contains(field);
        case TFindTest::ftNotBefore:
            return NotBefore(field);
        }
        return false;
    }

private:
    unsigned char Byte(char c) const {
        return up_ ? platform::FoldByte(static_cast<unsigned char>(c))
                   : static_cast<unsigned char>(c);
    }

    bool SameAt(const char* text, const char* key, std::size_t n) const {
        if (!up_)
            return std::memcmp(text, key, n) == 0;
        return FoldedAt(text, std::string_view(key, n));
    }

    bool NotBefore(std::string_view field) const {
        const std::size_t n = std::min(field.size(), key_.size());
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char a = Byte(field[i]);
            const unsigned char b = static_cast<unsigned char>(key_[i]);
            if (a != b)
                return a > b;
        }
        return field.size() >= key_.size();
    }

    bool Contains(std::string_view text) const {
        if (!up_)
            return text.find(key_) != std::string_view::npos;
        return FindFolded(text, key_, [](std::size_t) { return true; });
    }

    TFindTest test_;
    int pos_ = 1, len_ = 0;
    bool up_ = false;
    bool never_ = false;
    std::string key_;
};

} // namespace qiva
