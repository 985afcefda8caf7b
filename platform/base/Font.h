// SPDX-License-Identifier: GPL-3.0-or-later
// A font as the forms and the settings file describe it. A negative height is the character
// height in pixels; the size in points goes through the screen's pixels per inch. Colours
// are 32-bit values, red in the low byte; negative values name system colours.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontStyles&) const = default;
};

inline constexpr std::int32_t clBlack = 0x000000;
inline constexpr std::int32_t clNavy = 0x800000;

// The system colours by their index on the original platform.
enum TSysColorIndex : int { COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_BTNFACE = 15 };
constexpr std::int32_t SysColor(TSysColorIndex index) {
    return -(index + 1);
}
inline constexpr std::int32_t clWindow = SysColor(COLOR_WINDOW);
inline constexpr std::int32_t clWindowText = SysColor(COLOR_WINDOWTEXT);
inline constexpr std::int32_t clBtnFace = SysColor(COLOR_BTNFACE);

class TFont {
public:
    TFont() = default;
    TFont(std::string name, int height, std::int32_t color = clBlack, TFontStyles style = {})
        : Name(std::move(name)), Height(height), Color(color), Style(style) {}

    std::string Name = "System";
    int Height = -13;
    std::int32_t Color = clWindowText;
    TFontStyles Style;
    // Set by the window side from the screen; 96 until then.
    static int PixelsPerInch;

    int Size() const;
    void SetSize(int points);

    bool operator==(const TFont&) const = default;
};

// The platform's default font, for objects that start with it.
TFont DefaultFont();

} // namespace platform
