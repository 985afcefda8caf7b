// SPDX-License-Identifier: GPL-3.0-or-later
// Names of real files as a catalog would store them. A file name is the file system's bytes
// (UTF-8 here); a catalog name is Windows-1252 and must fit the kind's name column. Nothing
// is cut or changed silently: what the catalog cannot hold whole is flagged, and the flagged
// name must be edited or the file left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qiva {

// Why a name or description cannot be stored as it stands.
enum TNameFlag : unsigned {
    nfTooLong = 1,       // longer than the name column (or than 200 for a description)
    nfNotInCodePage = 2, // characters Windows-1252 lacks, or bytes that are no UTF-8; shown as "?"
    nfControl = 4,       // control characters, which would break a catalog line; shown as "?"
    nfOuterBlanks = 8,   // blanks at the start or end, which a catalog line does not keep
    nfEmpty = 16,
};

struct TCheckedText {
    std::string Text; // Windows-1252, whole: nothing cut
    unsigned Flags = 0;
    bool operator==(const TCheckedText&) const = default;
};

// Windows-1252 bytes from UTF-8. A character the code page lacks, and a byte that does not
// belong to a UTF-8 sequence, become "?" and flag nfNotInCodePage.
TCheckedText Utf8ToWin1252(std::string_view utf8);
std::string Win1252ToUtf8(std::string_view bytes);
// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// The code point of the UTF-8 sequence at s[i], i moved past it; -1 for a byte that begins
// no well-formed sequence, i moved past that byte alone.
long NextUtf8CodePoint(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t code);

// The name a catalog of the kind stores for a file name given in Windows-1252: the whole
// name in a long name catalog; in a DOS name catalog the name without its extension (from
// the last "." that is not the first character) in upper case (ASCII letters, as the
// catalog's own rule). Control characters show as "?". Flags: nfTooLong past the name
// column, nfControl, nfOuterBlanks, nfEmpty.
TCheckedText CatalogNameOf(std::string_view win1252Name, std::uint8_t kind);
// The same for a file name in UTF-8 (the file system's, or a UTF-8 description file's).
TCheckedText CatalogNameOfUtf8(std::string_view utf8Name, std::uint8_t kind);

// A name the user typed: outer blanks dropped, as Add drops them; upper case in a DOS name
// catalog; then flagged as above.
TCheckedText CheckTypedName(std::string_view win1252Name, std::uint8_t kind);
// A description: outer blanks dropped; nfTooLong past 200 characters, nfControl.
TCheckedText CheckDescription(std::string_view win1252Text);

// The width of the kind's name column: 8 or 40.
int NameColumnWidth(std::uint8_t kind);
// What a flag set means, for the user: the first reason, or empty for none.
std::string FlagText(unsigned flags, std::uint8_t kind, bool description = false);

} // namespace qiva
