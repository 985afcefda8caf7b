// SPDX-License-Identifier: GPL-3.0-or-later
// descript.ion read, merged and written: quoted names, Ctrl+D areas, CR LF and LF, a BOM.
#include "core/DescriptIon.h"
#include "core/QivaGlob.h"
#include "platform/base/FileErrors.h"

#include "tests/support/CaseNames.h"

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

struct Entry {
    std::string name;
    std::string dsc;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const TDescriptIon& file) {
    std::vector<Entry> out;
    for (const TDescriptLine& line : file.Lines)
        if (line.IsEntry)
            out.push_back({line.Name, std::string(line.Description())});
    return out;
}

struct ParseCase {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsEachDescribedFileAndGivesTheSameBytesBack) {
    const ParseCase& c = GetParam();
    const TDescriptIon file = ParseDescriptIon(c.bytes);
    EXPECT_EQ(Entries(file), c.entries);
    EXPECT_EQ(DescriptIonBytes(file), c.bytes);
}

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
        ParseCase{"a tab separates too", "a.txt\tTabbed\r\n", {{"a.txt", "Tabbed"}}},
        ParseCase{"a name alone", "lonely\r\n", {{"lonely", ""}}},
        ParseCase{"an unclosed quote is no entry", "\"broken name\r\n", {}},
        ParseCase{"text glued to a closing quote is no entry", "\"a b\"c d\r\n", {}},
        ParseCase{"a line that starts with a blank names no file", " a.txt x\r\n\t\r\n", {}},
        ParseCase{"empty lines are kept", "\r\na 1\r\n\r\n", {{"a", "1"}}},
        ParseCase{"a NUL is an ordinary byte",
                  std::string("a\0b d\r\n", 7),
                  {{std::string("a\0b", 3), "d"}}},
        ParseCase{"a BOM", Bom + "caf\xC3\xA9.txt Menu\r\n", {{"caf\xC3\xA9.txt", "Menu"}}},
        ParseCase{"nothing", "", {}}),
    testkit::CaseNameOf(&ParseCase::what));

TEST(DescriptIonTest, TheFirstLineEndIsTheOneForNewLinesAndTheBomIsNoted) {
    EXPECT_EQ(ParseDescriptIon("a 1\nb 2\r\n").Eol, "\n");
    EXPECT_EQ(ParseDescriptIon("a 1").Eol, "\r\n");
    EXPECT_TRUE(ParseDescriptIon(Bom + "a 1\r\n").Utf8);
    EXPECT_FALSE(ParseDescriptIon("a 1\r\n").Utf8);
}

TEST(DescriptIonTest, ImportTakesNamesAsTheKindStoresThemAndFlagsWhatDoesNotFit) {
    const std::string file = "readme.txt Read me\r\n"
                             "\"annual report.doc\" Board copy\r\n"
                             "setupprogram.exe " +
                             std::string(201, 'x') + "\r\n";
    const std::vector<TFilePick> dos = DescriptIonPicks(ParseDescriptIon(file), ctDos);
    ASSERT_EQ(dos.size(), 3u);
    EXPECT_EQ(dos[0].Name, (TCheckedText{"README", 0}));
    EXPECT_EQ(dos[0].Dsc, (TCheckedText{"Read me", 0}));
    EXPECT_EQ(dos[1].Source, "annual report.doc");
    EXPECT_EQ(dos[1].Name, (TCheckedText{"ANNUAL REPORT", nfTooLong}));
    EXPECT_EQ(dos[2].Name.Flags, unsigned(nfTooLong));
    EXPECT_EQ(dos[2].Dsc.Flags, unsigned(nfTooLong));
    EXPECT_EQ(dos[2].Dsc.Text.size(), 201u);

    const std::vector<TFilePick> lng = DescriptIonPicks(ParseDescriptIon(file), ctLong);
    EXPECT_EQ(lng[1].Name, (TCheckedText{"annual report.doc", 0}));
}

TEST(DescriptIonTest, ImportReadsWindows1252OrUtf8AfterABom) {
    const std::vector<TFilePick> ansi =
        DescriptIonPicks(ParseDescriptIon("caf\xE9.txt Men\xFC \x80\r\n"), ctLong);
    ASSERT_EQ(ansi.size(), 1u);
    EXPECT_EQ(ansi[0].Source, "caf\xC3\xA9.txt");
    EXPECT_EQ(ansi[0].Name, (TCheckedText{"caf\xE9.txt", 0}));
    EXPECT_EQ(ansi[0].Dsc, (TCheckedText{"Men\xFC \x80", 0}));

    const std::vector<TFilePick> utf8 =
        DescriptIonPicks(ParseDescriptIon(Bom + "caf\xC3\xA9.txt Men\xC3\xBC \xE2\x82\xAC\r\n"
                                                "\xE6\x97\xA5.txt \xE6\x97\xA5 day\r\n"),
                         ctLong);
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[0].Name, (TCheckedText{"caf\xE9.txt", 0}));
    EXPECT_EQ(utf8[0].Dsc, (TCheckedText{"Men\xFC \x80", 0}));
    EXPECT_EQ(utf8[1].Name, (TCheckedText{"?.txt", nfNotInCodePage}));
    EXPECT_EQ(utf8[1].Dsc, (TCheckedText{"? day", nfNotInCodePage}));
}

