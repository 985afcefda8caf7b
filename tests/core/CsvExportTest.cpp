// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog as CSV: RFC 4180 quoting, UTF-8, the order shown.
#include "core/CsvExport.h"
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

struct RecordCase {
    std::vector<std::string> fields;
    std::string record;
};

// A comma, a quote or a line break calls for quotes, and a quote inside is doubled. Outer blanks
// do not, and CsvRecord keeps them.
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
    BindSettings(nullptr);
    // CatalogCsv is told neither kind nor order, so these shared settings must be in place before
    // the lines are made and written.
    SetCatType(ctLong);
    SetByGroup(true);
    platform::TSortedLines lines(true);
    // Group B is added before group A and expected after it. Windows-1252 bytes become UTF-8: E9
    // turns into C3 A9, and 80, the euro sign, into E2 82 AC.
    lines.Add(MakeLine("Z\xE9ro, one.txt", "B", "Caf\xE9 \x80 \"menu\""));
    lines.Add(MakeLine("  a.txt", "A", "  first  "));
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(CatalogCsv(lines), bom + "Name,Group,Description\r\n"
                                       "a.txt,A,first\r\n"
                                       "\"Z\xC3\xA9ro, one.txt\",B,\"Caf\xC3\xA9 \xE2\x82\xAC "
                                       "\"\"menu\"\"\"\r\n");
    SetByGroup(false);
    SetCatType(ctDos);
    platform::TSortedLines dos(true);
    // A raw line instead of one from MakeLine, so its lower-case name is put in capitals on the
    // way out.
    dos.Add("readme            Lower case from a hand-edited file");
    EXPECT_EQ(CatalogCsv(dos), bom + "Name,Group,Description\r\n"
                                     "README,,Lower case from a hand-edited file\r\n");
}

TEST(CsvExportTest, TheFileIsReplacedWholeAndAFailureIsAFileError) {
    // mkdtemp writes the name it chose into this array, so it cannot be a string constant.
    char pattern[] = "/tmp/qiva-csv-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    BindSettings(nullptr);
    SetCatType(ctDos);
    SetByGroup(false);
    platform::TSortedLines lines(true);
    lines.Add(MakeLine("A", "", "x"));
    const std::string path = dir + "/cat.csv";
    // 44 bytes against 33 new ones: writing over the start without cutting the file would leave an
    // old tail.
    std::ofstream(path) << "old content that is longer than the new one\n";
    WriteCatalogCsv(path, lines);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), CatalogCsv(lines));
    EXPECT_THROW(WriteCatalogCsv(dir + "/missing/cat.csv", lines), platform::EFileError);
    std::filesystem::remove_all(dir);
}

} // namespace
