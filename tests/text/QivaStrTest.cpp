// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/QivaStr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qiva;
using namespace std::string_literals;

namespace {

// Longer than any text may be, with a recognisable byte at every place.
std::string Counting(std::size_t n) {
    std::string s;
    // The letters repeat every 26 bytes, so a result that is shifted or cut at the wrong place
    // differs from the expected text unless it is off by a multiple of 26.
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(char('a' + i % 26));
    return s;
}

// The call is stored, not its result, so it runs inside CheckAll's loop while the case's name is
// on the trace. The wanted text is a std::string because some cases hold a NUL, which a plain char
// pointer would end at.
struct TextCase {
    const char* name;
    std::function<std::string()> call;
    std::string want;
};

// Cases may capture locals of the test by reference, since every call is made before CheckAll
// returns. A failed case does not stop the ones after it.
void CheckAll(std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.want);
    }
}

} // namespace

TEST(Blanks, AreTabToFormFeedAndSpaceOnly) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end. Carriage return, 13, is the nearest value above the tab to form feed range and
    // must not count as a blank.
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(IsBlank((unsigned char)c), c == 32 || (c >= 9 && c <= 12));
    }
}

// A byte that is not a blank ends the trimming, even with blanks behind it: in "\r abc" the
// carriage return comes first, so the space after it stays. The NUL case needs the s suffix,
// without which the text would end at the NUL and the case would test only "a".
TEST(Trim, RemovesBlanksAtOneEndOnly) {
    CheckAll({
        {"trail: space tab form feed", [] { return StrTrimTrail("abc \t\f"); }, "abc"},
        {"trail: vertical tab and line feed", [] { return StrTrimTrail("abc\v\n"); }, "abc"},
        {"trail keeps carriage return", [] { return StrTrimTrail("abc\r"); }, "abc\r"},
        {"trail stops at the carriage return", [] { return StrTrimTrail("abc\r  "); }, "abc\r"},
        {"trail keeps inner and leading blanks", [] { return StrTrimTrail("  a b  "); }, "  a b"},
        {"trail of blanks only", [] { return StrTrimTrail(" \t "); }, ""},
        {"trail keeps NUL", [] { return StrTrimTrail("a\0"s); }, "a\0"s},
        {"lead keeps carriage return", [] { return StrTrimLead("\r abc"); }, "\r abc"},
        {"lead of spaces only", [] { return StrTrimLead("     "); }, ""},
        {"lead keeps inner and trailing blanks", [] { return StrTrimLead("\t a b "); }, "a b "},
        {"lead: high bytes are not blanks", [] { return StrTrimLead("\xA0x"); }, "\xA0x"},
    });
}

// The view form trims what StrTrimTrail trims, stays within the text it was given, and cuts
// nothing: it serves columns of a line, which are within its 255 bytes.
TEST(Trim, TheViewFormTrimsTheSameBlanksInPlace) {
    for (const std::string& s :
         {"abc \t\f"s, "abc\v\n"s, "abc\r  "s, "  a b  "s, " \t "s, "a\0"s, "\xA0 "s, ""s, "x"s}) {
        SCOPED_TRACE(testing::PrintToString(s));
        const std::string_view view = StrTrimTrailView(s);
        EXPECT_EQ(std::string(view), StrTrimTrail(s));
        // The same data pointer proves that nothing was copied. It holds for texts of blanks only
        // too, since trimming the end shortens the view without moving its start.
        EXPECT_EQ(view.data(), s.data());
    }
    // 301 bytes go in and only the last blank goes, leaving 300, where StrTrimTrail would have cut
    // the text to 255.
    const std::string past = std::string(300, 'x') + " ";
    EXPECT_EQ(StrTrimTrailView(past).size(), 300u);
}

TEST(Trim, CutsItsArgumentTo255First) {
    // The blanks past byte 255 are not part of the text, so the letters before stay.
    const std::string s = std::string(255, 'x') + "  y";
    EXPECT_EQ(StrTrimTrail(s), std::string(255, 'x'));
    // The order of cutting and trimming shows here: 302 bytes are cut to 255, two blanks and 253
    // letters, and then the blanks go. Trimming first would leave 255 letters.
    EXPECT_EQ(StrTrimLead("  " + std::string(300, 'x')), std::string(253, 'x'));
}

