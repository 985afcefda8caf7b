// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"

#include "core/PathInSettings.h"
#include "core/ProgramNames.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileSystem.h"

#include <algorithm>
#include <utility>

namespace qiva {

using platform::TFontStyles;
using platform::THourGlass;

// Moves the settings record and two fonts between memory and the settings file. Reading passes the
// values already held as defaults for nearly all keys, so the caller fills the record and fonts
// first; font sizes, bounds and the catalog kind are then brought into range. Writing makes the
// folder, takes over the window's bounds if asked, sets the same sections and keys that reading
// looks up, and ends with UpdateFile. The catalog's path goes through PathForSettings on its way
// out and PathFromSettings on its way back.
const TSettings DefaultSettings{};

void ReadFont(const TIniFile& ini, const std::string& section, TFont& font) {
    const std::string name = ini.ReadString(section, "Name", font.Name);
    // An empty stored name keeps the font's present one; a longer one is cut to its first 31
    // bytes.
    if (!name.empty())
        font.Name = name.substr(0, 31);
    // A stored 100 becomes 72, a stored 2 becomes 6.
    font.SetSize(
        std::clamp(ini.ReadInteger(section, "Size", font.Size()), MinFontSize, MaxFontSize));
    font.Color = ini.ReadInteger(section, "Color", font.Color);
    // Both flags are read before Style is reset, since their defaults come from the old style.
    const bool bold = ini.ReadBool(section, "Bold", font.Style.Bold);
    const bool italic = ini.ReadBool(section, "Italic", font.Style.Italic);
    // Only bold and italic are stored, so underline and strike-out do not survive.
    font.Style = TFontStyles{};
    font.Style.Bold = bold;
    font.Style.Italic = italic;
}

void WriteFont(TIniFile& ini, const std::string& section, const TFont& font) {
    ini.WriteString(section, "Name", font.Name);
    ini.WriteInteger(section, "Size", font.Size());
    ini.WriteInteger(section, "Color", font.Color);
    ini.WriteBool(section, "Bold", font.Style.Bold);
    ini.WriteBool(section, "Italic", font.Style.Italic);
}

std::string CatalogInSettings(const TIniFile& ini, const std::string& otherwise) {
    // The fallback is put in stored form first, because the result is converted back whether it
    // came from the file or not.
    return PathFromSettings(ini.ReadString("Data", "FileName", PathForSettings(otherwise)));
}

void ReadSettings(TSettings& settings, TFont& listFont, TFont& grpListFont) {
    THourGlass hourGlass;
    const TIniFile ini(IniFileName());
    // The whole path: a path cut to a length names another file.
    settings.FileName = CatalogInSettings(ini, settings.FileName);
    // The default is 0, not the kind held so far. The cast keeps the low eight bits, so 257 is
    // checked below as 1.
    settings.CatType = std::uint8_t(ini.ReadInteger("Data", "CatType", 0));
    // Any other kind would leave the line layout unset, and every line read or made with
    // it broken.
    if (settings.CatType != ctDos && settings.CatType != ctLong)
        settings.CatType = ctDos;
    for (auto [key, field] : {std::pair{"ByGroup", &settings.ByGroup},
                              {"Toolbar", &settings.Toolbar},
                              {"Header", &settings.Header},
                              {"Statusbar", &settings.Statusbar},
                              {"Hints", &settings.Hints},
                              {"SavePos", &settings.SavePos}})
        *field = ini.ReadBool("Options", key, *field);
    // Only the low 16 bits count, taken as signed: 65535 and -1 both give -1, and 70000 gives
    // 4464.
    for (auto [key, field] : {std::pair{"Top", &settings.Top},
                              {"Left", &settings.Left},
                              {"Height", &settings.Height},
                              {"Width", &settings.Width}})
        *field = std::int16_t(std::uint16_t(ini.ReadInteger("Position", key, *field) & 0xFFFF));
    ReadFont(ini, "ListFont", listFont);
    ReadFont(ini, "GrpListFont", grpListFont);
}

void WriteSettings(TSettings& settings, const TWindowBounds& window, const TFont& listFont,
                   const TFont& grpListFont) {
    TIniFile ini(IniFileName());
    THourGlass hourGlass;
    // The user's own settings folder is made at the first closing that needs it.
    const std::string& path = IniFileName();
    const std::size_t slash = path.rfind('/');
    // A file directly under the root, or a path without a slash, has no folder to make.
    if (slash != std::string::npos && slash > 0 && !platform::MakeFolders(path.substr(0, slash)))
        throw platform::EIniFileError("Unable to write to " + path);
    // With SavePos off the record keeps its earlier bounds, and those are what is written below.
    if (settings.SavePos) {
        settings.Top = window.Top;
        settings.Left = window.Left;
        settings.Height = window.Height;
        settings.Width = window.Width;
    }
    ini.WriteString("Data", "FileName", PathForSettings(settings.FileName));
    ini.WriteInteger("Data", "CatType", settings.CatType);
    for (auto [key, value] : {std::pair{"ByGroup", settings.ByGroup},
                              {"Header", settings.Header},
                              {"Toolbar", settings.Toolbar},
                              {"Statusbar", settings.Statusbar},
                              {"Hints", settings.Hints},
                              {"SavePos", settings.SavePos}})
        ini.WriteBool("Options", key, value);
    for (auto [key, value] : {std::pair{"Top", settings.Top},
                              {"Left", settings.Left},
                              {"Height", settings.Height},
                              {"Width", settings.Width}})
        ini.WriteInteger("Position", key, value);
    WriteFont(ini, "ListFont", listFont);
    WriteFont(ini, "GrpListFont", grpListFont);
    ini.UpdateFile();
}

} // namespace qiva
