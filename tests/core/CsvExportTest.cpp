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

const std::string Bom = "\xEF\xBB\xBF";
const std::string Heading = "Name,Group,Description\r\n";

class CsvExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-csv-XXXXXX";
        dir = ::mkdtemp(pattern);
        BindSettings(nullptr);
        SetCatType(ctLong);
        SetByGroup(false);
    }
    void TearDown() override {
        SetCatType(ctDos);
        SetByGroup(false);
        std::filesystem::remove_all(dir);
    }
    std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file written for the lines.
    std::string Csv(const platform::TSortedLines& lines) {
        const std::string path = dir + "/cat.csv";
        WriteCatalogCsv(path, lines);
        return Slurp(path);
    }

    std::string dir;
};

struct RecordCase {
    std::string fnm, grp, dsc;
    std::string record;
};

TEST_F(CsvExportTest, QuotesOnlyWhatMustBeQuoted) {
    const RecordCase cases[] = {
        {"README", "", "Read me", "README,,Read me\r\n"},
        {"a,b", "G", "x", "\"a,b\",G,x\r\n"},
        {"say \"hi\"", "", "", "\"say \"\"hi\"\"\",,\r\n"},
        {"x", "", "two\r\nlines", "x,,\"two\r\nlines\"\r\n"},
        {"x", "", "lone\rreturn", "x,,\"lone\rreturn\"\r\n"},
        {"x", "", "blanks  kept inside", "x,,blanks  kept inside\r\n"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.record);
        platform::TSortedLines lines(true);
        lines.Add(MakeLine(c.fnm, c.grp, c.dsc));
        EXPECT_EQ(Csv(lines), Bom + Heading + c.record);
    }
}

TEST_F(CsvExportTest, WritesTheEntriesInTheOrderShownInUtf8WithoutOuterBlanks) {
    SetByGroup(true);
    platform::TSortedLines lines(true);
    lines.Add(MakeLine("Z\xE9ro, one.txt", "B", "Caf\xE9 \x80 \"menu\""));
    lines.Add(MakeLine("  a.txt", "A", "  first  "));
    EXPECT_EQ(Csv(lines), Bom + Heading +
                              "a.txt,A,first\r\n"
                              "\"Z\xC3\xA9ro, one.txt\",B,\"Caf\xC3\xA9 \xE2\x82\xAC "
                              "\"\"menu\"\"\"\r\n");
    SetByGroup(false);
    SetCatType(ctDos);
    platform::TSortedLines dos(true);
    dos.Add("readme            Lower case from a hand-edited file");
    EXPECT_EQ(Csv(dos), Bom + Heading + "README,,Lower case from a hand-edited file\r\n");
}

TEST_F(CsvExportTest, TheFileIsReplacedWholeAndAFailureIsAFileError) {
    SetCatType(ctDos);
    platform::TSortedLines lines(true);
    lines.Add(MakeLine("A", "", "x"));
    const std::string path = dir + "/cat.csv";
    std::ofstream(path) << "old content that is longer than the new one\n";
    WriteCatalogCsv(path, lines);
    EXPECT_EQ(Slurp(path), Bom + Heading + "A,,x\r\n");
    EXPECT_THROW(WriteCatalogCsv(dir + "/missing/cat.csv", lines), platform::EFileError);
}

} // namespace
