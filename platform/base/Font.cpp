// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Font.h"

#include <cstdlib>

namespace platform {

int TFont::PixelsPerInch = 96;

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = c;
    const long long r = (std::llabs(p) * 2 + std::llabs(q)) / (std::llabs(q) * 2);
    return int((p < 0) != (q < 0) ? -r : r);
}

} // namespace

int TFont::Size() const {
    return -MulDiv(Height, 72, PixelsPerInch);
}

void TFont::SetSize(int points) {
    Height = -MulDiv(points, PixelsPerInch, 72);
}

TFont DefaultFont() {
    return TFont("MS Sans Serif", -11, clWindowText);
}

} // namespace platform
