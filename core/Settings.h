// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record and the settings file's reading and writing.
#pragma once

#include "core/CatalogKind.h"
#include "platform/base/Font.h"
#include "platform/base/IniFile.h"

#include <cstdint>
#include <string>

namespace qiva {

using platform::TFont;
using platform::TIniFile;

struct TSettings {
    std::string FileName;
    std::uint8_t CatType = ctDos;
    bool ByGroup = false;
    bool Toolbar = true;
    bool Header = true;
    bool Statusbar = true;
    bool Hints = true;
    bool SavePos = true;
    std::int16_t Top = 0;
    std::int16_t Left = 0;
    std::int16_t Height = 640;
    std::int16_t Width = 1000;

    bool operator==(const TSettings&) const = default;
};

extern const TSettings DefaultSettings;

// The window's bounds as the settings file stores them.
struct TWindowBounds {
    std::int16_t Top = 0;
    std::int16_t Left = 0;
    std::int16_t Height = 0;
    std::int16_t Width = 0;
};

// Reads the settings file IniFileName() into the record and the two fonts. A missing key or
// a value that does not convert keeps the current value, except CatType, which then means a
// DOS name catalog, as does a kind the program does not know.
void ReadSettings(TSettings& settings, TFont& listFont, TFont& grpListFont);
// The catalog a settings file names, otherwise where it names none.
std::string CatalogInSettings(const TIniFile& ini, const std::string& otherwise);
// Writes the record and both fonts; with SavePos the record first takes the window's
// bounds. A failure is a profile or file error, thrown for the window to show.
void WriteSettings(TSettings& settings, const TWindowBounds& window, const TFont& listFont,
                   const TFont& grpListFont);
// A stored font size outside the sizes the font dialogs offer is taken as the nearest of
// them: a size too large for the screen would make the window's minimum size larger than
// any screen, and one too large for a 16-bit window height would overflow it.
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 72;
void ReadFont(const TIniFile& ini, const std::string& section, TFont& font);
void WriteFont(TIniFile& ini, const std::string& section, const TFont& font);

} // namespace qiva
