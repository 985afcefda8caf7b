// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNames.h"

#include "core/QivaGlob.h"
#include "platform/base/Win1252.h"
#include "text/QivaStr.h"

namespace qiva {

namespace {

// Moves names between UTF-8 and Windows-1252 and checks names and descriptions against what a
// catalog line can hold. UTF-8 input is decoded strictly by NextUtf8CodePoint and mapped by
// Utf8ToWin1252; the name functions then shape the text and pass it to Checked, which replaces
// control characters and collects flags. Lengths are tested last, in Windows-1252 bytes, so one
// byte counts as one character. No state is kept between calls: problems travel as bits in the
// Flags of the returned text.
constexpr std::size_t DescriptionLimit = 200;

} // namespace

// Needs i < s.size(), since the first byte is read before any test. Each path moves i by at least
// one, so a loop over a string ends even on broken input.
long NextUtf8CodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra;
    long code;
    // The smallest code that needs a sequence of this length. A smaller result is an overlong
    // form: E0 80 80 decodes to 0, below 0x800, and is refused.
    long least;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, code = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, code = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, code = b & 0x07, least = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // i + extra is the index of the last byte needed. For E2 82 at the end of a string, 0 + 2 >= 2
    // fails the lead byte, and 82 then fails by itself, so a cut sequence gives one -1 per byte.
    if (i + std::size_t(extra) >= s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + std::size_t(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule these out: F4 90 80 80 gives 0x110000, and ED A0 80 gives
    // the surrogate 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += std::size_t(extra) + 1;
    return code;
}

// The code is not checked here; the caller must pass a Unicode scalar value, or the bytes written
// are not well-formed UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

namespace {

bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}

// Control characters to "?", flagged; blanks at the ends flagged; emptiness flagged.
TCheckedText Checked(std::string text, unsigned flags) {
    for (char& c : text)
        if (IsControl(static_cast<unsigned char>(c))) {
            c = '?';
            flags |= nfControl;
        }
    // Emptiness is tested first because front() and back() need a character. A tab at an end has
    // become "?" by now, so it counts as nfControl and not as an outer blank.
    if (text.empty())
        flags |= nfEmpty;
    else if (text.front() == ' ' || text.back() == ' ')
        flags |= nfOuterBlanks;
    return {std::move(text), flags};
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        c = UpCase(c);
    return s;
}

std::string TrimBlanks(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlank(static_cast<unsigned char>(s[first])))
        ++first;
    while (last > first && IsBlank(static_cast<unsigned char>(s[last - 1])))
        --last;
    return std::string(s.substr(first, last - first));
}

} // namespace

TCheckedText Utf8ToWin1252(std::string_view utf8) {
    TCheckedText out;
    out.Text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long code = NextUtf8CodePoint(utf8, i);
        // A failed decode is kept from the cast, which would turn -1 into a huge code.
        const int byte = code < 0 ? -1 : platform::UnicodeToWin1252(char32_t(code));
        // The C1 controls map to themselves in the bridge; as text they are not characters.
        if (byte < 0 || (code >= 0x80 && code <= 0x9F)) {
            out.Text.push_back('?');
            out.Flags |= nfNotInCodePage;
        } else {
            out.Text.push_back(char(byte));
        }
    }
    return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char b : bytes)
        AppendUtf8(out, platform::Win1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();)
        if (NextUtf8CodePoint(bytes, i) < 0)
            return false;
    return true;
}

int NameColumnWidth(std::uint8_t kind) {
    return kind == ctLong ? 40 : 8;
}

TCheckedText CatalogNameOf(std::string_view win1252Name, std::uint8_t kind) {
    std::string name(win1252Name);
    if (kind != ctLong) {
        const std::size_t dot = name.rfind('.');
        // The test dot > 0 keeps a name such as ".profile" from becoming empty. Only the last
        // extension goes: "a.tar.gz" is stored as "A.TAR".
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
        name = UpperAscii(std::move(name));
    }
    TCheckedText out = Checked(std::move(name), 0);
    if (out.Text.size() > std::size_t(NameColumnWidth(kind)))
        out.Flags |= nfTooLong;
    return out;
}

TCheckedText CatalogNameOfUtf8(std::string_view utf8Name, std::uint8_t kind) {
    const TCheckedText bytes = Utf8ToWin1252(utf8Name);
    TCheckedText out = CatalogNameOf(bytes.Text, kind);
    // CatalogNameOf sees just the "?" left by the conversion and cannot tell it from a real one,
    // so the conversion's flags must be added here.
    out.Flags |= bytes.Flags;
    return out;
}

// Unlike CatalogNameOf, this keeps everything after a ".": "a.b" typed for a DOS name catalog
// becomes "A.B", not "A".
TCheckedText CheckTypedName(std::string_view win1252Name, std::uint8_t kind) {
    std::string name = TrimBlanks(win1252Name);
    if (kind != ctLong)
        name = UpperAscii(std::move(name));
    TCheckedText out = Checked(std::move(name), 0);
    if (out.Text.size() > std::size_t(NameColumnWidth(kind)))
        out.Flags |= nfTooLong;
    return out;
}

TCheckedText CheckDescription(std::string_view win1252Text) {
    TCheckedText out = Checked(TrimBlanks(win1252Text), 0);
    // An entry may go without a description. If nfEmpty stayed set, TFilePick::Fits would refuse a
    // pick whose description was cleared.
    out.Flags &= ~unsigned(nfEmpty);
    if (out.Text.size() > DescriptionLimit)
        out.Flags |= nfTooLong;
    return out;
}

std::string FlagText(unsigned flags, std::uint8_t kind, bool description) {
    // The order of the tests decides which reason is told: with nfTooLong and nfNotInCodePage both
    // set (3), only the code page is mentioned.
    if (flags & nfNotInCodePage)
        return "characters the catalog cannot hold, shown as ?";
    if (flags & nfControl)
        return "control characters, shown as ?";
    if (flags & nfTooLong)
        return description ? "longer than 200 characters"
                           : "longer than " + std::to_string(NameColumnWidth(kind)) + " characters";
    if (flags & nfOuterBlanks)
        return "blanks at the start or end";
    if (flags & nfEmpty)
        return "empty";
    return {};
}

} // namespace qiva