TEST(Case, MapsAsciiLettersOnly) {
    // The bytes next to the letter ranges, @ and [ around A to Z and ` and { around a to z, catch
    // a range that is one too wide.
    CheckAll({
        {"up keeps accented letters", [] { return StrUp("a\xE9"); }, "A\xE9"},
        {"low of a path", [] { return StrLow("NAME.QVC"); }, "name.qvc"},
        {"up: the bytes around the letters", [] { return StrUp("`az{@AZ["); }, "`AZ{@AZ["},
        {"low: the bytes around the letters", [] { return StrLow("@AZ[`az{"); }, "@az[`az{"},
        {"up keeps high bytes", [] { return StrUp("\xE1\xFF\x80"); }, "\xE1\xFF\x80"},
        {"low keeps high bytes", [] { return StrLow("\xC1\xDE"); }, "\xC1\xDE"},
    });
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const char ch = char(c);
        // Values from 128 up are negative where char is signed, and must come back unchanged. For
        // 'a', 97 - 32 gives 65, 'A'.
        EXPECT_EQ(UpCase(ch), c >= 'a' && c <= 'z' ? char(c - 32) : ch);
    }
}

TEST(Case, ResultIsCutTo255) {
    EXPECT_EQ(StrUp(std::string(300, 'a')), std::string(255, 'A'));
    EXPECT_EQ(StrLow(std::string(300, 'A')), std::string(255, 'a'));
}

TEST(Cutting, SubAndHead) {
    const std::string long300 = Counting(300);
    // Positions count from 1. For position 250 and length 20 in the 300-byte text, only bytes 250
    // to 255 remain, which is six, hence substr(249, 6) in the zero-based terms of std::string.
    // Position 256 gives nothing although the std::string has a byte there.
    CheckAll({
        {"position 0 is 1", [] { return StrSub("abc", 0, 2); }, "ab"},
        {"position past the end", [] { return StrSub("abc", 4, 1); }, ""},
        {"length past the end", [] { return StrSub("abc", 2, 255); }, "bc"},
        {"last character", [] { return StrSub("abc", 3, 1); }, "c"},
        {"length 0", [] { return StrSub("abc", 1, 0); }, ""},
        {"negative length", [] { return StrSub("abc", 1, -1); }, ""},
        {"empty text", [] { return StrSub("", 1, 5); }, ""},
        {"NUL is a character", [] { return StrSub("a\0b"s, 2, 2); }, "\0b"s},
        {"head shorter", [] { return StrHead("abcdef", 3); }, "abc"},
        {"head of a short text", [] { return StrHead("ab", 8); }, "ab"},
        {"head 0", [] { return StrHead("ab", 0); }, ""},
        // Beyond byte 255 the text does not exist.
        {"sub past 255", [&] { return StrSub(long300, 256, 10); }, ""},
        {"sub reaches 255 at most", [&] { return StrSub(long300, 250, 20); },
         long300.substr(249, 6)},
        {"head of a long text", [&] { return StrHead(long300, 300); }, long300.substr(0, 255)},
    });
}

TEST(Padding, PadToAndOfChar) {
    // The length is a minimum for the result, not a maximum: a text longer than it keeps its bytes
    // up to 255. A length of 400 counts as 255, so "ab" gets 253 fill characters. StrOfChar must
    // treat a negative count as 0.
    CheckAll({
        {"never shortens", [] { return StrPadTo("abc", '*', 2); }, "abc"},
        {"pads with blanks", [] { return StrPadTo("ab", ' ', 5); }, "ab   "},
        {"already long enough", [] { return StrPadTo("abc", '*', 3); }, "abc"},
        {"pads an empty text", [] { return StrPadTo("", '-', 2); }, "--"},
        {"pads with NUL", [] { return StrPadTo("a", '\0', 3); }, "a\0\0"s},
        {"length over 255 stops at 255", [] { return StrPadTo("ab", '.', 400); },
         "ab" + std::string(253, '.')},
        {"long text is cut, not padded", [] { return StrPadTo(std::string(300, 'x'), '.', 2); },
         std::string(255, 'x')},
        {"of char 0", [] { return StrOfChar('x', 0); }, ""},
        {"of char negative", [] { return StrOfChar('x', -3); }, ""},
        {"of char", [] { return StrOfChar(' ', 32); }, std::string(32, ' ')},
        {"of char 255", [] { return StrOfChar('z', 255); }, std::string(255, 'z')},
        {"of char over 255", [] { return StrOfChar('z', 1000); }, std::string(255, 'z')},
    });
}

