// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog as CSV: RFC 4180 quoting, UTF-8, the order shown.
#include "core/CsvExport.h"
#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "platform/base/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace qiva;

namespace {

// The file WriteCatalogCsv writes for the lines; replaced, when given, takes its count.
std::string Csv(const platform::TSortedLines& lines, int* replaced = nullptr) {
    // mkdtemp writes the folder's final name over the X characters, so the pattern must be a
    // writable array. Each call gets a folder of its own.
    char pattern[] = "/tmp/qiva-csv-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const int n = WriteCatalogCsv(dir + "/cat.csv", lines);
    if (replaced)
        *replaced = n;
    // Read as binary, so that the mark and the CR LF ends are compared exactly as they were
    // written. The bytes are copied out before the folder is removed.
    std::ifstream in(dir + "/cat.csv", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
    return bytes;
}

struct RecordCase {
    std::vector<std::string> fields;
    // The expected bytes include the CR LF that ends a record.
    std::string record;
};

// A comma, a quote or a line break calls for quotes around the field, and a quote inside is
// doubled: say "hi" becomes "say ""hi""". Outer blanks alone call for none, and CsvRecord leaves
// them in place.
TEST(CsvExportTest, QuotesOnlyWhatMustBeQuoted) {
    const RecordCase cases[] = {
        {{"README", "", "Read me"}, "README,,Read me\r\n"},
        {{"a,b", "G", "x"}, "\"a,b\",G,x\r\n"},
        {{"say \"hi\"", "", ""}, "\"say \"\"hi\"\"\",,\r\n"},
        {{"two\r\nlines"}, "\"two\r\nlines\"\r\n"},
        {{" blanks kept inside a field "}, " blanks kept inside a field \r\n"},
    };
    for (const RecordCase& c : cases)
        EXPECT_EQ(CsvRecord(c.fields), c.record);
}

TEST(CsvExportTest, WritesTheEntriesInTheOrderShownInUtf8WithoutOuterBlanks) {
    // The writer is handed only the lines, so the catalog's kind and order come from shared
    // settings. They are set before the lines are made, and set again for the DOS catalog further
    // down.
    BindSettings(nullptr);
    SetCatType(ctLong);
    SetByGroup(true);
    platform::TSortedLines lines(true);
    // Added first but expected last: by group, A comes before B. The name is quoted for its comma,
    // and byte 80, the euro sign in Windows-1252, becomes the three bytes E2 82 AC.
    lines.Add(MakeLine("Z\xE9ro, one.txt", "B", "Caf\xE9 \x80 \"menu\""));
    lines.Add(MakeLine("  a.txt", "A", "  first  "));
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(Csv(lines), bom + "Name,Group,Description\r\n"
                                "a.txt,A,first\r\n"
                                "\"Z\xC3\xA9ro, one.txt\",B,\"Caf\xC3\xA9 \xE2\x82\xAC "
                                "\"\"menu\"\"\"\r\n");
    SetByGroup(false);
    SetCatType(ctDos);
    platform::TSortedLines dos(true);
    // A DOS line goes by columns: name from 0, group from 9, description from 18. Here the group's
    // columns are blank, so its field is empty. The name comes out in capitals, the description as
    // it stands.
    dos.Add("readme            Lower case from a hand-edited file");
    EXPECT_EQ(Csv(dos), bom + "Name,Group,Description\r\n"
                              "README,,Lower case from a hand-edited file\r\n");
}

struct ShownCase {
    std::string win1252;
    std::string utf8;
    int replaced;
};

// A C0 control turns into the picture at U+2400 plus its code, so 07 gives U+2407. The bytes
// Windows-1252 leaves undefined have no picture and become U+FFFD.
TEST(CsvExportTest, WhatSpreadsheetsRefuseIsShownInItsPlaceAndCounted) {
    const ShownCase cases[] = {
        {"a\tb", "a\tb", 0},                                 // a tab stays
        {"\x01\x07\x1B\x1F", "\u2401\u2407\u241B\u241F", 4}, // C0 controls: their pictures
        {"\x7F", "\u2421", 1},                               // DEL
        {"\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 5}, // undefined bytes
        {"\x80\x9F\xA0\xE9\xFF", "\u20AC\u0178\u00A0\u00E9\u00FF", 0}, // the rest as they are
        {"", "", 0},
    };
    for (const ShownCase& c : cases) {
        // Starting at 100 shows that CsvText adds to the caller's count and does not reset it: the
        // row with four controls must end at 104.
        int replaced = 100;
        EXPECT_EQ(CsvText(c.win1252, replaced), c.utf8) << c.win1252;
        EXPECT_EQ(replaced, 100 + c.replaced) << c.win1252;
    }
    // Of every byte, none comes out as a control character other than tab, nor as anything
    // but well-formed UTF-8.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    int replaced = 0;
    const std::string shown = CsvText(all, replaced);
    // The codes 1 to 31 without the tab make 30, DEL makes 31, and the five undefined bytes bring
    // it to 36.
    EXPECT_EQ(replaced, 31 - 1 + 1 + 5);
    // NextUtf8CodePoint moves i forward itself, so the loop has no step of its own. A negative
    // result stands for malformed text.
    for (std::size_t i = 0; i < shown.size();) {
        const long code = NextUtf8CodePoint(shown, i);
        EXPECT_GE(code, 0);
        EXPECT_FALSE((code < 32 && code != '\t') || (code >= 0x7F && code <= 0x9F)) << code;
    }

    BindSettings(nullptr);
    SetCatType(ctLong);
    SetByGroup(false);
    platform::TSortedLines lines(true);
    // Four characters need replacing, spread over name, group and description, so the count
    // returned has to be the sum over the fields.
    lines.Add(MakeLine("bell\x07.txt", "G\x81", "ring\x07 \x7F"));
    int counted = -1;
    EXPECT_EQ(Csv(lines, &counted), "\xEF\xBB\xBFName,Group,Description\r\n"
                                    "bell\u2407.txt,G\uFFFD,ring\u2407 \u2421\r\n");
    EXPECT_EQ(counted, 4);
}

TEST(CsvExportTest, TheFileIsReplacedWholeAndAFailureIsAFileError) {
    char pattern[] = "/tmp/qiva-csv-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    BindSettings(nullptr);
    SetCatType(ctDos);
    SetByGroup(false);
    platform::TSortedLines lines(true);
    lines.Add(MakeLine("A", "", "x"));
    const std::string path = dir + "/cat.csv";
    // The old content is the longer one, so writing over it without cutting the file would leave
    // its tail behind. The temporary stream closes at the end of the statement, before the export
    // starts.
    std::ofstream(path) << "old content that is longer than the new one\n";
    WriteCatalogCsv(path, lines);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "\xEF\xBB\xBFName,Group,Description\r\nA,,x\r\n");
    EXPECT_THROW(WriteCatalogCsv(dir + "/missing/cat.csv", lines), platform::EFileError);
    std::filesystem::remove_all(dir);
}

} // namespace
