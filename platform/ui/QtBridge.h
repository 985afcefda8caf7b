// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the window side: the conversions at the widget's edge. Catalog texts are
// Windows-1252 bytes; paths are the file system's bytes.
#pragma once

#include "platform/base/Font.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

namespace platform {

QString FromAnsi(const std::string& bytes);
// The bytes for text, with any character the code page lacks dropped.
std::string ToAnsiLossy(const QString& text);
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);
// A message with a carriage return as line break; one made around paths is read as paths are.
QString FromMessage(const std::string& bytes, bool paths = false);

QFont ToQFont(const TFont& font);
TFont FromQFont(const QFont& font, std::int32_t color);
// Contrast as the web's accessibility guidelines measure it, 1 to 21.
double Luminance(const QColor& color);
double Contrast(const QColor& a, const QColor& b);
// The colour itself when it reads on the background at 4.5:1; otherwise the same hue moved
// away from the background just far enough.
QColor ReadableOn(const QColor& color, const QColor& background);

// Installs stand-ins for the design's face names that this system lacks.
void InstallFontSubstitutes();
// The installed faces, in the system's order; fixed pitch ones only when asked.
QStringList InstalledFaces(bool fixedPitchOnly);
// The installed face that shows for a font: its own, or the one standing in for its name.
QString InstalledFace(const TFont& font);

} // namespace platform
