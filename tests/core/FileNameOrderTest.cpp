// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileNameOrder.h"

#include "core/QivaGlob.h"
#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"
#include "tests/support/SameLines.h"
#include "text/QivaStr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

namespace qiva {

using namespace platform;
using qiva_test::SameLines;

namespace {

// Lines collected one by one in a sorted list: a stable sort, and with a string list only
// the first of equal lines.
std::vector<std::string> Collected(std::vector<std::string> lines, bool keepEquals) {
    std::stable_sort(lines.begin(), lines.end(), TextLess{});
    if (!keepEquals)
        lines.erase(std::unique(lines.begin(), lines.end(),
                                [](const std::string& a, const std::string& b) {
                                    return CompareText(a, b) == 0;
                                }),
                    lines.end());
    return lines;
}

// ListToFnmList: every line in file-name order into the scratch string list.
std::vector<std::string> ListToFnmList(const std::vector<std::string>& list, bool byGroup) {
    std::vector<std::string> fnm;
    for (const std::string& line : list)
        fnm.push_back(byGroup ? GrpToFnmOrder(line) : line);
    return Collected(fnm, false);
}

// FnmListToList: the scratch list's lines into the list, in the order shown.
std::vector<std::string> FnmListToList(const std::vector<std::string>& fnm, bool byGroup) {
    std::vector<std::string> list;
    for (const std::string& line : fnm)
        list.push_back(byGroup ? FnmToGrpOrder(line) : line);
    return Collected(list, true);
}

TSortedLines ListOf(const std::vector<std::string>& lines) {
    TSortedLines list(true);
    list.AddBulk(lines);
    return list;
}

// The lines the save in file-name order writes, each without its CR LF.
std::vector<std::string> Written(const TSortedLines& list) {
    std::string bytes;
    WriteInFileNameOrder(list, [&](std::string_view piece) { bytes += piece; });
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string Bytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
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

    // Entries as the program makes them, in the order shown: names and groups equal but for
    // case, descriptions past the 200 characters an order change keeps, high bytes.
    std::vector<std::string> Entries(unsigned seed, int count, bool byGroup) {
        std::mt19937 random(seed);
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
        const bool was = settings_.ByGroup;
        SetByGroup(byGroup);
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            std::string name = names[random() % names.size()];
            // Large lists need names enough that most entries differ.
            if (count > 1000)
                name += std::to_string(random() % 50000);
            lines.push_back(MakeLine(name, groups[random() % groups.size()],
                                     descriptions[random() % descriptions.size()]));
        }
        SetByGroup(was);
        return lines;
    }

    TSettings settings_;
};

// Lines a catalog edited by hand may hold: short of their columns (trailing blanks
// stripped), or empty.
const std::vector<std::string> Incomplete = {
    "DOCS     README", "X", "", "docs", "readme   ", "README   DOCS", "SETUP", "setup    "};

TEST_P(FileNameOrderTest, GivesWhatCollectingInASortedListGives) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::string> lines =
            Entries(unsigned(GetParam() * 7 + round), round * 15, true);
        const TSortedLines list = ListOf(lines);
        const std::vector<std::string> want = ListToFnmList(list.ToVector(), true);
        std::string written;
        WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
        EXPECT_TRUE(SameLines(written, Bytes(want)));
    }
}

// The save in group order merges the groups when every line is complete and sorts
// otherwise; both, large enough to be spread over the cores, write the same bytes, also
// when made ready on another thread before the writing.
TEST_P(FileNameOrderTest, WritesWhatCollectingInASortedListGivesForLargeLists) {
    std::vector<std::string> complete = Entries(GetParam() + 50, 60000, true);
    std::vector<std::string> someShort = complete;
    someShort.insert(someShort.end(), Incomplete.begin(), Incomplete.end());
    // More groups than are worth merging: one entry in each.
    std::vector<std::string> manyGroups;
    for (int i = 0; i < 6000; ++i)
        manyGroups.push_back(MakeLine("n" + std::to_string(i % 97), "g" + std::to_string(i), ""));
    using TSink = std::function<void(std::string_view)>;
    const std::vector<std::pair<const char*, std::function<void(const TSortedLines&, TSink)>>>
        ways = {
            {"at once",
             [](const TSortedLines& list, TSink write) { WriteInFileNameOrder(list, write); }},
            {"made ready on another thread",
             [](const TSortedLines& list, TSink write) {
                 std::unique_ptr<TFileNameOrderSave> ready;
                 std::thread([&] { ready = std::make_unique<TFileNameOrderSave>(list); }).join();
                 ready->Write(write);
             }},
        };
    for (const auto& [way, save] : ways)
        for (const auto& lines : {complete, someShort, manyGroups, std::vector<std::string>{}}) {
            SCOPED_TRACE(way);
            const TSortedLines list = ListOf(lines);
            std::string written;
            save(list, [&](std::string_view piece) { written += piece; });
            ASSERT_TRUE(SameLines(written, Bytes(ListToFnmList(list.ToVector(), true))));
        }
}

