// SPDX-License-Identifier: GPL-3.0-or-later
// Routines on short single-byte texts. A text is at most 255 bytes; any byte is an ordinary
// character. Blanks are codes 9..12 and 32; only ASCII letters change case. Positions count
// from 1, and 0 is taken as 1. Every result is cut to 255 bytes, and so is every text
// argument, as the texts of the catalog format never hold more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qiva {

inline constexpr std::size_t MaxTextLen = 255;

bool IsBlank(unsigned char c);
char UpCase(char c);

std::string StrTrimLead(std::string s);
std::string StrTrimTrail(std::string s);
// StrTrimTrail as a view into the text, which is not cut: for a line's columns, which are
// within its 255 bytes already.
std::string_view StrTrimTrailView(std::string_view s);
std::string StrUp(std::string s);
std::string StrLow(std::string s);
std::string StrSub(const std::string& s, int pos, int len);
std::string StrHead(const std::string& s, int len);
std::string StrPadTo(std::string s, char fill, int len);
std::string StrOfChar(char fill, int count);
std::string StrInsertAt(const std::string& s, const std::string& ins, int pos);
std::string StrAfter(const std::string& s, const std::string& pattern);
std::string StrBefore(const std::string& s, const std::string& pattern);
int StrFind(const std::string& s, const std::string& pattern);
int StrFindNoCase(const std::string& s, const std::string& pattern);
std::int16_t StrCompNoCase(const std::string& a, const std::string& b);

} // namespace qiva
