// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderCompare.h"

#include "core/FileNames.h"
#include "core/QivaGlob.h"
#include "text/QivaStr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace qiva {

namespace {

// Compares a small catalog with a real temporary folder. The parameter tells whether the catalog
// lines stand in group order; the expected findings are the same either way, so each test states
// them once.
class FolderCompareTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        BindSettings(&settings_);
        // mkdtemp writes the folder's final name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qiva-compare-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        // The names are chosen to collide or nearly so: notes.txt and notes.doc share the DOS name
        // NOTES, Readme.TXT has mixed case, and .profile has a dot that starts no extension.
        for (const char* name :
             {"Readme.TXT", "notes.txt", "notes.doc", "setup.exe", ".profile", "New File.txt"})
            std::ofstream(dir_ + "/" + name) << "x";
        // Neither the subfolder nor the file in it may show up in the findings; the count of six
        // in the empty catalog test depends on that.
        std::filesystem::create_directory(dir_ + "/sub");
        std::ofstream(dir_ + "/sub/inside.txt") << "x";
    }
    void TearDown() override {
        BindSettings(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // The names missing (with the case-only spelling after a colon) and the files unlisted.
    std::pair<std::vector<std::string>, std::vector<std::string>>
    Compare(std::uint8_t kind, const std::vector<std::pair<std::string, std::string>>& entries) {
        // The kind is set before any line is made, because the column widths of a line follow from
        // it.
        SetCatType(kind);
        // Lines are first made with the name in front, whatever the parameter, and turned round
        // below with FnmToGrpOrder when group order is wanted.
        SetByGroup(false);
        std::vector<std::string> made;
        for (const auto& [name, group] : entries)
            made.push_back(MakeLine(name, group, "d"));
        // Must match the order of the lines added below, since LineFnm finds the name by the
        // current order.
        SetByGroup(GetParam());
        platform::TSortedLines lines(true);
        for (const std::string& line : made)
            lines.Add(GetParam() ? FnmToGrpOrder(line) : line);
        // Kept in a variable because Unlisted holds positions in this very vector.
        const std::vector<TFolderFile> files = ListFolderFiles(dir_);
        const TFolderComparison result = CompareWithFolder(lines, files, kind);
        std::vector<std::string> missing, unlisted;
        for (const TMissingEntry& m : result.Missing) {
            // Row is a position in the sorted list, not in entries, so the name is read back from
            // the line, without the blanks that pad its column.
            const std::string name = StrTrimTrail(LineFnm(lines.Get(m.Row)));
            missing.push_back(m.CaseOnly.empty() ? name : name + ":" + m.CaseOnly);
        }
        for (const std::size_t i : result.Unlisted)
            unlisted.push_back(files[i].Name);
        // Rows come in a different sequence in group order than in file-name order; sorting the
        // names makes one expectation fit both. The sort goes by bytes, so capitals come before
        // small letters.
        std::sort(missing.begin(), missing.end());
        std::sort(unlisted.begin(), unlisted.end());
        return {missing, unlisted};
    }

    TSettings settings_;
    std::string dir_;
};

} // namespace

// Long names by the file system's spelling: a case-only difference is told with the entry,
// and its file is not unlisted; entries sharing a name share its file.
TEST_P(FolderCompareTest, LongNamesGoByTheFileSystemsSpelling) {
    // Both notes.txt entries are satisfied by the one file, while notes.doc stays unlisted because
    // long names keep their extension.
    const auto [missing, unlisted] = Compare(ctLong, {{"readme.txt", ""},
                                                      {"notes.txt", ""},
                                                      {"notes.txt", "DOCS"},
                                                      {"gone.doc", "DOCS"},
                                                      {"SETUP.EXE", ""}});
    EXPECT_EQ(missing, (std::vector<std::string>{"SETUP.EXE:setup.exe", "gone.doc",
                                                 "readme.txt:Readme.TXT"}));
    EXPECT_EQ(unlisted, (std::vector<std::string>{".profile", "New File.txt", "notes.doc"}));
}

// DOS names as stored: the capitals against the file's name without its extension, so
// both notes files have the entry NOTES.
TEST_P(FolderCompareTest, DosNamesGoByTheNameAsStored) {
    // Readme.TXT is stored as README and setup.exe as SETUP, so both match exactly and no
    // case-only spelling is told. Unlisted files are still given by their real names, not their
    // stored ones.
    const auto [missing, unlisted] =
        Compare(ctDos, {{"README", ""}, {"NOTES", "DOCS"}, {"GONE", ""}, {"SETUP", ""}});
    EXPECT_EQ(missing, std::vector<std::string>{"GONE"});
    EXPECT_EQ(unlisted, (std::vector<std::string>{".profile", "New File.txt"}));
}

