// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QivaGlob.h"

#include "core/PathInSettings.h"

#include "platform/base/Dialogs.h"
#include "platform/base/FileSystem.h"
#include "text/QivaStr.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qiva {

using platform::mbOK;
using platform::MessageDlg;
using platform::TBoxText;
using platform::TFont;
using platform::TFontStyles;
using platform::THourGlass;
using platform::TIniFile;
using platform::TMsgDlgType;

// Holds the program's shared state and the routines around it: its name and settings path, the
// column layout of catalog lines, and the loading and saving of settings and fonts. SetIniFileName
// must run before ReadSettings or WriteSettings, which take their path from IniFileName.
// ReadSettings only fills the record, so SetCatType has to follow for Layout to match it.
// SetCatType calls SetByGroup, and from then on MakeLine, the Line functions and the string
// conversions work on the same columns.
const TSettings DefaultSettings{};

// The widths and positions are 0 until SetCatType runs, so no line can be split or built into
// columns before that.
TLayout Layout;

namespace {

std::string TheProgName;
std::string TheIniFileName;
const TSettingsPlace* Place = nullptr;
TLayoutListener* Listener = nullptr;
TSettings OwnSettings;
// Points to a record at all times, which is why the layout routines use it without a null test.
TSettings* Bound = &OwnSettings;

bool IsSeparator(char c) {
    return c == '/' || c == '\\' || c == ':';
}

// Returns the index just after the last separator, or 0 when there is none. A backslash and a
// colon count as well as a slash, so "C:\data\a.qvc" gives the index of "a.qvc".
std::size_t NameStart(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i;
    return 0;
}

std::size_t ExtensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: "/opt/qiva.d/run" has none. A dot that starts the
    // name does count, so ".qve" is all extension.
    if (dot == std::string::npos || dot < NameStart(path))
        return std::string::npos;
    return dot;
}

const char* const SettingsFolderName = "scrivello";

// The runs of blanks place each title over its column: 8 + 33 puts Group at 42 in the long name
// order, and 9 more put Description at 51. A change of widths in LayoutOf needs a change here.
const std::string DosFnmHeader = "Filename Group    Description";
const std::string DosGrpHeader = "Group    Filename Description";
const std::string LongFnmHeader = "Filename" + std::string(33, ' ') + "Group    Description";
const std::string LongGrpHeader = "Group    Filename" + std::string(33, ' ') + "Description";

} // namespace

// Shortens the name after upper-casing it: "/opt/scrivello.bin" gives "SCRIVELL".
std::string ProgName(const std::string& programPath) {
    const std::string name = programPath.substr(NameStart(programPath));
    return StrHead(StrUp(StrBefore(name, ".")), 8);
}

std::string IniFileName(const std::string& programPath) {
    return ChangePathExtension(programPath, ".INI");
}

void SetSettingsPlace(const TSettingsPlace* place) {
    Place = place;
}

std::string UserIniFileName(const std::string& programPath) {
    const std::string config = platform::UserConfigFolder();
    if (config.empty())
        return {};
    const std::string beside = IniFileName(programPath);
    // Only the file name is kept from the path beside the program. If that path has no slash, npos
    // + 1 is 0 and all of it is used.
    return config + "/" + SettingsFolderName + "/" + beside.substr(beside.rfind('/') + 1);
}

// The file beside the program wins whenever it can be written, so a change of access rights moves
// the settings to the other file. Without a configuration folder the first path is returned
// anyway, and the failure shows up when saving.
std::string SettingsFileOf(const std::string& programPath) {
    const std::string beside = IniFileName(programPath);
    if (platform::CanWriteFile(beside))
        return beside;
    const std::string own = UserIniFileName(programPath);
    return own.empty() ? beside : own;
}

std::string SettingsFileFor(const std::string& programPath) {
    return Place ? Place->SettingsFile(programPath) : SettingsFileOf(programPath);
}

const std::string& ProgName() {
    return TheProgName;
}
const std::string& IniFileName() {
    return TheIniFileName;
}
void SetProgName(std::string name) {
    TheProgName = std::move(name);
}
void SetIniFileName(std::string path) {
    TheIniFileName = std::move(path);
}

void SetLayoutListener(TLayoutListener* listener) {
    Listener = listener;
}

// Nothing is copied between the records, and a null pointer goes back to the layout's own one. The
// caller keeps ownership and must unbind a record before destroying it.
void BindSettings(TSettings* settings) {
    Bound = settings ? settings : &OwnSettings;
}
TSettings& BoundSettings() {
    return *Bound;
}

