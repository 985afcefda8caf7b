#include "QivaGlob.h"

#include "Dialogs.h"
#include "QivaStr.h"

namespace qiva {

const TSettings DefaultSettings{};

TLayout Layout;

namespace {

std::string TheProgName;
std::string TheIniFileName;
TLayoutListener* Listener = nullptr;
TSettings OwnSettings;
TSettings* Bound = &OwnSettings;

bool IsSeparator(char c) {
    return c == '/' || c == '\\' || c == ':';
}

std::size_t NameStart(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i;
    return 0;
}

std::size_t ExtensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < NameStart(path))
        return std::string::npos;
    return dot;
}

const std::string DosFnmHeader = "Filename Group    Description";
const std::string DosGrpHeader = "Group    Filename Description";
const std::string LongFnmHeader = "Filename" + std::string(33, ' ') + "Group    Description";
const std::string LongGrpHeader = "Group    Filename" + std::string(33, ' ') + "Description";

} // namespace

std::string ProgName(const std::string& programPath) {
    const std::string name = programPath.substr(NameStart(programPath));
    return StrHead(StrUp(StrBefore(name, ".")), 8);
}

std::string IniFileName(const std::string& programPath) {
    return ChangePathExtension(programPath, ".INI");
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

void BindSettings(TSettings* settings) {
    Bound = settings ? settings : &OwnSettings;
}
TSettings& BoundSettings() {
    return *Bound;
}

void SetCatType(std::uint8_t kind) {
    if (kind == ctDos || kind == ctLong) {
        const bool dos = kind == ctDos;
        const int b = dos ? 19 : 51;
        Layout.FnmPosByFnm = 1;
        Layout.FnmPosByGrp = 10;
        Layout.FnmLen = std::uint8_t(b - 11);
        Layout.GrpPosByFnm = std::uint8_t(b - 9);
        Layout.GrpPosByGrp = 1;
        Layout.GrpLen = 8;
        Layout.DscPosByFnm = std::uint8_t(b);
        Layout.DscPosByGrp = std::uint8_t(b);
        Layout.DscLen = 200;
        Layout.FnmOrderHeader = dos ? DosFnmHeader : LongFnmHeader;
        Layout.GrpOrderHeader = dos ? DosGrpHeader : LongGrpHeader;
        if (Listener)
            Listener->FileDialogDefaults(StrAfter(dos ? ".qvc" : ".qve", "."), dos ? 1 : 2);
    }
    Bound->CatType = kind;
    SetByGroup(Bound->ByGroup);
}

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
    const std::string fnmPart = StrPadTo(StrHead(fnm, Layout.FnmLen), ' ', Layout.FnmLen + 1);
    const std::string grpPart = StrPadTo(StrHead(grp, Layout.GrpLen), ' ', Layout.GrpLen + 1);
    std::string line = Bound->ByGroup ? grpPart + fnmPart : fnmPart + grpPart;
    line += StrTrimTrail(dsc);
    if (line.size() > MaxTextLen)
        line.resize(MaxTextLen);
    return line;
}

std::string LineFnm(const std::string& line) {
    std::string fnm = StrTrimTrail(StrSub(line, Layout.FnmPos, Layout.FnmLen));
    return Bound->CatType == ctDos ? StrUp(fnm) : fnm;
}

std::string LineGrp(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.GrpPos, Layout.GrpLen));
}

std::string LineDsc(const std::string& line) {
    return StrTrimTrail(StrSub(line, Layout.DscPos, Layout.DscLen));
}

namespace {

std::string Join3(std::string a, const std::string& b, const std::string& c) {
    a += ' ';
    a += b;
    a += ' ';
    a += c;
    if (a.size() > MaxTextLen)
        a.resize(MaxTextLen);
    return a;
}

} // namespace

std::string FnmToGrpOrder(const std::string& line) {
    return Join3(StrSub(line, Layout.GrpPosByFnm, Layout.GrpLen), //
                 StrSub(line, Layout.FnmPosByFnm, Layout.FnmLen),
                 StrSub(line, Layout.DscPosByFnm, Layout.DscLen));
}

std::string GrpToFnmOrder(const std::string& line) {
    return Join3(StrSub(line, Layout.FnmPosByGrp, Layout.FnmLen), //
                 StrSub(line, Layout.GrpPosByGrp, Layout.GrpLen),
                 StrSub(line, Layout.DscPosByGrp, Layout.DscLen));
}

std::string ConvertLine(const std::string& line, std::uint8_t kind) {
    if (kind == ctDos)
        return StrUp(StrHead(line, 8)) + StrSub(line, 41, 255);
    if (kind == ctLong)
        return StrInsertAt(line, StrOfChar(' ', 32), 9);
    return line;
}

std::string PathExtension(const std::string& path) {
    const std::size_t at = ExtensionStart(path);
    return at == std::string::npos ? std::string() : path.substr(at);
}

std::string ChangePathExtension(const std::string& path, const std::string& ext) {
    const std::size_t at = ExtensionStart(path);
    return (at == std::string::npos ? path : path.substr(0, at)) + ext;
}

std::uint8_t CatTypeOfPath(const std::string& path) {
    const std::string ext = PathExtension(path);
    return ext.size() == 4 && StrCompNoCase(ext, ".qve") == 0 ? ctLong : ctDos;
}

bool ShowErrorIf(bool condition, const std::string& text) {
    if (condition)
        MessageDlg(ProgName() + ": " + text, TMsgDlgType::mtError, mbOK, 0);
    return condition;
}

} // namespace qiva