TEST(Insertion, PlacesBeforeThePositionAndCutsTheEnd) {
    const std::string text250 = Counting(250);
    // Inserting 32 bytes at position 9 of 250 makes 282, so the last 27 go: 8 before, 32 inserted
    // and 215 after make 255. With 300 stars put into "ab" at position 2, "a" and 254 stars fill
    // the text and the "b" is lost.
    CheckAll({
        {"position 0 is 1", [] { return StrInsertAt("abc", "XY", 0); }, "XYabc"},
        {"position 1", [] { return StrInsertAt("abc", "XY", 1); }, "XYabc"},
        {"middle", [] { return StrInsertAt("abc", "XY", 2); }, "aXYbc"},
        {"at length + 1 appends", [] { return StrInsertAt("abc", "XY", 4); }, "abcXY"},
        {"past the end appends", [] { return StrInsertAt("abc", "XY", 9); }, "abcXY"},
        {"into the empty text", [] { return StrInsertAt("", "XY", 5); }, "XY"},
        {"empty insertion", [] { return StrInsertAt("abc", "", 2); }, "abc"},
        // The end of the given text goes first.
        {"over 255 loses the end", [&] { return StrInsertAt(text250, std::string(32, ' '), 9); },
         text250.substr(0, 8) + std::string(32, ' ') + text250.substr(8, 215)},
        {"long insertion is cut", [] { return StrInsertAt("ab", std::string(300, '*'), 2); },
         "a" + std::string(254, '*')},
    });
    // Checks the length apart from the content, so a slip in the sums of the expected text above
    // would show.
    EXPECT_EQ(StrInsertAt(text250, std::string(32, ' '), 9).size(), 255u);
}

TEST(Searching, FindIsExactAndNoCaseFoldsAsciiOnly) {
    // Results are positions from 1, and 0 means not found. An empty pattern is never found, not
    // even in an empty text, unlike std::string::find, which finds it at once.
    struct Case {
        std::string text, pattern;
        int find, findNoCase;
    } cases[] = {
        {"abcabc", "bc", 2, 2},
        {"abc", "", 0, 0},
        {"", "a", 0, 0},
        {"", "", 0, 0},
        {"ab", "abc", 0, 0},
        {"Abc", "abc", 0, 1},
        {"abc", "abc", 1, 1},
        {"xxABC", "abc", 0, 3},
        {"abc", "c", 3, 3},
        {"a\0b"s, "\0b"s, 2, 2},
        {"\xE9t\xC9", "\xC9", 3, 3},
        {"\xE9t\xC9", "\xE9T", 0, 1}, // only the t changes case
        {"a.b.c", ".", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.pattern);
        // Both searches run on the same pair, so a row where the two numbers differ shows exactly
        // what folding changes: "Abc" holds "abc" only when case is ignored.
        EXPECT_EQ(StrFind(c.text, c.pattern), c.find);
        EXPECT_EQ(StrFindNoCase(c.text, c.pattern), c.findNoCase);
    }
}

TEST(Searching, SeesOnlyTheFirst255Bytes) {
    // The 'a' is byte 255 and the 'b' byte 256, so the pair straddles the limit: 'a' alone is
    // found at 255, but "ab" is not found.
    const std::string text = std::string(254, '.') + "ab";
    EXPECT_EQ(StrFind(text, "ab"), 0);
    EXPECT_EQ(StrFind(text, "a"), 255);
    EXPECT_EQ(StrFindNoCase(text, "A"), 255);
    // A pattern is cut as well, so a 300-byte pattern matches its first 255 bytes.
    EXPECT_EQ(StrFind(std::string(255, 'x'), std::string(300, 'x')), 1);
}