// ---------------------------------------------------------------------------------------
// Merging the catalog's descriptions into a file

struct MergeCase {
    const char* what;
    std::string before;
    std::vector<TFileDescription> wanted;
    std::string after;
    int added, changed, unchanged, unwritable;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, KeepsOtherLinesAndAreasAndChangesOnlyWhatItMust) {
    const MergeCase& c = GetParam();
    TDescriptIon file = ParseDescriptIon(c.before);
    const TMergeResult result = MergeDescriptions(file, c.wanted);
    EXPECT_EQ(DescriptIonBytes(file), c.after);
    EXPECT_EQ(result.Added, c.added);
    EXPECT_EQ(result.Changed, c.changed);
    EXPECT_EQ(result.Unchanged, c.unchanged);
    EXPECT_EQ(int(result.Unwritable.size()), c.unwritable);
}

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
        MergeCase{"a line differing only in case is the file's, spelt as it was",
                  "README.TXT Old\r\n",
                  {{"readme.txt", "New"}},
                  "README.TXT New\r\n",
                  0,
                  1,
                  0,
                  0},
        MergeCase{"the exact line first; the other case takes the case-different line",
                  "readme.txt one\r\nREADME.TXT two\r\n",
                  {{"README.TXT", "Upper"}, {"Readme.txt", "Mixed"}},
                  "readme.txt Mixed\r\nREADME.TXT Upper\r\n",
                  0,
                  2,
                  0,
                  0},
        MergeCase{"a second case-different file gets a line of its own",
                  "readme.txt one\r\n",
                  {{"README.TXT", "Up"}, {"Readme.txt", "Mid"}},
                  "readme.txt Up\r\nReadme.txt Mid\r\n",
                  1,
                  1,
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
                  1}),
    testkit::CaseNameOf(&MergeCase::what));

// ---------------------------------------------------------------------------------------
// What the catalog gives the files, and the files on disk

class CatalogDescriptionsTest : public ::testing::Test {
protected:
    void SetUp() override { BindSettings(nullptr); }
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
    for (const char* line : {"README   DOCS     Read me", "README   ZZZ      Later entry",
                             "SETUP             ", "NOTES             Notes"})
        dos.Add(line);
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
    lng.Add(MakeLine("readme.txt", "", "Lower"));
    lng.Add(MakeLine("ReadMe.txt", "", "Mixed"));
    const std::vector<TFileDescription> inGroupOrder =
        CatalogDescriptions(Files({"ReadMe.txt", "README.TXT"}), lng, ctLong, true);
    ASSERT_EQ(inGroupOrder.size(), 2u);
    EXPECT_EQ(inGroupOrder[0].Description, "Mixed");
    // Only in another case: the entry first in file-name order.
    EXPECT_EQ(inGroupOrder[1].FileName, "README.TXT");
    EXPECT_EQ(inGroupOrder[1].Description, "Lower");
    SetByGroup(false);
}

class DescriptIonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-descript-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(DescriptIonFileTest, WritesWholeAndReadsBackByteForByte) {
    const std::string path = dir_ + "/descript.ion";
    const std::string bytes = Bom + "\"a b\" one\x04x\r\nc two\n";
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), 0640);
    TDescriptIon file = ReadDescriptIon(path);
    MergeDescriptions(file, {{"new", "three"}});
    WriteDescriptIon(path, file);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes + "new three\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DescriptIonFileTest, WhatCannotBeReadOrWrittenIsAFileErrorAndTheOldFileStays) {
    EXPECT_THROW(ReadDescriptIon(dir_ + "/missing"), platform::EFOpenError);
    EXPECT_THROW(ReadDescriptIon(dir_), platform::EFOpenError);
    ::mkfifo((dir_ + "/fifo").c_str(), 0600);
    EXPECT_THROW(ReadDescriptIon(dir_ + "/fifo"), platform::EFOpenError);
    if (::geteuid() != 0) {
        const std::string path = dir_ + "/descript.ion";
        std::ofstream(path, std::ios::binary) << "a old\r\n";
        ::chmod(dir_.c_str(), 0500);
        ::chmod(path.c_str(), 0400);
        EXPECT_THROW(WriteDescriptIon(path, ParseDescriptIon("a new\r\n")), platform::EFileError);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a old\r\n");
    }
}

} // namespace
