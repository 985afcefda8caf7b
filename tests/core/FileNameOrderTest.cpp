// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"

#include <gtest/gtest.h>

#include <random>

namespace qiva {

using namespace platform;

namespace {

// What a save in group order must write: the lines collected one by one in a sorted list.
std::vector<std::string> Reference(const TSortedLines& list) {
    TStringList fnm;
    for (int i = 0; i < list.Count(); ++i)
        fnm.Add(GrpToFnmOrder(list[i]));
    return fnm.ToVector();
}

std::vector<std::string> Streamed(const TSortedLines& list) {
    std::vector<std::string> out;
    ForEachInFileNameOrder(list, [&out](std::string_view line) { out.emplace_back(line); });
    return out;
}

class FileNameOrderTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override {
        BindSettings(&settings_);
        SetCatType(GetParam());
        SetByGroup(true);
    }
    void TearDown() override { BindSettings(nullptr); }

    TSettings settings_;
};

TEST_P(FileNameOrderTest, GivesWhatCollectingInASortedListGives) {
    std::mt19937 random(GetParam() * 7 + 1);
    const std::vector<std::string> names = {"readme", "README", "setup", "Setup.exe", "a",
                                            "zz",     "notes",  "NOTES", "b_file",    "[x]"};
    const std::vector<std::string> groups = {"", "DOCS", "docs", "TOOLS", "tools", "x", "_"};
    const std::vector<std::string> descriptions = {"",
                                                   "Read me",
                                                   "READ ME",
                                                   "read me first",
                                                   std::string(230, 'd'),
                                                   std::string(200, 'd') + "tail",
                                                   "\xe9t\xe9"};
    for (int round = 0; round < 20; ++round) {
        TSortedLines list(true);
        const int count = int(random() % 300);
        for (int i = 0; i < count; ++i)
            list.Add(MakeLine(names[random() % names.size()], groups[random() % groups.size()],
                              descriptions[random() % descriptions.size()]));
        SCOPED_TRACE(round);
        EXPECT_EQ(Streamed(list), Reference(list));
    }
}

TEST_P(FileNameOrderTest, LinesShortOfTheirColumnsAreTakenAsTheyStand) {
    TSortedLines list(true);
    for (const char* line : {"DOCS     README", "X", "", "TOOLS    SETUP    Installer", "docs"})
        list.Add(line);
    EXPECT_EQ(Streamed(list), Reference(list));
}

TEST_P(FileNameOrderTest, LinesWhoseSeparatorsAreNotBlanksAreTakenAsTheyStand) {
    // Such a line sorts in group order by the byte its conversion drops.
    for (const std::size_t separator :
         {std::size_t(Layout.FnmPosByGrp) - 2, std::size_t(Layout.DscPosByGrp) - 2}) {
        SCOPED_TRACE(separator);
        TSortedLines list(true);
        list.Add(MakeLine("", "", "a"));
        list.Add(MakeLine("", "", "aa"));
        std::string odd = MakeLine("", "", "<<<");
        odd[separator] = '<';
        list.Add(odd);
        EXPECT_EQ(Streamed(list), Reference(list));
    }
}

TEST_P(FileNameOrderTest, AnEmptyListGivesNothing) {
    EXPECT_TRUE(Streamed(TSortedLines(true)).empty());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FileNameOrderTest, ::testing::Values(ctDos, ctLong));

} // namespace
} // namespace qiva
