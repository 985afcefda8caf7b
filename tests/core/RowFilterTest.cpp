// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowFilter.h"
#include "tests/support/RowMatches.h"

#include "core/QivaGlob.h"
#include "platform/base/Parallel.h"
#include "text/QivaStr.h"

#include <gtest/gtest.h>

#include <random>

namespace qiva {

using namespace platform;

namespace {

using enum TGroupPick;
using qiva_test::EntryMatches;
using qiva_test::RowMatches;

// Holds the row filter to the answers of EntryMatches, a plain test of one line at a time. Small
// tables of entries go through Lines into a sorted list, and Check runs each case's key over it by
// way of Shown; larger lists of pseudo-random lines put FilterRows, NarrowRows and FindRowAmong to
// the same test. The fixtures bind their settings before a test picks the catalog type and order.
// A table of key pairs checks Narrows, which says when the rows of one key may be searched for
// those of another.
struct TEntry {
    const char* name;
    const char* group;
    const char* description;
};

// A hex escape runs on through every hex digit after it, so the last e of the FOOD description
// stands in a literal of its own; \xe9e would be one character too large for a byte.
const TEntry LongEntries[] = {
    {"Readme.txt", "DOCS", "Read me first"},
    {"notes", "", "Shopping list"},
    {"setup.exe", "TOOLS", "Installer for DOCS"},
    {"Caf\xe9", "FOOD",
     "Cr\xe8me br\xfbl\xe9"
     "e"},
    {"\xc9t\xe9", "docs", "summer"},
    {"tabs", "", "x\ty"},
};

// SETUP holds readme in its description and not in its name, which separates the rule for names
// from the rule for descriptions.
const TEntry DosEntries[] = {
    {"README", "DOCS", "Read me first"},
    {"NOTES", "", "shopping list"},
    {"SETUP", "TOOLS", "readme inside"},
};

// The four middle fields make up one TRowFilterKey; group counts where groups is gpOne, and the
// other cases leave it empty.
struct TCase {
    const char* behaviour;
    std::string text;
    bool ignoreCase;
    TGroupPick groups;
    const char* group;
    std::vector<std::string> shown; // names, in file-name order
};

class RowFilterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { BindSettings(&settings_); }
    void TearDown() override { BindSettings(nullptr); }

    // The entries as the list holds them, in the order of the parameter.
    TSortedLines Lines(std::uint8_t kind, const std::vector<TEntry>& entries) {
        SetCatType(kind);
        SetByGroup(false);
        std::vector<std::string> made;
        for (const TEntry& e : entries)
            made.push_back(MakeLine(e.name, e.group, e.description));
        // The lines above are made in file-name order; for group order each is rearranged by
        // FnmToGrpOrder, and the setting is switched before the list gets its first line.
        SetByGroup(GetParam());
        TSortedLines lines(true);
        for (const std::string& line : made)
            lines.Add(GetParam() ? FnmToGrpOrder(line) : line);
        return lines;
    }

    // The names shown, sorted, after checking that the fast filter and the row-by-row test
    // agree.
    static std::vector<std::string> Shown(const TSortedLines& lines, const TRowFilterKey& key) {
        std::vector<std::uint32_t> rows;
        FilterRows(lines, key, rows);
        std::vector<std::uint32_t> oneByOne;
        for (int i = 0; i < lines.Count(); ++i)
            if (EntryMatches(lines.Get(i), key))
                oneByOne.push_back(std::uint32_t(i));
        EXPECT_EQ(rows, oneByOne);
        std::vector<std::string> names;
        for (const std::uint32_t row : rows)
            names.push_back(StrTrimTrail(LineFnm(lines.Get(int(row)))));
        // The two list orders put the rows in different places, so sorting lets one expected list
        // serve both.
        std::sort(names.begin(), names.end());
        return names;
    }

    void Check(std::uint8_t kind, const std::vector<TEntry>& entries,
               const std::vector<TCase>& cases) {
        const TSortedLines lines = Lines(kind, entries);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.behaviour);
            TRowFilterKey key{c.text, c.ignoreCase, c.groups, c.group};
            std::vector<std::string> want = c.shown;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(Shown(lines, key), want);
            // Blanks alone leave the filter off: three blanks with gpAll trim to nothing, while an
            // empty text with gpNone still counts as on.
            EXPECT_EQ(FilterIsOn(key), c.groups != gpAll || !StrTrimTrail(c.text).empty());
        }
    }

    TSettings settings_;
};

} // namespace