// All positions follow from the description column b. For ctDos, 19 gives a name of 8 at column 1
// and a group at 10; for the long kind, 51 gives 40 and 42. In group order the group takes 1 to 8
// and the name starts at 10 in both kinds.
TLayout LayoutOf(std::uint8_t kind) {
    const int b = kind == ctDos ? 19 : 51;
    TLayout layout;
    layout.FnmPosByFnm = 1;
    layout.FnmPosByGrp = 10;
    layout.FnmLen = std::uint8_t(b - 11);
    layout.GrpPosByFnm = std::uint8_t(b - 9);
    layout.GrpPosByGrp = 1;
    layout.GrpLen = 8;
    layout.DscPosByFnm = std::uint8_t(b);
    layout.DscPosByGrp = std::uint8_t(b);
    layout.DscLen = 200;
    return layout;
}

void SetCatType(std::uint8_t kind) {
    if (kind == ctDos || kind == ctLong) {
        const bool dos = kind == ctDos;
        // LayoutOf leaves the header texts and current positions unset, so only the widths and the
        // positions of both orders are copied. The headers are set below and the current positions
        // by SetByGroup.
        const TLayout k = LayoutOf(kind);
        Layout.FnmPosByFnm = k.FnmPosByFnm;
        Layout.FnmPosByGrp = k.FnmPosByGrp;
        Layout.FnmLen = k.FnmLen;
        Layout.GrpPosByFnm = k.GrpPosByFnm;
        Layout.GrpPosByGrp = k.GrpPosByGrp;
        Layout.GrpLen = k.GrpLen;
        Layout.DscPosByFnm = k.DscPosByFnm;
        Layout.DscPosByGrp = k.DscPosByGrp;
        Layout.DscLen = k.DscLen;
        Layout.FnmOrderHeader = dos ? DosFnmHeader : LongFnmHeader;
        Layout.GrpOrderHeader = dos ? DosGrpHeader : LongGrpHeader;
        // The listener is called before CatType is stored, so a listener that reads the bound
        // settings here still sees the previous kind.
        if (Listener)
            Listener->FileDialogDefaults(StrAfter(dos ? ".qvc" : ".qve", "."), dos ? 1 : 2);
    }
    Bound->CatType = kind;
    SetByGroup(Bound->ByGroup);
}

// Chooses between positions SetCatType has already computed, so switching the order needs no new
// layout. It does not touch existing lines, which the caller must convert.
void SetByGroup(bool byGroup) {
    Bound->ByGroup = byGroup;
    if (byGroup) {
        Layout.FnmPos = Layout.FnmPosByGrp;
        Layout.GrpPos = Layout.GrpPosByGrp;
        Layout.DscPos = Layout.DscPosByGrp;
    } else {
        Layout.FnmPos = Layout.FnmPosByFnm;
        Layout.GrpPos = Layout.GrpPosByFnm;
        Layout.DscPos = Layout.DscPosByFnm;
    }
    if (Listener)
        Listener->HeaderCaption(byGroup ? Layout.GrpOrderHeader : Layout.FnmOrderHeader);
}

std::string MakeLine(const std::string& fnm, const std::string& grp, const std::string& dsc) {
    // The extra character in the padding is the separator, present even when a name fills its
    // column. In the long layout the two parts take 41 + 9 = 50 characters, so the description
    // starts at 51 in either order.
    const std::string fnmPart = StrPadTo(StrHead(fnm, Layout.FnmLen), ' ', Layout.FnmLen + 1);
    const std::string grpPart = StrPadTo(StrHead(grp, Layout.GrpLen), ' ', Layout.GrpLen + 1);
    std::string line = Bound->ByGroup ? grpPart + fnmPart : fnmPart + grpPart;
    line += StrTrimTrail(dsc);
    if (line.size() > MaxTextLen)
        line.resize(MaxTextLen);
    return line;
}

std::string LineFnm(const std::string& line) {
    // The line must be in the current order, because FnmPos follows the last SetByGroup.
    // Upper-casing for ctDos makes names that differ only in case compare equal.
    std::string fnm = StrTrimTrail(StrSub(line, Layout.FnmPos, Layout.FnmLen));
    return Bound->CatType == ctDos ? StrUp(fnm) : fnm;
}

std::string LineGrp(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.GrpPos, Layout.GrpLen));
}

std::string LineDsc(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.DscPos, Layout.DscLen));
}