// The merge compares names by their first bytes before reading the lines: names of high
// bytes only (0xFF, the largest), and names alike in their first sixteen bytes, in letter
// case too, keep their order and none is lost.
TEST_P(FileNameOrderTest, NamesAlikeInTheirFirstBytesKeepTheirOrder) {
    const std::string high(8, '\xff');
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"high bytes", {high, high + "\xff", high + "a", "\xff\xfe", high.substr(0, 7)}},
        {"alike for sixteen bytes",
         {"abcdefghijklmnop", "ABCDEFGHIJKLMNOPq", "abcdefghijklmnopQ", "abcdefghijklmnoq",
          "abcdefgh.txt", "ABCDEFGH.TXT"}},
    };
    const std::vector<std::string> groups = {"", "DOCS", "docs", high, "\xff\xfe", "x"};
    for (const auto& [what, names] : cases) {
        SCOPED_TRACE(what);
        std::mt19937 random(GetParam() + 3);
        std::vector<std::string> lines;
        for (int i = 0; i < 40000; ++i)
            lines.push_back(MakeLine(names[random() % names.size()] + std::to_string(i % 7),
                                     groups[random() % groups.size()],
                                     i % 3 ? "" : "d" + std::to_string(i % 11)));
        for (const std::string& name : names)
            lines.push_back(MakeLine(name, high, high));
        const TSortedLines list = ListOf(lines);
        std::string written;
        WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
        ASSERT_EQ(written, Bytes(ListToFnmList(list.ToVector(), true)));
    }
}

// The merge at several worker counts, which set how many stretches are merged at once, on
// lists of several stretches: keys that tie and lines that differ past them only in case
// or in length, short lines, the largest bytes, and many groups of few rows.
TEST_P(FileNameOrderTest, MergeGivesTheSameBytesAtEveryWorkerCount) {
    const std::string high(8, '\xff');
    const std::vector<std::string> cased = {"a", "A", "ab", "AB", "aB"};
    const std::vector<std::string> past = {"a", "B", "b", "A", "ab", "Ab", "b a", ""};
    using TLineOf = std::function<std::string(std::mt19937 & random, int i)>;
    const std::vector<std::pair<std::string, TLineOf>> cases = {
        {"equal but for case",
         [&](std::mt19937& random, int i) {
             return MakeLine("Name" + cased[random() % cased.size()] + std::to_string(i % 500),
                             i % 2 ? "docs" : "DOCS", cased[random() % cased.size()]);
         }},
        {"short names and descriptions",
         [&](std::mt19937& random, int) {
             return MakeLine(cased[random() % cased.size()], random() % 3 ? "" : "g",
                             random() % 2 ? "" : cased[random() % cased.size()]);
         }},
        {"ties past the key",
         [&](std::mt19937& random, int i) {
             const std::string name = i % 2 ? "abcdefghijklmnop" : "ABCDEFGHIJKLMNOP";
             return MakeLine(name + past[random() % past.size()],
                             i % 3 ? (i % 3 == 1 ? "grp" : "GRP") : "other",
                             "d" + cased[random() % cased.size()] + std::to_string(i % 5));
         }},
        {"eight 0xFF bytes",
         [&](std::mt19937& random, int i) {
             return MakeLine(random() % 2 ? high : high + "\xfe" + std::to_string(i % 9),
                             random() % 2 ? high : "", random() % 2 ? high : "a");
         }},
        {"many groups",
         [&](std::mt19937& random, int i) {
             return MakeLine("n" + std::to_string(random() % 1000), "g" + std::to_string(i % 3000),
                             random() % 2 ? "" : "d");
         }},
    };
    struct TWorkersBack {
        const unsigned count = WorkerCount();
        ~TWorkersBack() { SetWorkerCount(count); }
    } workersBack;
    for (const auto& [what, lineOf] : cases) {
        std::mt19937 random(GetParam() + 11);
        std::vector<std::string> lines;
        for (int i = 0; i < 50000; ++i)
            lines.push_back(lineOf(random, i));
        const TSortedLines list = ListOf(lines);
        const std::string want = Bytes(ListToFnmList(list.ToVector(), true));
        for (const unsigned workers : {1u, 2u, 3u, 7u}) {
            SCOPED_TRACE(what + ", " + std::to_string(workers) + " workers");
            SetWorkerCount(workers);
            std::string written;
            WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
            ASSERT_TRUE(SameLines(written, want));
        }
    }
}

