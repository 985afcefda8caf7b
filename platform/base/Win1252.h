// SPDX-License-Identifier: GPL-3.0-or-later
// The code page of the catalogs' original platform. Bytes map to Unicode one to one; the
// five bytes the code page leaves undefined map to the C1 controls of the same number, so
// every byte shows and comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

char32_t Win1252ToUnicode(unsigned char byte);
// The byte for a code point, or -1 when the code page cannot hold it.
int UnicodeToWin1252(char32_t code);

} // namespace platform
