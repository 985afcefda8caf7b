// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Font.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The pixels per inch are program-wide: each test starts at 96 and puts back what it found.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TFont::PixelsPerInch;
        TFont::PixelsPerInch = 96;
    }
    void TearDown() override { TFont::PixelsPerInch = saved; }

    int saved = 0;
};

} // namespace

// The size is -height * 72 / PixelsPerInch, rounded. At 96, height -14 gives 10.5 and so 11, while
// 14 gives -10.5 and so -11; adding a half and cutting off would fail on one of the two signs.
TEST_F(FontTest, SizeFromHeightRoundsHalvesAwayFromZero) {
    struct Case {
        int height, size;
    } cases[] = {
        {-13, 10},                       // 9.75
        {-11, 8},                        // 8.25
        {-14, 11},                       // 10.5
        {-10, 8},                        // 7.5
        {-15, 11}, {-16, 12}, {-18, 14}, // 13.5
        {-1, 1},                         // 0.75
        {-2, 2},                         // 1.5
        {0, 0},    {14, -11}, // a positive height gives a negative size, rounded the same way
        {2, -2},   {13, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TFont font("Courier", c.height);
        EXPECT_EQ(font.Size(), c.size);
    }
}

// The opposite way: height is -points * 96 / 72, rounded. 8 points give 10.67 and so -11; 10
// points give 13.33 and so -13.
TEST_F(FontTest, SetSizeGivesTheNegativeHeight) {
    struct Case {
        int points, height;
    } cases[] = {
        {8, -11}, {9, -12}, {10, -13}, {12, -16}, {11, -15}, {1, -1}, {0, 0}, {-10, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Height, c.height);
    }
}

TEST_F(FontTest, SizeFollowsThePixelsPerInch) {
    TFont font("Fixedsys", -15);
    // The font holds its height, not its size, so a new resolution changes what Size() answers
    // without touching the font: 15 * 72 / 120 is 9.
    TFont::PixelsPerInch = 120;
    EXPECT_EQ(font.Size(), 9); // 9.0
    font.SetSize(10);
    EXPECT_EQ(font.Height, -17); // 16.67
    TFont::PixelsPerInch = 144;
    font.Height = -15;
    EXPECT_EQ(font.Size(), 8); // 7.5
}

// At 96 pixels per inch one point is 4/3 pixel. Rounding to a whole pixel shifts the size by at
// most half a pixel, 0.375 point, so rounding back finds the same whole number.
TEST_F(FontTest, PointSizesSurviveTheRoundTrip) {
    for (int points = 1; points <= 72; ++points) {
        SCOPED_TRACE(points);
        TFont font;
        font.SetSize(points);
        EXPECT_EQ(font.Size(), points);
    }
}

TEST_F(FontTest, DefaultsAndEquality) {
    const TFont plain;
    EXPECT_EQ(plain.Name, "System");
    EXPECT_EQ(plain.Height, -13);
    EXPECT_EQ(plain.Color, clWindowText);
    EXPECT_EQ(plain.Style, TFontStyles{});

    // Each copy differs from plain in one field alone, so the comparison has to look at both style
    // and colour.
    TFont bold = plain;
    bold.Style.Bold = true;
    EXPECT_NE(bold, plain);
    TFont other = plain;
    other.Color = clNavy;
    EXPECT_NE(other, plain);
    EXPECT_EQ(TFont(plain), plain);
}