TEST_P(RowFilterTest, LongNamesMatchWithTheLetterCaseRulesOfFindText) {
    const std::vector<std::string> all = {"Readme.txt", "notes",     "setup.exe",
                                          "Caf\xe9",    "\xc9t\xe9", "tabs"};
    // In "me   " the blanks fall away, and me is found in Readme.txt, in the description of
    // Caf\xe9 and in summer; in " me" the blank counts, so only Read me first matches. The bytes
    // \xe9 and \xc9 are not paired even with case ignored: the first finds two entries, the second
    // one.
    Check(ctLong, {std::begin(LongEntries), std::end(LongEntries)},
          {
              {"an empty text shows every entry", "", true, gpAll, "", all},
              {"blanks alone are no text", "   ", false, gpAll, "", all},
              {"case ignored: name and description", "read", true, gpAll, "", {"Readme.txt"}},
              {"case kept: small letters miss capitals", "read", false, gpAll, "", {}},
              {"case kept: the exact letters match", "Read", false, gpAll, "", {"Readme.txt"}},
              {"case ignored: group or description, either case",
               "docs",
               true,
               gpAll,
               "",
               {"Readme.txt", "setup.exe", "\xc9t\xe9"}},
              {"case kept: a group in small letters", "docs", false, gpAll, "", {"\xc9t\xe9"}},
              {"case kept: capitals in group and description",
               "DOCS",
               false,
               gpAll,
               "",
               {"Readme.txt", "setup.exe"}},
              {"a letter of the code page matches itself",
               "\xe9",
               true,
               gpAll,
               "",
               {"Caf\xe9", "\xc9t\xe9"}},
              {"its capital is another letter, as in Find text",
               "\xc9",
               true,
               gpAll,
               "",
               {"\xc9t\xe9"}},
              {"trailing blanks count for nothing",
               "me   ",
               true,
               gpAll,
               "",
               {"Readme.txt", "Caf\xe9", "\xc9t\xe9"}},
              {"a leading blank counts", " me", true, gpAll, "", {"Readme.txt"}},
              {"a tab inside the text", "x\ty", true, gpAll, "", {"tabs"}},
              {"no match across two fields", "txt DOCS", true, gpAll, "", {}},
              {"no group: entries without one", "", true, gpNone, "", {"notes", "tabs"}},
              {"no group with a text", "list", true, gpNone, "", {"notes"}},
              {"one group, its letter case ignored",
               "",
               true,
               gpOne,
               "docs",
               {"Readme.txt", "\xc9t\xe9"}},
              {"one group with a text", "first", true, gpOne, "DOCS", {"Readme.txt"}},
              {"a text found only outside the group", "installer", true, gpOne, "DOCS", {}},
              {"a group nobody has", "", true, gpOne, "GAMES", {}},
          });
}

TEST_P(RowFilterTest, DosNamesMatchInEitherCase) {
    // With case kept, readme still finds README by its name and SETUP by its description; Readme
    // loses SETUP, whose description has a small r. SHOPPING finds nothing then, as the word
    // stands in a description in small letters.
    Check(ctDos, {std::begin(DosEntries), std::end(DosEntries)},
          {
              {"a name in capitals matches small letters",
               "readme",
               false,
               gpAll,
               "",
               {"README", "SETUP"}},
              {"descriptions keep the rule", "Readme", false, gpAll, "", {"README"}},
              {"case ignored everywhere", "SHOPPING", true, gpAll, "", {"NOTES"}},
              {"case kept in the description", "SHOPPING", false, gpAll, "", {}},
          });
}

