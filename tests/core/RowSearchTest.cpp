// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowSearch.h"

#include "core/QivaGlob.h"
#include "tests/support/RowMatches.h"

#include <gtest/gtest.h>

#include <random>

namespace qiva {

using namespace platform;
using qiva_test::RowMatches;

namespace {

// The row-by-row loop of the find commands.
int FirstOneByOne(const TSortedLines& lines, int start, const TRowSearch& search) {
    // A negative start begins at row 0, and a start at or beyond Count() skips the loop and gives
    // -1.
    for (int i = std::max(start, 0); i < lines.Count(); ++i)
        if (RowMatches(lines.Get(i), search))
            return i;
    return -1;
}

std::vector<TRowSearch> AllSearches(const std::vector<std::string>& keys) {
    std::vector<TRowSearch> out;
    // Three fields, three tests and four settings of the two letter case flags make 36 searches
    // for each key. Bit 0 of up is UpField and bit 1 UpKey, so up 2 means false and true.
    for (auto field : {TFindField::fdName, TFindField::fdGroup, TFindField::fdText})
        for (auto test : {TFindTest::ftBegins, TFindTest::ftContains, TFindTest::ftNotBefore})
            for (int up = 0; up < 4; ++up)
                for (const std::string& key : keys)
                    out.push_back({field, test, bool(up & 1), bool(up & 2), key});
    return out;
}

std::string Describe(const TRowSearch& s) {
    return "field " + std::to_string(int(s.Field)) + ", test " + std::to_string(int(s.Test)) +
           ", up " + std::to_string(s.UpField) + std::to_string(s.UpKey) + ", key '" + s.Key + "'";
}

// The parameter is the catalog type and whether the list is ordered by group. Both are set after
// the settings are bound and before a test makes its first line, so a list is built and searched
// under the same pair.
class RowSearchTest : public ::testing::TestWithParam<std::tuple<std::uint8_t, bool>> {
protected:
    void SetUp() override {
        BindSettings(&settings_);
        SetCatType(std::get<0>(GetParam()));
        SetByGroup(std::get<1>(GetParam()));
    }
    void TearDown() override { BindSettings(nullptr); }
    TSettings settings_;
};

} // namespace

// Fields in every letter case, with tabs and high bytes, lines short of their columns,
// and keys that are empty, blank at either end, longer than a field, or of other case.
TEST_P(RowSearchTest, FindsTheRowTheRowByRowLoopFinds) {
    TSortedLines lines(true);
    const std::vector<std::string> descriptions = {
        "", "Read me first", "  lead", "ABC abc", "x\t y", "\xc9T\xc9",
        // Long enough to be searched sixteen places at a time.
        std::string(40, 'q') + "aBc" + std::string(30, ' ') + "x\t y lead " + "\xe9T",
        std::string(199, 'r') + "Re"};
    // Seven names, five groups and eight descriptions give 280 lines, so a key may meet its match
    // in one field, in several or in none.
    for (const char* name : {"readme", "README", "Read.me", "NOVA", "alpha", "\tTab", "\xe9t\xe9"})
        for (const char* group : {"", "DOCS", "docs", "Tools", "_"})
            for (const std::string& dsc : descriptions)
                lines.Add(MakeLine(name, group, dsc));
    // These lines go in raw, without MakeLine, so some end before the group or the description
    // begins.
    for (const char* odd : {"", "RE", "docs", "NOVA     DOCS", "readme   x", "A\tB"})
        lines.Add(odd);
    const std::vector<std::string> keys = {
        "",    "r",  "README", "read", "Re", " lead", "lead ", "b",     "ABC",
        "abc", "\t", "M",      "zz",   "_",  "D",     "\xe9t", "x\t y", std::string(60, 'R')};
    const int n = lines.Count();
    for (const TRowSearch& search : AllSearches(keys)) {
        // Starts cover the place before the first row, both ends, the middle and two places past
        // the last row, where -1 is expected.
        for (int start : {-1, 0, 1, n / 3, n / 2, n - 1, n, n + 4}) {
            ASSERT_EQ(FindRow(lines, start, search), FirstOneByOne(lines, start, search))
                << Describe(search) << ", from " << start;
        }
    }
}

// Enough rows that the search is spread over the cores: the first match wins wherever it
// lies, also when later parts of the list match too.
TEST_P(RowSearchTest, FindsTheFirstMatchInALargeList) {
    std::mt19937 random(5);
    TSortedLines lines(true);
    std::vector<std::string> all;
    for (int i = 0; i < 120000; ++i)
        all.push_back(MakeLine("f" + std::to_string(random() % 1000000),
                               "G" + std::to_string(i % 9), "text " + std::to_string(random())));
    lines.AddBulk(all);
    const int n = lines.Count();
    for (int at : {0, 1, n / 7, n / 2, n - 2, n - 1}) {
        const std::string row = lines.Get(at);
        const std::string name = LineFnm(row);
        const std::string dsc = LineDsc(row);
        // Two searches take their key from row at itself, though an earlier row may match first.
        // The last key stands in no line, so the whole list is gone through for -1.
        for (const TRowSearch& search :
             {TRowSearch{TFindField::fdName, TFindTest::ftBegins, true, true, name},
              TRowSearch{TFindField::fdText, TFindTest::ftContains, false, false, dsc},
              TRowSearch{TFindField::fdText, TFindTest::ftContains, true, true, "TEXT"},
              TRowSearch{TFindField::fdName, TFindTest::ftNotBefore, false, false, name},
              TRowSearch{TFindField::fdText, TFindTest::ftContains, true, true, "no such"}}) {
            // Starting at the row itself must still take it into account, while at + 1 must pass
            // it by; for the last row at + 1 equals n.
            for (int start : {0, at, at + 1, n / 2})
                ASSERT_EQ(FindRow(lines, start, search), FirstOneByOne(lines, start, search))
                    << Describe(search) << ", from " << start;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndOrders, RowSearchTest,
                         ::testing::Combine(::testing::Values(ctDos, ctLong),
                                            ::testing::Values(false, true)),
                         [](const auto& test) {
                             // The std::string is needed for the +, as two plain character
                             // pointers cannot be added.
                             return std::string(std::get<0>(test.param) == ctDos ? "Dos" : "Long") +
                                    (std::get<1>(test.param) ? "_ByGroup" : "_ByName");
                         });

} // namespace qiva
