// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderCompare.h"

#include "core/QivaGlob.h"
#include "text/QivaStr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qiva {

namespace {

class FolderCompareTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        BindSettings(&settings_);
        char pattern[] = "/tmp/qiva-compare-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        for (const char* name :
             {"Readme.TXT", "notes.txt", "notes.doc", "setup.exe", ".profile", "New File.txt"})
            std::ofstream(dir_ + "/" + name) << "x";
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
        SetCatType(kind);
        SetByGroup(false);
        std::vector<std::string> made;
        for (const auto& [name, group] : entries)
            made.push_back(MakeLine(name, group, "d"));
        SetByGroup(GetParam());
        platform::TSortedLines lines(true);
        for (const std::string& line : made)
            lines.Add(GetParam() ? FnmToGrpOrder(line) : line);
        const std::vector<TFolderFile> files = ListFolderFiles(dir_);
        const TFolderComparison result = CompareWithFolder(lines, files, kind);
        std::vector<std::string> missing, unlisted;
        for (const TMissingEntry& m : result.Missing) {
            const std::string name = StrTrimTrail(LineFnm(lines.Get(m.Row)));
            missing.push_back(m.CaseOnly.empty() ? name : name + ":" + m.CaseOnly);
        }
        for (const std::size_t i : result.Unlisted)
            unlisted.push_back(files[i].Name);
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

} // namespace qiva
