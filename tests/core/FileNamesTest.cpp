// SPDX-License-Identifier: GPL-3.0-or-later
// Real file names as the two kinds of catalog store them: nothing cut, nothing changed
// without a flag.
#include "core/FileNames.h"
#include "core/QivaGlob.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace qiva;

namespace {

// One file name and what a catalog of the given kind should store for it. The test passes file and
// kind to CatalogNameOfUtf8 and compares text and flags separately, while what serves as the
// test's name in the results.
struct NameCase {
    const char* what;
    std::string file; // UTF-8, as the file system gives it
    std::uint8_t kind;
    // One byte per character, where file may take several: é is \xC3\xA9 there and \xE9 here.
    std::string stored; // Windows-1252
    // Compared as a whole, so an unexpected flag fails a case just as a missing one does; 0 means
    // the name is stored with nothing to report.
    unsigned flags;
};

class CatalogNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CatalogNameTest, StoresTheNameAsTheKindHoldsItAndFlagsWhatItCannot) {
    const NameCase& c = GetParam();
    const TCheckedText name = CatalogNameOfUtf8(c.file, c.kind);
    EXPECT_EQ(name.Text, c.stored);
    EXPECT_EQ(name.Flags, c.flags);
}

// Length is judged after the extension goes: archive.tar.gz becomes ARCHIVE.TAR, still eleven
// characters. A valid character outside the code page gives one ? however many bytes it has, but
// the overlong pair \xC0\xAF gives two. The literal "a\xFF" "b" is split because b is a hex digit
// and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, CatalogNameTest,
    ::testing::Values(
        NameCase{"DOS: extension dropped, upper case", "readme.txt", ctDos, "README", 0},
        NameCase{"DOS: only the last extension goes", "archive.tar.gz", ctDos, "ARCHIVE.TAR",
                 nfTooLong},
        NameCase{"DOS: a leading dot is no extension", ".profile", ctDos, ".PROFILE", 0},
        NameCase{"DOS: no extension", "Makefile", ctDos, "MAKEFILE", 0},
        NameCase{"DOS: nine characters flagged, kept whole", "setupprog.exe", ctDos, "SETUPPROG",
                 nfTooLong},
        NameCase{"DOS: only ASCII letters change case", "\xC3\xA9t\xC3\xA9.doc", ctDos, "\xE9T\xE9",
                 0},
        NameCase{"DOS: a blank inside is kept", "my file.txt", ctDos, "MY FILE", 0},
        NameCase{"long: the whole name in its case", "ReadMe.txt", ctLong, "ReadMe.txt", 0},
        NameCase{"long: forty characters fit", std::string(40, 'a'), ctLong, std::string(40, 'a'),
                 0},
        NameCase{"long: forty-one flagged", std::string(41, 'a'), ctLong, std::string(41, 'a'),
                 nfTooLong},
        NameCase{"long: Latin-1 and the euro sign convert", "caf\xC3\xA9 \xE2\x82\xAC.txt", ctLong,
                 "caf\xE9 \x80.txt", 0},
        NameCase{"long: a character the code page lacks shows as ?", "\xE6\x97\xA5.txt", ctLong,
                 "?.txt", nfNotInCodePage},
        NameCase{"long: a byte that is no UTF-8 shows as ?",
                 "a\xFF"
                 "b",
                 ctLong, "a?b", nfNotInCodePage},
        NameCase{"long: a cut UTF-8 sequence shows as ?", "a\xC3", ctLong, "a?", nfNotInCodePage},
        NameCase{"long: an overlong encoding is no UTF-8", "\xC0\xAF", ctLong, "??",
                 nfNotInCodePage},
        NameCase{"long: a C1 control is not a character", "a\xC2\x81", ctLong, "a?",
                 nfNotInCodePage},
        NameCase{"long: a line feed in a name shows as ?", "two\nlines", ctLong, "two?lines",
                 nfControl},
        NameCase{"long: Ctrl+Z would end the catalog file", "a\x1a", ctLong, "a?", nfControl},
        NameCase{"long: blanks at the end are flagged", "trailing ", ctLong, "trailing ",
                 nfOuterBlanks},
        NameCase{"long: blanks at the start are flagged", " leading", ctLong, " leading",
                 nfOuterBlanks},
        NameCase{"DOS: a name of only an extension keeps it", ".txt", ctDos, ".TXT", 0}),
    testkit::CaseNameOf(&NameCase::what));

// Blanks around a typed name are removed without a flag, whereas the same blanks in a real file's
// name are kept and flagged nfOuterBlanks.
TEST(CheckTypedNameTest, TrimsAsAddDoesAndUpperCasesForDosNames) {
    EXPECT_EQ(CheckTypedName("  readme  ", ctDos), (TCheckedText{"README", 0}));
    EXPECT_EQ(CheckTypedName("  ReadMe.txt ", ctLong), (TCheckedText{"ReadMe.txt", 0}));
    // Trimming comes before the check for emptiness, so a name of blanks only counts as empty.
    EXPECT_EQ(CheckTypedName("   ", ctLong), (TCheckedText{"", nfEmpty}));
    EXPECT_EQ(CheckTypedName("toolongname", ctDos), (TCheckedText{"TOOLONGNAME", nfTooLong}));
}

TEST(CheckDescriptionTest, FlagsPastTwoHundredCharactersAndKeepsThemAll) {
    EXPECT_EQ(CheckDescription(" Notes "), (TCheckedText{"Notes", 0}));
    // Unlike a name, a description may be empty without a flag.
    EXPECT_EQ(CheckDescription(""), (TCheckedText{"", 0}));
    EXPECT_EQ(CheckDescription(std::string(200, 'x')).Flags, 0u);
    const TCheckedText longer = CheckDescription(std::string(201, 'x'));
    EXPECT_EQ(longer.Text.size(), 201u);
    EXPECT_EQ(longer.Flags, unsigned(nfTooLong));
}

TEST(CodePageTest, EveryWindows1252CharacterGoesToUtf8AndBack) {
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 32; b < 256; ++b) {
        // 127 is a control character and the other five bytes have no character in Windows-1252,
        // so there is nothing to convert back.
        if (b == 127 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        const std::string byte(1, char(b));
        const std::string utf8 = Win1252ToUtf8(byte);
        // Checked apart from the round trip: two conversions that both returned their input
        // unchanged would pass the next line, but a lone \xE9 is not UTF-8.
        EXPECT_TRUE(IsUtf8(utf8)) << b;
        EXPECT_EQ(Utf8ToWin1252(utf8), (TCheckedText{byte, 0})) << b;
    }
}

} // namespace