// Stretches of lines are filtered on several cores and moved together: the rows come out
// as the one-by-one loop gives them, over many stretches, and the finds among them agree.
TEST_P(RowFilterTest, ManyLinesGiveTheRowsAndFindsOfTheOneByOneLoop) {
    SetCatType(ctLong);
    SetByGroup(GetParam());
    std::mt19937 random(7);
    const char* const groups[] = {"", "DOCS", "docs", "TOOLS"};
    TSortedLines lines(true);
    lines.AddBulk([&](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < 200000; ++i) {
            std::string description(std::size_t(random() % 40), 'a');
            // The string has eight characters, so the index 0 to 7 cannot reach its closing null;
            // a description has 0 to 39 of them.
            for (char& c : description)
                c = "abcXYZ \xe9"[random() % 8];
            // The two draws in this call may be made in either order, so the lines can differ
            // between compilers. The expected rows come from the same list, so the comparison does
            // not depend on it.
            const std::string line = MakeLine("f" + std::to_string(random() % 100000),
                                              groups[random() % 4], description);
            add(GetParam() ? FnmToGrpOrder(line) : line);
        }
    });
    for (const TRowFilterKey& key :
         {TRowFilterKey{"aXb", true, gpAll, ""}, TRowFilterKey{"cZ", false, gpOne, "docs"},
          TRowFilterKey{"", true, gpNone, ""}, TRowFilterKey{"never there", true, gpAll, ""}}) {
        SCOPED_TRACE(key.Text);
        // Old contents must be replaced: an append would leave 1, 2, 3 in front of the rows.
        std::vector<std::uint32_t> rows{1, 2, 3};
        FilterRows(lines, key, rows);
        std::vector<std::uint32_t> oneByOne;
        for (int i = 0; i < lines.Count(); ++i)
            if (EntryMatches(lines.Get(i), key))
                oneByOne.push_back(std::uint32_t(i));
        ASSERT_EQ(rows, oneByOne);
        // Looking among the rows of a wider key, or among rows that the key lets through
        // in part (entries added while it was on), gives the same rows.
        for (const TRowFilterKey& wider :
             {TRowFilterKey{"", true, gpAll, ""}, TRowFilterKey{"X", key.IgnoreCase, gpAll, ""}}) {
            std::vector<std::uint32_t> among;
            FilterRows(lines, wider, among);
            // The last row joins whether or not the wider key shows it. As the highest index it
            // keeps the list ascending, and unique then drops the second copy where it was there
            // already, as with the empty text.
            among.push_back(std::uint32_t(lines.Count() - 1));
            among.erase(std::unique(among.begin(), among.end()), among.end());
            // Where the key does not narrow the wider one, rows it shows may be missing from
            // among, and a search inside among cannot bring them back.
            if (!Narrows(key, wider))
                continue;
            NarrowRows(lines, key, among);
            EXPECT_EQ(among, oneByOne) << wider.Text;
        }
        const TRowSearch search{TFindField::fdText, TFindTest::ftContains, true, true, "zz"};
        // A start at Count() lies behind the last row, so -1 is expected there.
        for (const int start : {0, 1, 99999, 150000, lines.Count()}) {
            int want = -1;
            for (const std::uint32_t row : rows)
                if (int(row) >= start && RowMatches(lines.Get(int(row)), search)) {
                    want = int(row);
                    break;
                }
            EXPECT_EQ(FindRowAmong(lines, rows, start, search), want) << start;
        }
    }
}

// The lines are read in the order they lie in memory, a region of a block at a time, in
// chunks over the cores, and the verdicts taken back in the list's order: at any count of
// cores, over lines stored out of the list's order, added one by one and deleted since, the
// rows are those of the one-by-one loop. A list of rows to narrow keeps its marks behind
// itself where it has room, and is read in order where it has none.
class RowFilterWorkersTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        BindSettings(&settings_);
        SetWorkerCount(GetParam());
    }
    // The count set for the test is withdrawn with 0, so that it does not reach later tests in the
    // same process.
    void TearDown() override {
        SetWorkerCount(0);
        BindSettings(nullptr);
    }

    TSettings settings_;
};

