// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/QtBridge.h"

#include "platform/base/Win1252.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace platform {

QString FromAnsi(const std::string& bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    // A plain char may be signed; without the cast byte 0xE9 could reach the table as a negative
    // number.
    for (const char c : bytes)
        out.append(QChar(char16_t(Win1252ToUnicode(static_cast<unsigned char>(c)))));
    return out;
}

std::string ToAnsiLossy(const QString& text) {
    std::string bytes;
    // Each UTF-16 unit is looked up by itself. A negative answer drops it with nothing in its
    // place, so the result may be shorter than the text.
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
    // The pair must go first: "a\r\nb" becomes "a\nb", while replacing single returns first would
    // leave two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// Undoes the sRGB curve for each channel before weighting it. The weights add up to 1, so black
// gives 0 and white 1.
double Luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, and the 0.05 keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& color, const QColor& background) {
    constexpr double Enough = 4.5;
    if (Contrast(color, background) >= Enough)
        return color;
    float h, s, l, a;
    color.getHslF(&h, &s, &l, &a);
    // Away from the background: lighter on a dark one, darker on a light one.
    const bool lighten = Luminance(background) < 0.18;
    // Fifty steps of 0.02 span the whole range of lightness, so the last one reaches 0 or 1 from
    // any start. The first step that passes wins: from 0.5 on a light background it tries 0.48,
    // then 0.46.
    for (int i = 1; i <= 50; ++i) {
        const float to =
            lighten ? std::min(1.0f, l + float(i) * 0.02f) : std::max(0.0f, l - float(i) * 0.02f);
        const QColor moved = QColor::fromHslF(h, s, to, a);
        if (Contrast(moved, background) >= Enough)
            return moved;
    }
    // The split at 0.18 leaves enough contrast on both sides: there white gives 1.05 / 0.23, about
    // 4.57, and black 0.23 / 0.05 = 4.6.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

namespace {

// Goes by the name alone, so it also answers for a face that is not installed.
bool IsFixedPitchFace(const QString& name) {
    static const QStringList fixed = {"Fixedsys", "Courier", "Courier New", "Terminal"};
    return fixed.contains(name, Qt::CaseInsensitive);
}

// Fixed pitch is what a face draws: fontconfig tags some fixed-pitch faces as proportional,
// and an alias such as "Monospace" may stand for either kind.
bool DrawsFixedPitch(const QString& family) {
    // Measuring loads the face, so each answer is kept by family name until the program ends.
    static QHash<QString, bool> known;
    if (const auto it = known.constFind(family); it != known.constEnd())
        return *it;
    QFont font(family);
    font.setPixelSize(32);
    const QFontMetricsF metrics(font);
    // In a proportional face "i" is narrower than "W" or "M", so equal advances mean fixed pitch.
    // A face with no width for "i" counts as not fixed.
    const qreal width = metrics.horizontalAdvance(QLatin1Char('i'));
    bool fixed = width > 0;
    for (const QChar ch : QStringLiteral("WM 0"))
        fixed = fixed && std::abs(metrics.horizontalAdvance(ch) - width) < 0.01;
    known.insert(family, fixed);
    return fixed;
}

} // namespace

// QFontDatabase needs the QGuiApplication, so this must run after that is made.
void InstallFontSubstitutes() {
    const QStringList families = QFontDatabase::families();
    // The stand-in for the fixed-pitch faces draws fixed pitch, whatever its tags say: one of
    // the usual faces, or else any that does (which means loading every face, at each start).
    QStringList mono;
    for (const char* face : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Monospace"})
        if (families.contains(QString::fromLatin1(face)) && DrawsFixedPitch(face))
            mono.append(QString::fromLatin1(face));
    if (mono.isEmpty())
        mono = InstalledFaces(true);
    // Unlike the names in mono, these are not checked for being installed.
    const QStringList sans = {"DejaVu Sans", "Liberation Sans", "Sans Serif"};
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
        if (fixedPitchOnly && !DrawsFixedPitch(family))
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
    // The sign of Height is dropped, so -13 and 13 both give 13 pixels. Qt refuses a pixel size of
    // 0, hence at least 1.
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
    // pixelSize() is -1 for a font sized in points, which is then converted at 72 points to the
    // inch: 36 points give half of PixelsPerInch. Height comes out negative either way.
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