TEST_P(FolderCompareTest, AnEmptyCatalogListsEveryFile) {
    const auto [missing, unlisted] = Compare(ctLong, {});
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(unlisted.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, FolderCompareTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "GroupOrder" : "FileOrder"; });

// Many entries, so the rows are looked up in stretches on the cores: the same findings, in
// the same order, as one loop over the rows gives.
class FolderCompareManyTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override { BindSettings(&settings_); }
    void TearDown() override { BindSettings(nullptr); }
    TSettings settings_;
};

// Builds the files in memory, so no folder is needed, then checks CompareWithFolder against a
// plain loop written out below.
TEST_P(FolderCompareManyTest, TheCoresFindWhatOneLoopFinds) {
    const std::uint8_t kind = GetParam();
    SetCatType(kind);
    SetByGroup(false);
    const bool dos = kind == ctDos;
    std::vector<TFolderFile> files;
    platform::TSortedLines lines(true);
    for (int i = 0; i < 40000; ++i) {
        // Numbers repeat every 4000 rows but the letter's case every 3, so later rows can differ
        // from their file in case alone: row 2 makes the file f2.txt, and row 4002 asks for
        // F2.txt.
        const std::string stem = (i % 3 ? "f" : "F") + std::to_string(i % 4000);
        if (i < 4000)
            files.push_back({stem + ".txt", "/x/" + stem + ".txt", 1, 0});
        // Exact names, names in other letter case, and names no file has.
        std::string name = dos ? StrUp(stem) : stem + ".txt";
        // With long names this gives another case-only difference, F1.TXT for f1.txt. DOS names
        // are all capitals, so there the row gets a name no file has.
        if (i % 5 == 1)
            name = dos ? "GONE" + std::to_string(i) : StrUp(name);
        else if (i % 7 == 2)
            name = "gone" + std::to_string(i) + ".doc";
        lines.Add(MakeLine(name, "", "d"));
    }
    // Sorted before the comparison because Unlisted holds positions in files and the loop below
    // counts in the same order.
    std::sort(files.begin(), files.end(),
              [](const TFolderFile& a, const TFolderFile& b) { return a.Name < b.Name; });
    const TFolderComparison got = CompareWithFolder(lines, files, kind);

    // One loop over the rows; of the files in other letter case, the first is told.
    TFolderComparison want;
    // Stored name to whether a row has it exactly. Files with the same stored name share one mark.
    std::map<std::string, bool> named;
    // Upper-cased name to the position of its first file; emplace leaves an existing entry alone,
    // so later files do not replace it.
    std::map<std::string, std::size_t> firstFolded;
    std::vector<std::string> names;
    for (const TFolderFile& file : files) {
        names.push_back(CatalogNameOfUtf8(file.Name, kind).Text);
        named.emplace(names.back(), false);
        firstFolded.emplace(StrUp(names.back()), names.size() - 1);
    }
    // Marks the files told as the other spelling of some row; these are not unlisted although no
    // row names them exactly.
    std::vector<char> paired(files.size());
    for (int row = 0; row < lines.Count(); ++row) {
        const std::string name = StrTrimTrail(LineFnm(lines.Get(row)));
        // An exact match settles the row before letter case is considered, so a case-only spelling
        // is told just for rows without a file of their own.
        if (const auto at = named.find(name); at != named.end()) {
            at->second = true;
            continue;
        }
        TMissingEntry missing{row, {}};
        if (!dos)
            if (const auto at = firstFolded.find(StrUp(name)); at != firstFolded.end()) {
                missing.CaseOnly = names[at->second];
                paired[at->second] = 1;
            }
        want.Missing.push_back(missing);
    }
    // A file is unlisted when no row had its name exactly and none was paired with it. Every name
    // was put in named above, so the lookup by [] adds nothing.
    for (std::size_t f = 0; f < names.size(); ++f)
        if (!paired[f] && !named[names[f]])
            want.Unlisted.push_back(f);
    // Guards the test data: were few entries missing, the comparison below would prove little. For
    // DOS names the i % 5 == 1 rows give 8000 and the i % 7 == 2 rows some 4570 more.
    ASSERT_GT(want.Missing.size(), 10000u);
    // Stops the test on unequal sizes, so the loop cannot index past the end of got.Missing.
    ASSERT_EQ(got.Missing.size(), want.Missing.size());
    for (std::size_t i = 0; i < want.Missing.size(); ++i) {
        ASSERT_EQ(got.Missing[i].Row, want.Missing[i].Row) << i;
        ASSERT_EQ(got.Missing[i].CaseOnly, want.Missing[i].CaseOnly) << i;
    }
    EXPECT_EQ(got.Unlisted, want.Unlisted);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FolderCompareManyTest, ::testing::Values(ctDos, ctLong),
                         [](const auto& test) { return test.param == ctDos ? "Dos" : "Long"; });

} // namespace qiva
