// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog line layout and its state, the settings record, and the program-wide texts.
// Pure text logic: where a routine must reach the window (the header caption, the file
// dialogs' defaults) it goes through a listener that the window installs; without one the
// routines change state only.
#pragma once

#include "platform/base/Font.h"
#include "platform/base/IniFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qiva {

using platform::TFont;
using platform::TIniFile;

enum : std::uint8_t { ctDos = 0, ctLong = 1 };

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

// The program's base name, upper case, at most 8 characters, from the program file's path.
std::string ProgName(const std::string& programPath);
// The settings file beside the program: its path with the extension replaced by ".INI". The
// whole path is kept; a cut path would name another file.
std::string IniFileName(const std::string& programPath);
// The settings file of the user's own: the same name in the program's folder under the
// user's configuration folder, "~/.config/scrivello/qiva.INI" for the program "qiva".
std::string UserIniFileName(const std::string& programPath);
// The settings file a run keeps: the one beside the program when the user may write it (a
// portable copy, a build folder), else the user's own. An installed program stands in a
// folder the user may not write, and a file root left there is root's.
std::string SettingsFileOf(const std::string& programPath);

// Where a run keeps its settings file. The program's rule is SettingsFileOf(programPath); a
// host that runs the window somewhere else of its own, as each test does in a folder of its
// own, installs a place that says so.
class TSettingsPlace {
public:
    virtual ~TSettingsPlace() = default;
    virtual std::string SettingsFile(const std::string& programPath) const = 0;
};
// nullptr gives the program's rule back.
void SetSettingsPlace(const TSettingsPlace* place);
std::string SettingsFileFor(const std::string& programPath);

// The values derived at start-up; messages begin with ProgName() and ": ".
const std::string& ProgName();
const std::string& IniFileName();
void SetProgName(std::string name);
void SetIniFileName(std::string path);

struct TLayout {
    std::uint8_t FnmLen = 0;
    std::uint8_t GrpLen = 0;
    std::uint8_t DscLen = 0;
    std::uint8_t FnmPosByFnm = 0;
    std::uint8_t GrpPosByFnm = 0;
    std::uint8_t DscPosByFnm = 0;
    std::uint8_t FnmPosByGrp = 0;
    std::uint8_t GrpPosByGrp = 0;
    std::uint8_t DscPosByGrp = 0;
    std::uint8_t FnmPos = 0;
    std::uint8_t GrpPos = 0;
    std::uint8_t DscPos = 0;
    std::string FnmOrderHeader;
    std::string GrpOrderHeader;

    bool operator==(const TLayout&) const = default;
};

// The one layout state of the program; unset until the first SetCatType.
extern TLayout Layout;

// What the layout routines tell the window.
class TLayoutListener {
public:
    virtual ~TLayoutListener() = default;
    // Default extension without its dot ("qvc"), and the filter entry counted from 1.
    virtual void FileDialogDefaults(const std::string& defaultExt, int filterIndex) = 0;
    virtual void HeaderCaption(const std::string& caption) = 0;
};
void SetLayoutListener(TLayoutListener* listener);

// CatType and ByGroup live in the main window's settings record; until one is bound, a
// record of the layout's own is used.
void BindSettings(TSettings* settings);
TSettings& BoundSettings();

void SetCatType(std::uint8_t kind);
void SetByGroup(bool byGroup);

std::string MakeLine(const std::string& fnm, const std::string& grp, const std::string& dsc);
std::string LineFnm(const std::string& line);
std::string LineGrp(const std::string& line);
std::string LineDsc(const std::string& line);
// StrSub as a view into the line: the conversions run once per line over a whole catalog (a
// change of order, a save in group order, a change of kind), and allocate once.
std::string_view Column(std::string_view line, int pos, int len);
// A line short of its second separator (an editor stripped its trailing blanks) is taken as
// padded with blanks to it by the three conversions, so its fields keep their columns.
std::string FnmToGrpOrder(std::string_view line);
std::string GrpToFnmOrder(std::string_view line);
std::string ConvertLine(std::string_view line, std::uint8_t kind);

// The widths and positions SetCatType gives a kind (ctDos or ctLong); the positions of the
// current order and the header texts are left unset.
TLayout LayoutOf(std::uint8_t kind);
// The three conversions for a given layout, writing into out (MaxTextLen bytes) and giving
// the length; the forms above are these with the current layout. They allocate nothing, for
// the routines that convert a whole catalog on several cores.
std::size_t FnmToGrpOrder(std::string_view line, const TLayout& layout, char* out);
std::size_t GrpToFnmOrder(std::string_view line, const TLayout& layout, char* out);
std::size_t ConvertLine(std::string_view line, std::uint8_t kind, char* out);

// The kind that a catalog path's extension names: ".qve" in any letter case is ctLong.
std::uint8_t CatTypeOfPath(const std::string& path);
// The text from the last "." after the last "\", ":" or "/", dot included; empty if none.
std::string PathExtension(const std::string& path);
// The path with its extension replaced by ext (appended when it has none).
std::string ChangePathExtension(const std::string& path, const std::string& ext);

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
// Writes the record and both fonts; with SavePos the record first takes the window's
// bounds. A failure is shown in an error box, and the caller goes on.
void WriteSettings(TSettings& settings, const TWindowBounds& window, const TFont& listFont,
                   const TFont& grpListFont);
// A stored font size outside the sizes the font dialogs offer is taken as the nearest of
// them: a size too large for the screen would make the window's minimum size larger than
// any screen, and one too large for a 16-bit window height would overflow it.
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 72;
void ReadFont(const TIniFile& ini, const std::string& section, TFont& font);
void WriteFont(TIniFile& ini, const std::string& section, const TFont& font);

// When the condition holds, an error box with ProgName(), ": " and the text. Returns the
// condition, so a caller can test and report in one step.
bool ShowErrorIf(bool condition, const std::string& text);

} // namespace qiva
