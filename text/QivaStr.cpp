// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/QivaStr.h"

#include <algorithm>

namespace qiva {

namespace {

// The other functions rely on this for their limit: bytes past MaxTextLen are treated as if they
// did not exist. The length counts bytes, and a NUL is a byte like the rest.
std::string Cut(std::string s) {
    if (s.size() > MaxTextLen)
        s.resize(MaxTextLen);
    return s;
}

int ClampPos(int pos) {
    return pos < 1 ? 1 : pos;
}

} // namespace

bool IsBlank(unsigned char c) {
    return c == 32 || (c >= 9 && c <= 12);
}

char UpCase(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

std::string StrTrimLead(std::string s) {
    // Cutting comes before trimming, so removed blanks do not let later bytes move up into the
    // text.
    s = Cut(std::move(s));
    auto first = std::find_if(s.begin(), s.end(),
                              [](char c) { return !IsBlank(static_cast<unsigned char>(c)); });
    s.erase(s.begin(), first);
    return s;
}

std::string StrTrimTrail(std::string s) {
    s = Cut(std::move(s));
    while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

// Returns a view into the caller's bytes, which must outlive it. Unlike StrTrimTrail it does not
// cut.
std::string_view StrTrimTrailView(std::string_view s) {
    while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string StrUp(std::string s) {
    s = Cut(std::move(s));
    for (char& c : s)
        c = UpCase(c);
    return s;
}

std::string StrLow(std::string s) {
    s = Cut(std::move(s));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

std::string StrSub(const std::string& s, int pos, int len) {
    const std::size_t n = std::min(s.size(), MaxTextLen);
    const std::size_t p = std::size_t(ClampPos(pos));
    // Checked before substr, which throws when the start lies past the end. It also keeps n - (p -
    // 1) from wrapping below zero.
    if (p > n || len <= 0)
        return {};
    return s.substr(p - 1, std::min<std::size_t>(std::size_t(len), n - (p - 1)));
}

std::string StrHead(const std::string& s, int len) {
    return StrSub(s, 1, len);
}

std::string StrPadTo(std::string s, char fill, int len) {
    s = Cut(std::move(s));
    // A negative length becomes 0 before the conversion, as std::size_t would turn it into a huge
    // number and pad to the limit.
    const std::size_t want = std::min<std::size_t>(len < 0 ? 0 : std::size_t(len), MaxTextLen);
    if (s.size() < want)
        s.append(want - s.size(), fill);
    return s;
}

std::string StrOfChar(char fill, int count) {
    return StrPadTo({}, fill, count);
}

std::string StrInsertAt(const std::string& s, const std::string& ins, int pos) {
    const std::string text = Cut(s);
    // Any position past the end becomes size + 1, which appends.
    const std::size_t p = std::min<std::size_t>(std::size_t(ClampPos(pos)), text.size() + 1);
    return Cut(text.substr(0, p - 1) + Cut(ins) + text.substr(p - 1));
}

int StrFind(const std::string& s, const std::string& pattern) {
    const std::string text = Cut(s);
    const std::string pat = Cut(pattern);
    // The empty pattern needs its own answer: find would return 0 for it, which would come out as
    // position 1.
    if (pat.empty() || text.empty() || pat.size() > text.size())
        return 0;
    const auto at = text.find(pat);
    return at == std::string::npos ? 0 : int(at) + 1;
}

int StrFindNoCase(const std::string& s, const std::string& pattern) {
    return StrFind(StrUp(s), StrUp(pattern));
}

std::string StrAfter(const std::string& s, const std::string& pattern) {
    const int p = StrFind(s, pattern);
    if (p == 0)
        return {};
    // Skips only as much of the pattern as StrFind compared. The match lies within the cut text,
    // so the start is at most its length and substr cannot throw.
    return Cut(s).substr(std::size_t(p) - 1 + std::min(pattern.size(), MaxTextLen));
}

std::string StrBefore(const std::string& s, const std::string& pattern) {
    const int p = StrFind(s, pattern);
    if (p == 0)
        return Cut(s);
    // No cut is needed here: a match starts within the first MaxTextLen bytes, so what precedes it
    // is shorter than the limit.
    return s.substr(0, std::size_t(p) - 1);
}

std::int16_t StrCompNoCase(const std::string& a, const std::string& b) {
    // Differences beyond 127 keep the sign of an unsigned byte comparison.
    const std::size_t na = std::min(a.size(), MaxTextLen);
    const std::size_t nb = std::min(b.size(), MaxTextLen);
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 128 up would be negative where char is signed and
        // sort before the letters.
        const int ca = static_cast<unsigned char>(UpCase(a[i]));
        const int cb = static_cast<unsigned char>(UpCase(b[i]));
        if (ca != cb)
            return std::int16_t(ca - cb);
    }
    // The lengths become int first, as subtracting a larger std::size_t would wrap.
    return std::int16_t(int(na) - int(nb));
}

} // namespace qiva