std::string_view Column(std::string_view s, int pos, int len) {
    const std::size_t n = std::min(s.size(), MaxTextLen);
    const std::size_t p = std::size_t(pos < 1 ? 1 : pos);
    // A position past the end gives an empty view, so the subtraction below cannot wrap. A pos
    // under 1 counts as 1 without shortening len.
    if (p > n || len <= 0)
        return {};
    return s.substr(p - 1, std::min<std::size_t>(std::size_t(len), n - (p - 1)));
}

namespace {

// Writes the blank between fields itself, so whatever the source line held in its separator
// columns is not carried over. No terminating zero is written; the returned length marks the end.
std::size_t Join3(std::string_view a, std::string_view b, std::string_view c, char* out) {
    char* p = out;
    char* const end = out + MaxTextLen;
    auto put = [&](std::string_view part) {
        const std::size_t n = std::min<std::size_t>(part.size(), std::size_t(end - p));
        std::copy_n(part.data(), n, p);
        p += n;
    };
    put(a);
    put(" ");
    put(b);
    put(" ");
    put(c);
    return std::size_t(p - out);
}

// A line short of its second separator, as an editor that strips trailing blanks leaves
// one without a description, is taken as padded with blanks to it: its fields then stay in
// their columns through a conversion instead of shifting into the next.
std::string_view Padded(std::string_view line, int descriptionAt, char* room) {
    // For a description at 19 a line needs 18 characters, so "README" gets 12 blanks. A position
    // of 0 or 1 asks for no padding.
    const std::size_t least = descriptionAt > 1 ? std::size_t(descriptionAt - 1) : 0;
    if (line.size() >= least)
        return line;
    std::copy_n(line.data(), line.size(), room);
    std::memset(room + line.size(), ' ', least - line.size());
    return std::string_view(room, least);
}

// write must fill at most MaxTextLen characters and return how many it wrote, since that count
// becomes the length of the string.
std::string Into(const std::function<std::size_t(char*)>& write) {
    char out[MaxTextLen];
    return std::string(out, write(out));
}

} // namespace

// Uses only its arguments, so several threads can convert at once if each has its own out. The
// buffer must not overlap the line, as the output is written while fields are still being read.
// The padding makes both first columns come out at full width.
std::size_t FnmToGrpOrder(std::string_view line, const TLayout& layout, char* out) {
    char room[MaxTextLen];
    line = Padded(line, layout.DscPosByFnm, room);
    return Join3(Column(line, layout.GrpPosByFnm, layout.GrpLen), //
                 Column(line, layout.FnmPosByFnm, layout.FnmLen),
                 Column(line, layout.DscPosByFnm, layout.DscLen), out);
}

std::size_t GrpToFnmOrder(std::string_view line, const TLayout& layout, char* out) {
    char room[MaxTextLen];
    line = Padded(line, layout.DscPosByGrp, room);
    return Join3(Column(line, layout.FnmPosByGrp, layout.FnmLen), //
                 Column(line, layout.GrpPosByGrp, layout.GrpLen),
                 Column(line, layout.DscPosByGrp, layout.DscLen), out);
}

std::size_t ConvertLine(std::string_view line, std::uint8_t kind, char* out) {
    // Padding needs the source layout while kind names the target, hence 51 for ctDos and 19 for
    // ctLong. Both numbers are description columns of the name order, so a group-first line has to
    // be reordered first.
    char room[MaxTextLen];
    if (kind == ctDos || kind == ctLong)
        line = Padded(line, kind == ctDos ? 51 : 19, room); // the other kind's description
    // Characters 9 to 40 of the name are lost, so "MyLongName1" and "MyLongName2" both become
    // "MYLONGNA". A padded line of 50 characters shrinks to 8 + 10 = 18.
    if (kind == ctDos) {
        // The long name's first 8 characters; its separator at 41 becomes the one at 9.
        const std::string_view head = Column(line, 1, 8);
        const std::string_view tail = Column(line, 41, 255);
        for (std::size_t i = 0; i < head.size(); ++i)
            out[i] = UpCase(head[i]);
        std::copy_n(tail.data(), tail.size(), out + head.size());
        return head.size() + tail.size();
    }
    const std::string_view text = line.substr(0, std::min(line.size(), MaxTextLen));
    if (kind == ctLong) {
        // The name column widens from 8 to 40; a line over 223 characters loses its end.
        const std::size_t at = std::min<std::size_t>(8, text.size());
        // The 32 inserted blanks move the group from 10 to 42 and the description from 19 to 51.
        // The limit on rest keeps at + 32 + rest within the buffer.
        const std::size_t rest = std::min(text.size() - at, MaxTextLen - at - 32);
        std::copy_n(text.data(), at, out);
        std::memset(out + at, ' ', 32);
        std::copy_n(text.data() + at, rest, out + at + 32);
        return at + 32 + rest;
    }
    std::copy_n(line.data(), std::min(line.size(), MaxTextLen), out);
    return std::min(line.size(), MaxTextLen);
}