TEST_P(FileNameOrderTest, LinesShortOfTheirColumnsAreTakenAsPaddedToThem) {
    const TSortedLines list = ListOf(Incomplete);
    const std::vector<std::string> streamed = Written(list);
    EXPECT_EQ(streamed, ListToFnmList(list.ToVector(), true));
    // Each line's fields stay in their columns: every line given reaches its second
    // separator, and the name of "DOCS     README" is README.
    const std::size_t least = std::size_t(Layout.DscPosByGrp) - 1;
    for (const std::string& line : streamed)
        EXPECT_GE(line.size(), least) << line;
    SetByGroup(false);
    EXPECT_NE(std::find_if(streamed.begin(), streamed.end(),
                           [](const std::string& line) {
                               return StrUp(LineFnm(line)) == "README" && LineGrp(line) == "DOCS";
                           }),
              streamed.end());
    SetByGroup(true);
}

// The catalog of the two lines in file-name order, shown in group order and saved.
TEST_P(FileNameOrderTest, StrippedLinesSwitchAndSaveWithTheirFieldsInPlace) {
    const std::string readme = "README" + std::string(Layout.FnmLen - 6, ' ') + " DOCS";
    TSortedLines list = ListOf({readme, "SETUP"});
    ChangeDisplayOrder(list, false, true);
    const std::string grpBlank(Layout.GrpLen + 1, ' ');
    const std::string setupByGroup = grpBlank + "SETUP" + std::string(Layout.FnmLen - 5, ' ') + " ";
    const std::string readmeByGroup = "DOCS     README" + std::string(Layout.FnmLen - 6, ' ') + " ";
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{setupByGroup, readmeByGroup}));
    std::string written;
    WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
    EXPECT_EQ(written, Bytes({readme + "     ",
                              "SETUP" + std::string(Layout.FnmLen - 5, ' ') + " " + grpBlank}));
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
        const std::vector<std::string> reference = ListToFnmList(list.ToVector(), true);
        std::string written;
        WriteInFileNameOrder(list, [&](std::string_view piece) { written += piece; });
        EXPECT_TRUE(SameLines(written, Bytes(reference)));
    }
}

TEST_P(FileNameOrderTest, AnEmptyListGivesNothing) {
    std::string written;
    WriteInFileNameOrder(TSortedLines(true), [&](std::string_view piece) { written += piece; });
    EXPECT_TRUE(written.empty());
}

// Every change of order, the one already shown included, on small lists, on lists with
// lines short of their columns, and on lists large enough to be spread over the cores.
TEST_P(FileNameOrderTest, ChangeOfOrderGivesWhatThePassesThroughFnmListGive) {
    for (const bool from : {false, true}) {
        for (const bool to : {false, true}) {
            for (const int count : {0, 1, 200, 40000}) {
                std::vector<std::string> lines = Entries(unsigned(GetParam() + count), count, from);
                if (count == 200)
                    lines.insert(lines.end(), Incomplete.begin(), Incomplete.end());
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + ", " +
                             std::to_string(count) + " lines");
                TSortedLines list = ListOf(lines);
                const std::vector<std::string> want =
                    FnmListToList(ListToFnmList(list.ToVector(), from), to);
                ChangeDisplayOrder(list, from, to);
                ASSERT_EQ(list.ToVector(), want);
            }
        }
    }
}

// Save as under the other kind's name: ConvertCatalog in the old layout, then the refill in
// the new one.
TEST_P(FileNameOrderTest, ChangeOfKindGivesWhatConvertCatalogAndTheRefillGive) {
    const std::uint8_t from = GetParam();
    const std::uint8_t to = from == ctDos ? ctLong : ctDos;
    for (const bool byGroup : {false, true}) {
        for (const int count : {0, 1, 200, 40000}) {
            SCOPED_TRACE(std::to_string(byGroup) + ", " + std::to_string(count) + " lines");
            SetCatType(from);
            std::vector<std::string> lines =
                Entries(unsigned(GetParam() + count + 9), count, byGroup);
            if (count == 200)
                lines.insert(lines.end(), Incomplete.begin(), Incomplete.end());
            TSortedLines list = ListOf(lines);
            std::vector<std::string> converted;
            for (const std::string& line : list.ToVector())
                converted.push_back(ConvertLine(byGroup ? GrpToFnmOrder(line) : line, to));
            const std::vector<std::string> fnm = Collected(converted, false);
            SetCatType(to);
            const std::vector<std::string> want = FnmListToList(fnm, byGroup);
            ChangeCatalogKind(list, from, to, byGroup);
            ASSERT_EQ(list.ToVector(), want);
        }
    }
    SetCatType(from);
}

