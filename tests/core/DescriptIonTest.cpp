// SPDX-License-Identifier: GPL-3.0-or-later
// descript.ion read, merged and written: quoted names, Ctrl+D areas, CR LF and LF, a BOM.
#include "core/DescriptIon.h"
#include "core/QivaGlob.h"
#include "platform/base/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qiva;
namespace fs = std::filesystem;

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// The part of a line the tests compare. Areas and line ends are left out here and are checked
// through the bytes instead.
struct Entry {
    std::string name;
    std::string dsc;
    bool operator==(const Entry&) const = default;
};

// Lines that are no entries are passed over. Order and repeated names are kept, so a test can see
// each line the parser took for an entry.
std::vector<Entry> Entries(const TDescriptIon& file) {
    std::vector<Entry> out;
    for (const TDescriptLine& line : file.Lines)
        if (line.IsEntry)
            out.push_back({line.Name, std::string(line.Description())});
    return out;
}

// The bytes of a text in UTF-16, with its mark.
std::string Utf16(std::u16string_view text, bool bigEndian = false) {
    // The mark comes first, since the parser tells UTF-16 and its byte order by it: FF FE for
    // little endian, FE FF for big.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // For U+00E9 the halves are 00 and E9, written E9 00 in little endian and 00 E9 in big. A
        // character beyond 16 bits already arrives as two units, so it needs no step of its own.
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

struct ParseCase {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries; // in the code of the lines: Windows-1252, or UTF-8
    // Windows-1252 is also what a file of plain ASCII without a mark is taken for, so rows with
    // such text leave this out.
    TDescriptCode code = TDescriptCode::dcWin1252;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// The last check holds for lines that are no entries too: they give nothing to Entries but must
// still be written back unchanged, with their own line ends and areas.
TEST_P(ParseTest, ReadsEachDescribedFileInItsEncodingAndGivesTheSameBytesBack) {
    const ParseCase& c = GetParam();
    const TDescriptIon file = ParseDescriptIon(c.bytes);
    EXPECT_EQ(Entries(file), c.entries);
    // Without a mark, the text outside the Ctrl+D areas decides. It must hold something beyond
    // ASCII and be valid UTF-8 throughout. In "caf\xC3\xA9 x" followed by "b \xE9" the first line
    // would pass, but E9 before a line end is not UTF-8, so both lines are read as Windows-1252.
    EXPECT_EQ(file.Code, c.code);
    EXPECT_EQ(DescriptIonBytes(file), c.bytes);
}

// A name ends at the first blank or, when quoted, at the closing quote; a tab ends neither. So
// "a.txt\tTabbed x" has the name "a.txt\tTabbed" and the description "x", while "b\tc" is a name
// alone. A line makes no entry if it starts with white space, leaves its quote open, or has
// something other than a blank right after the closing quote. A description stops at Ctrl+D, and
// the blanks just before that are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTest,
    ::testing::Values(
        ParseCase{"plain names, CR LF",
                  "a.txt First\r\nb.doc Second\r\n",
                  {{"a.txt", "First"}, {"b.doc", "Second"}}},
        ParseCase{"LF and a last line without end",
                  "a.txt First\nb.doc Second",
                  {{"a.txt", "First"}, {"b.doc", "Second"}}},
        ParseCase{"lone CR", "a First\rb Second\r", {{"a", "First"}, {"b", "Second"}}},
        ParseCase{"mixed ends kept line by line",
                  "a 1\r\nb 2\nc 3\r",
                  {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        ParseCase{"a quoted name with blanks",
                  "\"my file.txt\" Holiday photos\r\n",
                  {{"my file.txt", "Holiday photos"}}},
        ParseCase{
            "a Ctrl+D area is not description", "a.txt Text\x04\xC2more\r\n", {{"a.txt", "Text"}}},
        ParseCase{"blanks before the area go", "a.txt Text  \x04xyz\r\n", {{"a.txt", "Text"}}},
        ParseCase{"a tab belongs to the name: only a blank ends it",
                  "a.txt\tTabbed x\r\nb\tc\r\n",
                  {{"a.txt\tTabbed", "x"}, {"b\tc", ""}}},
        ParseCase{"a tab after a closing quote makes no entry", "\"a b\"\tc\r\n", {}},
        ParseCase{"a name alone", "lonely\r\n", {{"lonely", ""}}},
        ParseCase{"an unclosed quote is no entry", "\"broken name\r\n", {}},
        ParseCase{"text glued to a closing quote is no entry", "\"a b\"c d\r\n", {}},
        ParseCase{"a line that starts with white space names no file",
                  " a.txt x\r\n\t\r\n\ta.txt y\r\n",
                  {}},
        ParseCase{"empty lines are kept", "\r\na 1\r\n\r\n", {{"a", "1"}}},
        ParseCase{"every line of a name is kept", "a 1\r\na 2\r\n", {{"a", "1"}, {"a", "2"}}},
        ParseCase{"nothing", "", {}},
        // The encodings, as the file managers tell them.
        ParseCase{"bytes above 127 that are no UTF-8: Windows-1252",
                  "caf\xE9.txt Cr\xE8me\r\n",
                  {{"caf\xE9.txt", "Cr\xE8me"}}},
        ParseCase{"UTF-8 without a mark, as a file manager writes it",
                  "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\r\n",
                  {{"h2 caf\xC3\xA9.txt", "india Cr\xC3\xA8me"}},
                  TDescriptCode::dcUtf8},
        ParseCase{"UTF-8 text with another program's bytes in a Ctrl+D area",
                  "caf\xC3\xA9 x\x04\xC2\r\n",
                  {{"caf\xC3\xA9", "x"}},
                  TDescriptCode::dcUtf8},
        ParseCase{
            "UTF-8 bytes only in a Ctrl+D area: Windows-1252", "a x\x04\xC3\xA9\r\n", {{"a", "x"}}},
        ParseCase{"one byte that breaks UTF-8 makes the file Windows-1252",
                  "caf\xC3\xA9 x\r\nb \xE9\r\n",
                  {{"caf\xC3\xA9", "x"}, {"b", "\xE9"}}},
        ParseCase{"a UTF-8 mark",
                  Bom + "caf\xC3\xA9.txt Menu\r\n",
                  {{"caf\xC3\xA9.txt", "Menu"}},
                  TDescriptCode::dcUtf8Bom},
        ParseCase{"a UTF-8 mark with ASCII only",
                  Bom + "a 1\r\n",
                  {{"a", "1"}},
                  TDescriptCode::dcUtf8Bom},
        ParseCase{"UTF-16LE with its mark",
                  Utf16(u"\"h2 caf\u00E9.txt\" india\r\nb Cr\u00E8me \u20AC\x04\u00C2\n"),
                  {{"h2 caf\xC3\xA9.txt", "india"}, {"b", "Cr\xC3\xA8me \xE2\x82\xAC"}},
                  TDescriptCode::dcUtf16Le},
        ParseCase{"UTF-16BE with its mark and a character beyond 16 bits",
                  Utf16(u"\u65E5.txt \U0001F600 sun\r\n", true),
                  {{"\xE6\x97\xA5.txt", "\xF0\x9F\x98\x80 sun"}},
                  TDescriptCode::dcUtf16Be},
        ParseCase{"a UTF-16 mark alone", "\xFF\xFE", {}, TDescriptCode::dcUtf16Le}));

TEST(DescriptIonTest, TheFirstLineEndIsTheOneForNewLinesAndANewFileIsUtf8WithAMark) {
    // The file mixes its ends, and the first one, LF, is taken although CR LF follows.
    EXPECT_EQ(ParseDescriptIon("a 1\nb 2\r\n").Eol, "\n");
    // A file without a line end tells nothing, so new lines get CR LF.
    EXPECT_EQ(ParseDescriptIon("a 1").Eol, "\r\n");
    EXPECT_EQ(ParseDescriptIon(Utf16(u"a 1\rb 2\r\n")).Eol, "\r");
    // What an export makes anew: UTF-8 with its mark, unless the user chose otherwise.
    EXPECT_EQ(TDescriptIon{}.Code, TDescriptCode::dcUtf8Bom);
}

struct RefusedCase {
    const char* what;
    std::string bytes;
    // Compared word for word with the exception's text, so rewording a message means changing it
    // here as well.
    const char* why;
};

// Pseudo-random bytes from a fixed start value, the same in every run, so a failure can be
// repeated.
std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        // The shifts count on x being exactly 32 bits wide, so that high bits fall away. A start
        // value other than zero never leads this sequence to zero, where it would stay for good.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x >> 24);
    }
    return bytes;
}

TEST(DescriptIonTest, BytesThatNoDescriptionFileHoldsAreRefused) {
    // Strings with a NUL inside are built with their length, since a plain literal would end at
    // the NUL. The UTF-32LE row begins with FF FE, so it is read as UTF-16LE, and the next two
    // zero bytes make a NUL character. That is why its message speaks of characters, while the
    // files without a UTF-16 mark are refused for NUL bytes.
    const RefusedCase cases[] = {
        {"a NUL byte", std::string("a\0b d\r\n", 7), "it holds NUL bytes"},
        {"a NUL byte after a UTF-8 mark", Bom + std::string("a \0", 3), "it holds NUL bytes"},
        {"a megabyte of random bytes", RandomBytes(1 << 20), "it holds NUL bytes"},
        {"UTF-16 of an odd number of bytes", Utf16(u"a 1\r\n") + "b",
         "its UTF-16 text ends in half a character"},
        {"UTF-16 with a high surrogate alone", Utf16(u"a \xD83D\r\n"),
         "its UTF-16 text holds half a character"},
        {"UTF-16 with a low surrogate alone", Utf16(u"a \xDE00", true),
         "its UTF-16 text holds half a character"},
        {"UTF-16 with a NUL character", Utf16(std::u16string(u"a \0b", 4)),
         "it holds NUL characters"},
        {"UTF-32LE, whose mark begins like UTF-16LE's", std::string("\xFF\xFE\0\0a\0\0\0", 8),
         "it holds NUL characters"},
    };
    for (const RefusedCase& c : cases) {
        // Caught by hand because the message matters as well as the type. The failure after the
        // call is reached only if nothing was thrown.
        try {
            ParseDescriptIon(c.bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ENotDescriptIon& e) {
            EXPECT_STREQ(e.what(), c.why) << c.what;
        }
    }
}

// A text that does not fit is flagged and handed over whole, not cut, so nothing is lost before
// someone decides what to do with it.
TEST(DescriptIonTest, ImportTakesNamesAsTheKindStoresThemAndFlagsWhatDoesNotFit) {
    const std::string file = "readme.txt Read me\r\n"
                             "\"annual report.doc\" Board copy\r\n"
                             "setupprogram.exe " +
                             std::string(201, 'x') + "\r\n";
    const std::vector<TFilePick> dos = DescriptIonPicks(ParseDescriptIon(file), ctDos);
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(dos.size(), 3u);
    EXPECT_EQ(dos[0].Name, (TCheckedText{"README", 0}));
    EXPECT_EQ(dos[0].Dsc, (TCheckedText{"Read me", 0}));
    EXPECT_EQ(dos[1].Source, "annual report.doc");
    // The DOS kind drops the extension and capitalises the rest. The 13 characters left are too
    // many for it, and all of them stay in the text.
    EXPECT_EQ(dos[1].Name, (TCheckedText{"ANNUAL REPORT", nfTooLong}));
    EXPECT_EQ(dos[2].Name.Flags, unsigned(nfTooLong));
    EXPECT_EQ(dos[2].Dsc.Flags, unsigned(nfTooLong));
    // The description keeps all 201 characters despite its flag.
    EXPECT_EQ(dos[2].Dsc.Text.size(), 201u);

    // The same file for a long name catalog: the name keeps its case and extension, and its 17
    // characters fit.
    const std::vector<TFilePick> lng = DescriptIonPicks(ParseDescriptIon(file), ctLong);
    EXPECT_EQ(lng[1].Name, (TCheckedText{"annual report.doc", 0}));
}

struct ImportCase {
    const char* what;
    std::string bytes;
    // Names and descriptions run in step, in the order of the picks.
    std::vector<std::string> names; // as a long name catalog stores them
    std::vector<std::string> dscs;
};

TEST(DescriptIonTest, ImportReadsEachEncodingIntoTheCatalogsCodePageAndTakesTheLastLineOfAName) {
    // In the last row "a.txt" occurs twice. The first line is dropped and the pick stands where
    // the last one was, so "b.txt" comes before it. "A.TXT" differs in case and counts as a name
    // of its own.
    const ImportCase cases[] = {
        {"Windows-1252", "caf\xE9.txt Men\xFC \x80\r\n", {"caf\xE9.txt"}, {"Men\xFC \x80"}},
        {"UTF-8 without a mark",
         "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\r\n",
         {"h2 caf\xE9.txt"},
         {"india Cr\xE8me"}},
        {"UTF-8 with a mark",
         Bom + "caf\xC3\xA9.txt Men\xC3\xBC \xE2\x82\xAC\r\n",
         {"caf\xE9.txt"},
         {"Men\xFC \x80"}},
        {"UTF-16LE", Utf16(u"caf\u00E9.txt Cr\u00E8me\r\n"), {"caf\xE9.txt"}, {"Cr\xE8me"}},
        {"UTF-16BE", Utf16(u"caf\u00E9.txt Cr\u00E8me\r\n", true), {"caf\xE9.txt"}, {"Cr\xE8me"}},
        {"the last of several lines of a name is the one readers see",
         "a.txt first\r\nb.txt other\r\na.txt second\r\nA.TXT upper\r\n",
         {"b.txt", "a.txt", "A.TXT"},
         {"other", "second", "upper"}},
    };
    for (const ImportCase& c : cases) {
        const std::vector<TFilePick> picks = DescriptIonPicks(ParseDescriptIon(c.bytes), ctLong);
        std::vector<std::string> names, dscs;
        for (const TFilePick& pick : picks) {
            // Joining the flags of both texts lets one check show that neither has any. Each row
            // here holds only text that the catalog's code page can store.
            EXPECT_EQ(pick.Name.Flags | pick.Dsc.Flags, 0u) << c.what;
            names.push_back(pick.Name.Text);
            dscs.push_back(pick.Dsc.Text);
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(dscs, c.dscs) << c.what;
    }

    // The character U+65E5 takes three bytes in UTF-8 but gives a single "?", so the replacement
    // goes by characters, not bytes.
    const std::vector<TFilePick> utf8 =
        DescriptIonPicks(ParseDescriptIon(Bom + "\xE6\x97\xA5.txt \xE6\x97\xA5 day\r\n"), ctLong);
    ASSERT_EQ(utf8.size(), 1u);
    // Source keeps the name unharmed, so the file can still be recognised where the catalog's own
    // text had to use "?".
    EXPECT_EQ(utf8[0].Source, "\xE6\x97\xA5.txt");
    EXPECT_EQ(utf8[0].Name, (TCheckedText{"?.txt", nfNotInCodePage}));
    EXPECT_EQ(utf8[0].Dsc, (TCheckedText{"? day", nfNotInCodePage}));
    // Source is UTF-8 whatever the file's encoding: the single byte E9 read as Windows-1252 comes
    // out as C3 A9.
    EXPECT_EQ(DescriptIonPicks(ParseDescriptIon("caf\xE9.txt x\r\n"), ctLong)[0].Source,
              "caf\xC3\xA9.txt");
}

// ---------------------------------------------------------------------------------------
// Merging the catalog's descriptions into a file

struct MergeCase {
    const char* what;
    std::string before;
    // The two texts differ in encoding: file names are UTF-8 as on disk, descriptions Windows-1252
    // as in the catalog. So "caf\xC3\xA9" and "Men\xFC" can stand side by side in one row.
    std::vector<TFileDescription> wanted;
    std::string after;
    // A wanted description falls under one of these four, so in each row they add up to the number
    // wanted.
    int added, changed, unchanged, unwritable;
    std::vector<std::string> folder = {}; // all the folder's files, described or not
};

// A wanted name first takes the line that spells it exactly, and only then one that differs in
// case. With "readme.txt" and "README.TXT" in the file, wanting "README.TXT" and "Readme.txt"
// changes the second line for the one and the first line for the other. With only "readme.txt"
// there, "README.TXT" takes it and "Readme.txt" is added.
class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, KeepsOtherLinesAndAreasAndChangesOnlyWhatItMust) {
    const MergeCase& c = GetParam();
    // The file is parsed before the merge because its encoding and first line end decide how new
    // lines are written and which texts it can hold.
    TDescriptIon file = ParseDescriptIon(c.before);
    // The folder's names protect lines that belong to others. If "readme.txt" also exists there,
    // its line is not taken over for "README.TXT", which gets a new line. With an empty list, a
    // line differing only in case may be taken.
    const TMergeResult result = MergeDescriptions(file, c.wanted, c.folder);
    // The whole file is compared, so a change to a line that nobody asked for would show up, be it
    // in an area, a quote or a line end.
    EXPECT_EQ(DescriptIonBytes(file), c.after);
    EXPECT_EQ(result.Added, c.added);
    EXPECT_EQ(result.Changed, c.changed);
    EXPECT_EQ(result.Unchanged, c.unchanged);
    EXPECT_EQ(int(result.Unwritable.size()), c.unwritable);
}

// A Windows-1252 file without a mark must still read as Windows-1252 afterwards. Adding the bytes
// C3 A9 to a file of plain ASCII would turn it into UTF-8, so that description is left out and
// "plain" still goes in. In the last row the byte E9 alone keeps the file from being valid UTF-8.
// Replacing it with "plain" would leave only C3 A9, so nothing is written, and that change counts
// as unwritable. The other entry already matches its line and counts as unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTest,
    ::testing::Values(
        MergeCase{"a new file gets CR LF lines",
                  "",
                  {{"a.txt", "First"}, {"my b.txt", "Two"}},
                  "a.txt First\r\n\"my b.txt\" Two\r\n",
                  2,
                  0,
                  0,
                  0},
        MergeCase{"an existing line changes, its area and the others stay",
                  "other.txt Kept\r\na.txt Old\x04\xC2 area\r\nz Last\r\n",
                  {{"a.txt", "New"}},
                  "other.txt Kept\r\na.txt New\x04\xC2 area\r\nz Last\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"the same description changes nothing",
                  "a.txt Same\r\n",
                  {{"a.txt", "Same"}},
                  "a.txt Same\r\n",
                  0,
                  0,
                  1,
                  0},
        MergeCase{"LF files get LF lines, a last line gets its end",
                  "a 1\nb 2",
                  {{"c", "3"}},
                  "a 1\nb 2\nc 3\n",
                  1,
                  0,
                  0,
                  0},
        MergeCase{"a quoted line keeps its quotes",
                  "\"my file\" Old\r\n",
                  {{"my file", "New"}},
                  "\"my file\" New\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"a line differing only in case is the file's and takes its spelling",
                  "README.TXT Old\r\n",
                  {{"readme.txt", "New"}},
                  "readme.txt New\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"a case-sensitive reader finds the changed line, its area kept",
                  "readme.txt from windows\x04\xC2\r\n",
                  {{"Readme.TXT", "readme new"}},
                  "Readme.TXT readme new\x04\xC2\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"the exact line first; the other case takes the case-different line",
                  "readme.txt one\r\nREADME.TXT two\r\n",
                  {{"README.TXT", "Upper"}, {"Readme.txt", "Mixed"}},
                  "Readme.txt Mixed\r\nREADME.TXT Upper\r\n",
                  0,
                  2,
                  0,
                  0},
        MergeCase{"a second case-different file gets a line of its own",
                  "readme.txt one\r\n",
                  {{"README.TXT", "Up"}, {"Readme.txt", "Mid"}},
                  "README.TXT Up\r\nReadme.txt Mid\r\n",
                  1,
                  1,
                  0,
                  0},
        MergeCase{"a line that another file of the folder names exactly stays that file's",
                  "readme.txt theirs\r\n",
                  {{"README.TXT", "mine"}},
                  "readme.txt theirs\r\nREADME.TXT mine\r\n",
                  1,
                  0,
                  0,
                  0,
                  {"README.TXT", "readme.txt"}},
        MergeCase{"of several lines of a name the last, which readers take, is updated",
                  "a.txt first\r\nb x\r\na.txt second\r\n",
                  {{"a.txt", "new"}},
                  "a.txt first\r\nb x\r\na.txt new\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"a line whose name goes on after a tab is another file's",
                  "a.txt\tTabbed x\r\n",
                  {{"a.txt", "new"}},
                  "a.txt\tTabbed x\r\na.txt new\r\n",
                  1,
                  0,
                  0,
                  0},
        MergeCase{
            "names the format cannot carry are left out",
            "",
            {{"say \"hi\".txt", "x"}, {"\"quoted", "x"}, {"tab\there", "x"}, {"ok\"mid", "fine"}},
            "ok\"mid fine\r\n",
            1,
            0,
            0,
            3},
        MergeCase{"a name whose bytes would read back as a UTF-8 mark is left out",
                  "",
                  {{"\xC3\xAF\xC2\xBB\xC2\xBF.txt", "x"}},
                  "",
                  0,
                  0,
                  0,
                  1},
        MergeCase{"a description with a Ctrl+D is left out", "", {{"a", "x\x04y"}}, "", 0, 0, 0, 1},
        MergeCase{"a name Windows-1252 lacks is left out of a Windows-1252 file",
                  "",
                  {{"\xE6\x97\xA5.txt", "day"}, {"caf\xC3\xA9", "Men\xFC"}},
                  "caf\xE9 Men\xFC\r\n",
                  1,
                  0,
                  0,
                  1},
        MergeCase{"a UTF-8 file takes every name and UTF-8 descriptions",
                  Bom + "x 1\r\n",
                  {{"\xE6\x97\xA5.txt", "Men\xFC"}},
                  Bom + "x 1\r\n\xE6\x97\xA5.txt Men\xC3\xBC\r\n",
                  1,
                  0,
                  0,
                  0},
        MergeCase{"bytes that are no UTF-8 stay out of a UTF-8 file",
                  Bom,
                  {{"a\xFF", "x"}},
                  Bom,
                  0,
                  0,
                  0,
                  1},
        MergeCase{
            "a UTF-8 file without a mark takes UTF-8 lines and stays without one",
            "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\r\n",
            {{"caf\xC3\xA9.txt", "new cr\xE8me"}},
            "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\r\ncaf\xC3\xA9.txt new cr\xC3\xA8me\r\n",
            1,
            0,
            0,
            0},
        MergeCase{"a UTF-16LE file takes UTF-16LE lines",
                  Utf16(u"a.txt old\r\n"),
                  {{"a.txt", "new"}, {"caf\xC3\xA9.txt", "Cr\xE8me \x80"}},
                  Utf16(u"a.txt new\r\ncaf\u00E9.txt Cr\u00E8me \u20AC\r\n"),
                  1,
                  1,
                  0,
                  0},
        MergeCase{"a UTF-16BE file takes UTF-16BE lines, beyond 16 bits too",
                  Utf16(u"a.txt old\n", true),
                  {{"\xF0\x9F\x98\x80.txt", "smile"}},
                  Utf16(u"a.txt old\n\U0001F600.txt smile\n", true),
                  1,
                  0,
                  0,
                  0},
        MergeCase{"Windows-1252 bytes that would make the file read as UTF-8 are left out",
                  "a x\r\n",
                  {{"b", "\xC3\xA9"}, {"c", "plain"}},
                  "a x\r\nc plain\r\n",
                  1,
                  0,
                  0,
                  1},
        MergeCase{"a change that would leave the file reading as UTF-8 writes nothing",
                  "caf\xC3\xA9 x\r\nb \xE9\r\n",
                  {{"b", "plain"}, {"caf\xC3\x83\xC2\xA9", "x"}},
                  "caf\xC3\xA9 x\r\nb \xE9\r\n",
                  0,
                  0,
                  1,
                  1}));

// The question matters only where the answer would change the bytes or the file is still empty.
// The byte E8 could be written as E8 or as C3 A8, while "plain" is the same in Windows-1252 and
// UTF-8.
TEST(DescriptIonTest, AnExportAsksForTheEncodingOfAFileThatTellsNoneWhenItMatters) {
    const std::vector<TFileDescription> ascii = {{"a.txt", "plain"}};
    const std::vector<TFileDescription> accent = {{"a.txt", "Cr\xE8me"}};
    const std::vector<TFileDescription> accentName = {{"caf\xC3\xA9", "x"}};
    const struct {
        std::string bytes;
        // The second flag serves both for an accent in the description and for one in the name,
        // which must lead to the same answer.
        bool asciiAsks, accentAsks;
    } cases[] = {
        {"", true, true},                        // no byte: as a new file
        {"a.txt old\r\n", false, true},          // ASCII tells nothing
        {"a.txt old\x04\xC2\r\n", false, false}, // DOS-era bytes in an area
        {"b Cr\xE8me\r\n", false, false},        // Windows-1252
        {"b Cr\xC3\xA8me\r\n", false, false},    // UTF-8
        {Bom, false, false},                     // the mark tells
        {Utf16(u""), false, false},
    };
    for (const auto& c : cases) {
        const TDescriptIon file = ParseDescriptIon(c.bytes);
        EXPECT_EQ(AsksForEncoding(file, ascii), c.asciiAsks) << c.bytes;
        EXPECT_EQ(AsksForEncoding(file, accent), c.accentAsks) << c.bytes;
        // An accent in the name alone is enough to ask, even when the description is plain ASCII.
        EXPECT_EQ(AsksForEncoding(file, accentName), c.accentAsks) << c.bytes;
    }
}

TEST(DescriptIonTest, ANewFileIsWrittenInTheChosenEncodingAndCountsWhatItCannotHold) {
    // Windows-1252 has the first name but not the second, so the number of lines written depends
    // on the encoding chosen.
    const std::vector<TFileDescription> wanted = {{"caf\xC3\xA9.txt", "Cr\xE8me"},
                                                  {"\xE6\x97\xA5.txt", "day"}};
    const struct {
        TDescriptCode code;
        std::string bytes;
        int added, unwritable;
    } cases[] = {
        {TDescriptIon{}.Code, Bom + "caf\xC3\xA9.txt Cr\xC3\xA8me\r\n\xE6\x97\xA5.txt day\r\n", 2,
         0},
        {TDescriptCode::dcWin1252, "caf\xE9.txt Cr\xE8me\r\n", 1, 1},
        {TDescriptCode::dcUtf16Le, Utf16(u"caf\u00E9.txt Cr\u00E8me\r\n\u65E5.txt day\r\n"), 2, 0},
    };
    for (const auto& c : cases) {
        TDescriptIon file;
        // The encoding has to be set before the merge, which judges by it which names can be
        // written.
        file.Code = c.code;
        const TMergeResult result = MergeDescriptions(file, wanted);
        EXPECT_EQ(DescriptIonBytes(file), c.bytes) << DescriptCodeName(c.code);
        EXPECT_EQ(result.Added, c.added) << DescriptCodeName(c.code);
        EXPECT_EQ(int(result.Unwritable.size()), c.unwritable) << DescriptCodeName(c.code);
        // What was written reads back as it was meant.
        EXPECT_EQ(ParseDescriptIon(c.bytes).Code, c.code);
    }
}

// ---------------------------------------------------------------------------------------
// What the catalog gives the files, and the files on disk

class CatalogDescriptionsTest : public ::testing::Test {
protected:
    void SetUp() override { BindSettings(nullptr); }
    // The name fills both text fields and the numbers stay zero. Nothing is created on disk, since
    // these tests turn on the names alone.
    static std::vector<TFolderFile> Files(std::initializer_list<const char*> names) {
        std::vector<TFolderFile> files;
        for (const char* n : names)
            files.push_back({n, n, 0, 0});
        return files;
    }
};

TEST_F(CatalogDescriptionsTest, DosNamesMatchWithoutExtensionAndLongNamesPreferTheirCase) {
    SetCatType(ctDos);
    SetByGroup(false);
    platform::TSortedLines dos(true);
    // Added as raw lines with the columns filled by hand: name, group from 9, description from 18.
    // README stands in two groups, and SETUP has only blanks where its description would be.
    for (const char* line : {"README   DOCS     Read me", "README   ZZZ      Later entry",
                             "SETUP             ", "NOTES             Notes"})
        dos.Add(line);
    // Both "readme.txt" and "README.DOC" come down to README and get the text of the DOCS line.
    // "setup.exe" finds an entry without a description and "other" finds none, so two results
    // remain of four files.
    const std::vector<TFileDescription> got = CatalogDescriptions(
        Files({"readme.txt", "README.DOC", "setup.exe", "other"}), dos, ctDos, false);
    // The first entry of a name in file-name order; an entry without a description gives none.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].FileName, "readme.txt");
    EXPECT_EQ(got[0].Description, "Read me");
    EXPECT_EQ(got[1].FileName, "README.DOC");
    EXPECT_EQ(got[1].Description, "Read me");

    SetCatType(ctLong);
    SetByGroup(true);
    platform::TSortedLines lng(true);
    // The two entries differ only in case. "ReadMe.txt" must get its own entry, although the other
    // one was added first.
    lng.Add(MakeLine("readme.txt", "", "Lower"));
    lng.Add(MakeLine("ReadMe.txt", "", "Mixed"));
    const std::vector<TFileDescription> inGroupOrder =
        CatalogDescriptions(Files({"ReadMe.txt", "README.TXT"}), lng, ctLong, true);
    ASSERT_EQ(inGroupOrder.size(), 2u);
    EXPECT_EQ(inGroupOrder[0].Description, "Mixed");
    // Only in another case: the entry first in file-name order.
    EXPECT_EQ(inGroupOrder[1].FileName, "README.TXT");
    EXPECT_EQ(inGroupOrder[1].Description, "Lower");
    // The display order is a shared setting that outlives the test, so it is switched back.
    SetByGroup(false);
}

class DescriptIonFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, so no file left by another can affect what it finds or
    // counts.
    void SetUp() override {
        char pattern[] = "/tmp/qiva-descript-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    // The last test takes write permission from the folder. Without it the files inside could not
    // be removed, so it is given back first.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(DescriptIonFileTest, WritesWholeAndReadsBackByteForByte) {
    const std::string path = dir_ + "/descript.ion";
    // The sample mixes a mark, a quoted name, an area and two kinds of line end, so a rewrite that
    // evened out any of them would be noticed.
    const std::string bytes = Bom + "\"a b\" one\x04x\r\nc two\n";
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), 0640);
    TDescriptIon file = ReadDescriptIon(path);
    MergeDescriptions(file, {{"new", "three"}});
    WriteDescriptIon(path, file);
    std::ifstream in(path, std::ios::binary);
    // The old bytes come back untouched. The added line ends in CR LF like the first line,
    // although the one just before it ends in LF.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes + "new three\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Replacing a file must not change who may read it: the mode set above has to survive,
    // whatever a newly created file would get.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only descript.ion itself may be in the folder, so a helper file used for the writing must
    // not be left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DescriptIonFileTest, WhatCannotBeReadOrWrittenIsAFileErrorAndTheOldFileStays) {
    EXPECT_THROW(ReadDescriptIon(dir_ + "/missing"), platform::EFOpenError);
    EXPECT_THROW(ReadDescriptIon(dir_), platform::EFOpenError);
    ::mkfifo((dir_ + "/fifo").c_str(), 0600);
    // Opening a FIFO for reading normally waits until someone writes to it. The refusal therefore
    // has to come without such a wait, or the test would hang here.
    EXPECT_THROW(ReadDescriptIon(dir_ + "/fifo"), platform::EFOpenError);
    // Root is not held back by permission bits, so under root the write would succeed and this
    // part is passed over.
    if (::geteuid() != 0) {
        const std::string path = dir_ + "/descript.ion";
        std::ofstream(path, std::ios::binary) << "a old\r\n";
        ::chmod(dir_.c_str(), 0500);
        ::chmod(path.c_str(), 0400);
        // The folder's mode stops files from being created or renamed in it, and the file's own
        // mode stops writing in place, so both ways of replacing it are closed.
        EXPECT_THROW(WriteDescriptIon(path, ParseDescriptIon("a new\r\n")), platform::EFileError);
        std::ifstream in(path, std::ios::binary);
        // The failed write must leave the former content complete, neither emptied nor half
        // replaced.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a old\r\n");
    }
}

} // namespace