std::string FnmToGrpOrder(std::string_view line) {
    return Into([&](char* out) { return FnmToGrpOrder(line, Layout, out); });
}

std::string GrpToFnmOrder(std::string_view line) {
    return Into([&](char* out) { return GrpToFnmOrder(line, Layout, out); });
}

std::string ConvertLine(std::string_view line, std::uint8_t kind) {
    // Returning early keeps a line of another kind at full length, where the buffer form would cut
    // it.
    if (kind != ctDos && kind != ctLong)
        return std::string(line);
    return Into([&](char* out) { return ConvertLine(line, kind, out); });
}

std::string PathExtension(const std::string& path) {
    const std::size_t at = ExtensionStart(path);
    return at == std::string::npos ? std::string() : path.substr(at);
}

// ext must bring its own dot. "/opt/qiva.bin" with ".INI" becomes "/opt/qiva.INI", and a path
// without an extension just gets it appended.
std::string ChangePathExtension(const std::string& path, const std::string& ext) {
    const std::size_t at = ExtensionStart(path);
    return (at == std::string::npos ? path : path.substr(0, at)) + ext;
}

std::uint8_t CatTypeOfPath(const std::string& path) {
    const std::string ext = PathExtension(path);
    // Case does not matter, so ".QVE" is long as well. Every other extension, or none, counts as
    // ctDos.
    return ext.size() == 4 && StrCompNoCase(ext, ".qve") == 0 ? ctLong : ctDos;
}

// Hands the condition back so that a caller can report an error and leave in one test. The text is
// prefixed with the stored program name, so SetProgName should have run before.
bool ShowErrorIf(bool condition, const std::string& text) {
    if (condition)
        MessageDlg(ProgName() + ": " + text, TMsgDlgType::mtError, mbOK, 0);
    return condition;
}

// ---------------------------------------------------------------------------------------
// The settings file

void ReadFont(const TIniFile& ini, const std::string& section, TFont& font) {
    // Each default is the font's present value, so a missing key leaves that property alone. An
    // empty name is ignored and a longer one is cut to 31 characters.
    const std::string name = ini.ReadString(section, "Name", font.Name);
    if (!name.empty())
        font.Name = name.substr(0, 31);
    font.SetSize(
        std::clamp(ini.ReadInteger(section, "Size", font.Size()), MinFontSize, MaxFontSize));
    font.Color = ini.ReadInteger(section, "Color", font.Color);
    // Both flags are read before the style is reset, because their defaults come from the old
    // style.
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

void ReadSettings(TSettings& settings, TFont& listFont, TFont& grpListFont) {
    THourGlass hourGlass;
    const TIniFile ini(IniFileName());
    // The whole path: a path cut to a length names another file.
    settings.FileName =
        PathFromSettings(ini.ReadString("Data", "FileName", PathForSettings(settings.FileName)));
    // Unlike the other keys, a missing CatType falls back to 0 and not to the value already in
    // settings.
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
    // Keeping the low 16 bits and reading them as signed restores negative positions: both -8 and
    // 65528 give -8.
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
    // A failure derived from std::exception ends in a message box and goes no further, so the
    // caller gets no sign that the settings were not saved.
    try {
        TIniFile ini(IniFileName());
        THourGlass hourGlass;
        // The user's own settings folder is made at the first closing that needs it.
        const std::string& path = IniFileName();
        const std::size_t slash = path.rfind('/');
        // A bare file name or one directly under the root has no folder to make. Otherwise the
        // folder must exist before UpdateFile runs, and failing to make it skips all the writing
        // below.
        if (slash != std::string::npos && slash > 0 &&
            !platform::MakeFolders(path.substr(0, slash)))
            throw platform::EIniFileError("Unable to write to " + path);
        // With SavePos off the record keeps its earlier position, which is still written below, so
        // the file holds the last saved place and not the current one.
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
        // Comes after all keys have been set and stays inside the try, so an error it throws is
        // shown like the others.
        ini.UpdateFile();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), TMsgDlgType::mtError, mbOK, 0, TBoxText::btPath);
    }
}

} // namespace qiva
