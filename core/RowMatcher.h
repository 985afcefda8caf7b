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
        std::string_view field = Column(line, pos_, len_);
        std::size_t n = field.size();
        while (n > 0 && IsBlank(static_cast<unsigned char>(field[n - 1])))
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
        for (std::size_t i = 0; i < n; ++i)
            if (platform::FoldByte(static_cast<unsigned char>(text[i])) !=
                static_cast<unsigned char>(key[i]))
                return false;
        return true;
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
        const std::size_t m = key_.size();
        const std::size_t last = text.size() - m; // the last place the key can start
        std::size_t i = 0;
#ifdef __SSE2__
        // Sixteen places at a time: those whose first and last bytes match the key's,
        // folded, are checked in full.
        const __m128i first = _mm_set1_epi8(key_[0]);
        const __m128i final = _mm_set1_epi8(key_[m - 1]);
        for (; i + 15 <= last; i += 16) {
            const __m128i a =
                Fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)));
            const __m128i b =
                Fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + m - 1)));
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
            while (mask != 0) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (SameAt(text.data() + i + bit, key_.data(), m))
                    return true;
                mask &= mask - 1;
            }
        }
#endif
        for (; i <= last; ++i)
            if (SameAt(text.data() + i, key_.data(), m))
                return true;
        return false;
    }

#ifdef __SSE2__
    static __m128i Fold(__m128i x) {
        const __m128i fromA = _mm_sub_epi8(x, _mm_set1_epi8('a'));
        const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
        return _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    }
#endif

    TFindTest test_;
    int pos_ = 1, len_ = 0;
    bool up_ = false;
    bool never_ = false;
    std::string key_;
};

} // namespace qiva
