// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/QtBridge.h"

#include "platform/base/Win1252.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cmath>

namespace platform {

QString FromAnsi(const std::string& bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (unsigned char c : bytes)
        out.append(QChar(char16_t(Win1252ToUnicode(c))));
    return out;
}

std::string ToAnsiLossy(const QString& text) {
    std::string bytes;
    for (QChar ch : text) {
        const int b = UnicodeToWin1252(ch.unicode());
        if (b >= 0)
            bytes.push_back(char(b));
    }
    return bytes;
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string ToPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString FromMessage(const std::string& bytes, bool paths) {
    QString text = paths ? FromPath(bytes) : FromAnsi(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

namespace {

bool IsFixedPitchFace(const QString& name) {
    static const QStringList fixed = {"Fixedsys", "Courier", "Courier New", "Terminal"};
    return fixed.contains(name, Qt::CaseInsensitive);
}

} // namespace

void InstallFontSubstitutes() {
    const QStringList mono = {"DejaVu Sans Mono", "Liberation Mono", "Monospace"};
    const QStringList sans = {"DejaVu Sans", "Liberation Sans", "Sans Serif"};
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"Fixedsys", "Courier", "Courier New", "Terminal"})
        if (!families.contains(QString::fromLatin1(face), Qt::CaseInsensitive))
            QFont::insertSubstitutions(QString::fromLatin1(face), mono);
    for (const char* face : {"System", "MS Sans Serif", "Arial"})
        if (!families.contains(QString::fromLatin1(face), Qt::CaseInsensitive))
            QFont::insertSubstitutions(QString::fromLatin1(face), sans);
}

QStringList InstalledFaces(bool fixedPitchOnly) {
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (fixedPitchOnly && !QFontDatabase::isFixedPitch(family))
            continue;
        faces.append(family);
    }
    return faces;
}

QString InstalledFace(const TFont& font) {
    return QFontInfo(ToQFont(font)).family();
}

QFont ToQFont(const TFont& font) {
    QFont f(FromAnsi(font.Name));
    f.setStyleHint(IsFixedPitchFace(f.family()) ? QFont::TypeWriter : QFont::SansSerif);
    f.setPixelSize(std::max(1, std::abs(font.Height)));
    f.setBold(font.Style.Bold);
    f.setItalic(font.Style.Italic);
    f.setUnderline(font.Style.Underline);
    f.setStrikeOut(font.Style.StrikeOut);
    return f;
}

TFont FromQFont(const QFont& font, std::int32_t color) {
    TFont out;
    out.Name = ToAnsiLossy(font.family());
    if (font.pixelSize() > 0)
        out.Height = -font.pixelSize();
    else
        out.Height = -int(std::lround(font.pointSizeF() * TFont::PixelsPerInch / 72.0));
    out.Color = color;
    out.Style.Bold = font.bold();
    out.Style.Italic = font.italic();
    out.Style.Underline = font.underline();
    out.Style.StrikeOut = font.strikeOut();
    return out;
}

} // namespace platform