// Names that change places with the kind: those cut to the same DOS name, with bytes that
// sort below or next to the blank, equal but for case; lines all of the lengths whose order
// the change to long names keeps, and with one that is not. Handed to a writer as Save as
// does, which may fail before it takes the lines, and not.
TEST_P(FileNameOrderTest, ChangeOfKindPutsNamesThatChangePlacesWhereTheRefillDoes) {
    const std::uint8_t from = GetParam();
    const std::uint8_t to = from == ctDos ? ctLong : ctDos;
    const std::vector<std::string> names =
        from == ctDos
            ? std::vector<std::string>{"ab",  "ab!", "AB#", "ab$",      "ab-",      "ab&",
                                       "ab1", "AB1", "a",   "abcdefgh", "ABCDEFGH", "ab\x01"}
            : std::vector<std::string>{
                  "report!b", "report-a",    "REPORT#c", "report$", "report&x",
                  "report12", "Report12",    "report",   "rep",     "report archive 1.txt",
                  "REPORT-A", "reportab\x01"};
    const std::vector<std::string> groups = {"", "g", "G", "grp!", "grp-", "GRP-"};
    const std::vector<std::string> descriptions = {"", "x", "X", "d d", "\x01", "D D"};
    enum class Writer { None, TakesAll, FailsFirst };
    for (const int count : {200, 40000}) {
        // None, a short line with a byte below the blank, two long lines that differ only
        // where long names cut them.
        for (const int oneOutOfPlace : {0, 1, 2}) {
            for (const Writer writer : {Writer::None, Writer::TakesAll, Writer::FailsFirst}) {
                SCOPED_TRACE(std::to_string(count) + " lines, one out of place " +
                             std::to_string(oneOutOfPlace) + ", writer " +
                             std::to_string(int(writer)));
                SetCatType(from);
                SetByGroup(false);
                std::mt19937 random(unsigned(count + oneOutOfPlace));
                std::vector<std::string> lines;
                for (int i = 0; i < count; ++i) {
                    std::string name = names[random() % names.size()];
                    if (count > 1000 && random() % 2)
                        name += std::to_string(random() % 100);
                    lines.push_back(MakeLine(name, groups[random() % groups.size()],
                                             descriptions[random() % descriptions.size()]));
                }
                if (oneOutOfPlace == 1)
                    lines.push_back(from == ctDos ? "ab\x01" : std::string(250, 'r'));
                if (oneOutOfPlace == 2)
                    for (const char* tail : {"b", "A"})
                        lines.push_back(MakeLine("ab", "g", std::string(230, 'd') + tail));
                TSortedLines list = ListOf(lines);
                std::vector<std::string> converted;
                for (const std::string& line : list.ToVector())
                    converted.push_back(ConvertLine(line, to));
                const std::vector<std::string> fnm = Collected(converted, false);
                SetCatType(to);
                const std::vector<std::string> want = FnmListToList(fnm, false);
                std::string handed;
                TSortedLines::THandoff handoff;
                if (writer != Writer::None)
                    handoff = [&](const TSortedLines::TLinesContent& content,
                                  const std::function<void()>& put) {
                        if (writer == Writer::FailsFirst)
                            throw std::runtime_error("cannot create");
                        content([&](std::string_view bytes) { handed += bytes; });
                        put();
                    };
                if (writer == Writer::FailsFirst)
                    EXPECT_THROW(ChangeCatalogKind(list, from, to, false, handoff),
                                 std::runtime_error);
                else
                    ChangeCatalogKind(list, from, to, false, handoff);
                ASSERT_EQ(list.ToVector(), want);
                if (writer == Writer::TakesAll) {
                    EXPECT_TRUE(SameLines(handed, Bytes(want)));
                }
            }
        }
    }
    SetCatType(from);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FileNameOrderTest, ::testing::Values(ctDos, ctLong),
                         [](const auto& test) {
                             return std::string(test.param == ctDos ? "Dos" : "Long");
                         });

} // namespace
} // namespace qiva
