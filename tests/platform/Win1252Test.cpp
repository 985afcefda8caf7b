// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Win1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Win1252, EveryByteGoesThereAndBack) {
    // An int counter is needed, since an unsigned char never reaches 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t code = Win1252ToUnicode((unsigned char)b);
        EXPECT_EQ(UnicodeToWin1252(code), b);
    }
}

TEST(Win1252, BytesMapToTheirCodePoints) {
    // Byte 0x80 stands for U+20AC, while 0x81, 0x8D, 0x8F, 0x90 and 0x9D, unassigned in the code
    // page, must give the control of the same number.
    struct Case {
        int byte;
        char32_t code;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(Win1252ToUnicode((unsigned char)c.byte), c.code);
        EXPECT_EQ(UnicodeToWin1252(c.code), c.byte);
    }
}

// Inner bytes start past the outer one, so each pair is met once; a shared code point would leave
// the way back ambiguous.
TEST(Win1252, NoTwoBytesShareACodePoint) {
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            ASSERT_NE(Win1252ToUnicode((unsigned char)a), Win1252ToUnicode((unsigned char)b))
                << a << " and " << b;
}

// The answer -1 lies outside 0 to 255, so it cannot pass for a byte: U+0100, for one, must not be
// cut down to 0x00.
TEST(Win1252, CodePointsTheCodePageLacks) {
    // U+0080 and the other C1 controls whose bytes carry printable characters have no byte.
    for (char32_t code : {char32_t(0x0080), char32_t(0x0082), char32_t(0x009F), char32_t(0x0100),
                          char32_t(0x0154), char32_t(0x20AD), char32_t(0x4E2D), char32_t(0xFFFD),
                          char32_t(0x1F600), char32_t(0x110000)}) {
        SCOPED_TRACE(std::uint32_t(code));
        EXPECT_EQ(UnicodeToWin1252(code), -1);
    }
}