TEST(Searching, AfterAndBefore) {
    // A miss differs between the two: StrAfter gives an empty text, StrBefore the whole text. With
    // "key=value", "y=" is found at 3 and its two bytes are skipped, leaving "value"; "=v" is
    // found at 4, so the three bytes before it remain.
    CheckAll({
        {"after the first", [] { return StrAfter("a.b.c", "."); }, "b.c"},
        {"after: not found", [] { return StrAfter("abc", "x"); }, ""},
        {"after: empty pattern", [] { return StrAfter("abc", ""); }, ""},
        {"after: pattern ends the text", [] { return StrAfter("abc.", "."); }, ""},
        {"after: extension", [] { return StrAfter(".qvc", "."); }, "qvc"},
        {"after: longer pattern", [] { return StrAfter("key=value", "y="); }, "value"},
        {"after: case counts", [] { return StrAfter("aXb", "x"); }, ""},
        {"before the first", [] { return StrBefore("a.b.c", "."); }, "a"},
        {"before: not found", [] { return StrBefore("abc", "x"); }, "abc"},
        {"before: empty pattern", [] { return StrBefore("abc", ""); }, "abc"},
        {"before: pattern begins the text", [] { return StrBefore(".abc", "."); }, ""},
        {"before: program name", [] { return StrBefore("NAME.EXE", "."); }, "NAME"},
        {"before: longer pattern", [] { return StrBefore("key=value", "=v"); }, "key"},
    });
}

TEST(Searching, AfterAndBeforeCutTo255) {
    const std::string text = std::string(260, 'x') + ".";
    // The dot lies past byte 255: not found.
    EXPECT_EQ(StrBefore(text, "."), std::string(255, 'x'));
    EXPECT_EQ(StrAfter(text, "."), "");
    // Of these 301 bytes the first 255 count, the dot and 254 letters, so 254 letters follow the
    // dot.
    const std::string tail = "." + std::string(300, 'y');
    EXPECT_EQ(StrAfter(tail, "."), std::string(254, 'y'));
}

TEST(Comparison, SignFollowsTheFoldedBytes) {
    // The values match what (r > 0) - (r < 0) gives, so the checks below compare only signs; the
    // test after this one covers the size of the difference.
    enum Sign { Neg = -1, Zero = 0, Pos = 1 };
    // The punctuation rows pin folding to upper case: '_' is 95, above 'A' at 65 but below 'a' at
    // 97, so folding to lower case would turn the sign. Likewise '[' at 91 comes after 'Z' at 90
    // but before 'z'.
    struct Case {
        std::string a, b;
        Sign sign;
    } cases[] = {
        {"abc", "ABC", Zero},
        {"abc", "ABD", Neg},
        {"abc", "AB", Pos},
        {"", "", Zero},
        {"", "a", Neg},
        {"a", "", Pos},
        {"ab", "abc", Neg},
        // '_' lies between the upper and the lower letters: folding decides the order.
        {"_", "a", Pos},
        {"_", "A", Pos},
        {"`", "A", Pos},
        {"[", "z", Pos},
        {"a\0"s, "a", Pos},
        {"a\0"s, "A\0"s, Zero},
        // Beyond 127 the sign is that of unsigned bytes.
        {"\xFF", "\x01", Pos},
        {"\x01", "\xFF", Neg},
        {"\x80", "a", Pos},
        {"\xE9", "\xC9", Pos}, // accented letters do not fold
        {std::string(200, 'a'), "", Pos},
        {"", std::string(200, 'a'), Neg},
        {std::string(255, 'a'), std::string(300, 'A'), Zero}, // only 255 bytes count
        {std::string(255, 'a') + "b", std::string(255, 'A') + "c", Zero},
    };
    for (const Case& c : cases) {
        // Only the first 20 bytes go into the trace, so the rows with hundreds of letters don't
        // flood a failure message.
        SCOPED_TRACE(c.a.substr(0, 20) + " / " + c.b.substr(0, 20));
        const int r = StrCompNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), int(c.sign));
        // Swapping the texts must turn the sign, or leave it zero; an order without this property
        // can't be used for sorting.
        const int back = StrCompNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -int(c.sign));
    }
}

TEST(Comparison, SmallDifferencesAreTheDifference) {
    // The first bytes that differ decide, after folding: 67 - 68 gives -1.
    EXPECT_EQ(StrCompNoCase("abc", "ABD"), 'C' - 'D');
    // When one text begins the other, the result is the difference in length, here 5 - 2.
    EXPECT_EQ(StrCompNoCase("abcde", "AB"), 3);
    EXPECT_EQ(StrCompNoCase("z", "a"), 'Z' - 'A');
}