TEST_P(RowFilterWorkersTest, LinesReadWhereTheyLieGiveTheRowsOfTheOneByOneLoop) {
    SetCatType(ctDos);
    SetByGroup(false);
    std::mt19937 random(11);
    const char* const groups[] = {"", "DOCS", "docs", "TOOLS"};
    const auto line = [&] {
        std::string description(std::size_t(random() % 60), 'a');
        for (char& c : description)
            c = "abcXYZ \xe9"[random() % 8];
        return MakeLine("F" + std::to_string(random() % 100000), groups[random() % 4], description);
    };
    TSortedLines lines(true);
    lines.AddBulk([&](const std::function<void(std::string_view)>& add) {
        for (int i = 0; i < 120000; ++i)
            add(line());
    });
    for (int i = 0; i < 3000; ++i) {
        lines.Add(line());
        lines.Delete(int(random() % std::uint32_t(lines.Count())));
    }
    const int count = lines.Count();
    for (const TRowFilterKey& key :
         {TRowFilterKey{"aXb", true, gpAll, ""}, TRowFilterKey{"cZ", false, gpOne, "docs"},
          TRowFilterKey{"f1", false, gpAll, ""}, TRowFilterKey{"", true, gpNone, ""},
          TRowFilterKey{"never there", true, gpAll, ""}}) {
        SCOPED_TRACE(key.Text);
        std::vector<std::uint32_t> oneByOne;
        for (int i = 0; i < count; ++i)
            if (EntryMatches(lines.Get(i), key))
                oneByOne.push_back(std::uint32_t(i));
        std::vector<std::uint32_t> rows(5, 7);
        FilterRows(lines, key, rows);
        ASSERT_EQ(rows, oneByOne);
        // The result may hold room for one row per line at most, even after growing.
        EXPECT_LE(rows.capacity(), std::size_t(count));
        // One row in `every`, but one in `gap` of all left out.
        for (const auto& [every, gap] :
             {std::pair{1u, 0u}, {2u, 0u}, {97u, 0u}, {5000u, 0u}, {1u, 97u}, {1u, 7u}, {3u, 5u}}) {
            std::vector<std::uint32_t> among, want;
            // For 97 and 0 this takes rows 48, 145, 242 and so on. For 3 and 5 it starts at 1 and
            // gives 1, 4, 7, 10, 16: row 13 is left out because 13 % 5 is 3.
            for (std::uint32_t i = every / 2; i < std::uint32_t(count); i += every)
                if (gap == 0 || i % gap != 3)
                    among.push_back(i);
            for (const std::uint32_t row : among)
                if (EntryMatches(lines.Get(int(row)), key))
                    want.push_back(row);
            for (const bool room : {true, false}) {
                std::vector<std::uint32_t> narrowed;
                // Assigning into a vector that has the capacity keeps its storage, so the reserve
                // decides what is left behind the rows: count slots in all, or just those of
                // among. Where among holds every row, the two come to the same.
                narrowed.reserve(room ? std::size_t(count) : among.size());
                narrowed = among;
                NarrowRows(lines, key, narrowed);
                EXPECT_EQ(narrowed, want)
                    << every << " " << gap << (room ? " with room" : " without room");
            }
        }
    }
}

// A test name may hold letters and digits but no blank, so the count is joined straight to the
// word, as in 3Workers.
INSTANTIATE_TEST_SUITE_P(Cores, RowFilterWorkersTest, ::testing::Values(1u, 2u, 3u, 8u, 64u),
                         [](const auto& test) { return std::to_string(test.param) + "Workers"; });

// Narrows may say true where each row of the narrower key also shows under the other key. A longer
// text that holds the old one qualifies, grown at either end; going from gpNone to gpAll does not,
// as entries with a group come back. Ab against a is refused although case is ignored, so false
// does not prove that rows would be gained.
TEST(RowFilterNarrowsTest, ALongerTextOrAGroupNarrowsOnlyWhereNothingCanComeBack) {
    const struct {
        const char* behaviour;
        TRowFilterKey narrower, key;
        bool narrows;
    } cases[] = {
        {"a letter typed at the end", {"ab", true, gpAll, ""}, {"a", true, gpAll, ""}, true},
        {"a letter typed at the start", {"ba", true, gpAll, ""}, {"a", true, gpAll, ""}, true},
        {"a trailing blank changes nothing", {"a ", true, gpAll, ""}, {"a", true, gpAll, ""}, true},
        {"a letter taken away", {"a", true, gpAll, ""}, {"ab", true, gpAll, ""}, false},
        {"another text", {"b", true, gpAll, ""}, {"a", true, gpAll, ""}, false},
        {"case rule changed", {"ab", false, gpAll, ""}, {"a", true, gpAll, ""}, false},
        {"other letter case, case ignored", {"Ab", true, gpAll, ""}, {"a", true, gpAll, ""}, false},
        {"a group chosen", {"a", true, gpOne, "DOCS"}, {"a", true, gpAll, ""}, true},
        {"the same group, in other letters",
         {"ab", true, gpOne, "docs"},
         {"a", true, gpOne, "DOCS"},
         true},
        {"another group", {"a", true, gpOne, "TOOLS"}, {"a", true, gpOne, "DOCS"}, false},
        {"all groups again", {"a", true, gpAll, ""}, {"a", true, gpNone, ""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrows(c.narrower, c.key), c.narrows) << c.behaviour;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, RowFilterTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "GroupOrder" : "FileOrder"; });

} // namespace qiva
