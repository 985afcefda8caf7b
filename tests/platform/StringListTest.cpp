// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/StringList.h"
#include "platform/base/FileErrors.h"
#include "platform/base/Parallel.h"
#include "platform/base/SystemMemory.h"
#include "platform/base/TextCompare.h"
#include "tests/support/SameLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using namespace std::string_literals;

namespace {

// Checks a sorted line list, its case-folding comparison and its loading and saving. The fast
// roads (bulk fill, rewrite of the whole list, writing in large pieces) are held against slow
// models: the same lines added one by one, or a stable sort of plain vectors with equals dropped
// afterwards. Lines come from seeded generators, so the seed or count shown with a failure brings
// the same case back. The memory test installs an allocation hook and has to clear it again before
// it goes on. The file tests run in a temporary folder made before and removed after each of them.
int Sign(int v) {
    // Both comparisons count as 0 or 1, so 5 gives 1 - 0 = 1, -32 gives 0 - 1 = -1, and zero needs
    // no case of its own.
    return (v > 0) - (v < 0);
}

// Adds to whatever the list already holds and returns the whole content, so a second call on the
// same list gives both batches together. This is the slow model that AddBulk is measured against.
std::vector<std::string> AddOneByOne(TSortedLines& list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        list.Add(line);
    return list.ToVector();
}

// Short lines from a small alphabet: many exact and case-variant duplicates, so the order
// among equals shows. The bytes around the letters catch a comparison that folds wrongly.
std::vector<std::string> MakeLines(unsigned seed, int count) {
    std::mt19937 rng(seed);
    // 0xE9 and 0xC9 differ by 0x20, just as 'a' and 'A' do, so folding that looks at that bit
    // alone would wrongly make them equal.
    const std::string alphabet = "aAbB_[`{\xE9\xC9\x01 ";
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        // Lengths run from 0 to 3, so about a quarter of the lines are empty.
        const int len = int(rng() % 4);
        std::string s;
        for (int k = 0; k < len; ++k)
            s.push_back(alphabet[rng() % alphabet.size()]);
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(CompareText, FoldsAsciiLettersOnly) {
    // The sign is that of CompareText(a, b). Letters fold to upper case: 'a' (0x61) counts as 'A'
    // (0x41), so "_" (0x5F) sorts after "a". Folding to lower case would turn that round.
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},     {"abc", "abd", -1},     {"ab", "abc", -1},   {"", "", 0},
        {"", "\x00"s, -1},     {"_", "a", 1},          {"_", "A", 1},       {"[", "a", 1},
        {"\xE9", "\xC9", 1},   {"\x80", "z", 1},       {"\xFF", "\x01", 1}, {"Z", "a", 1},
        {"a\0b"s, "A\0B"s, 0}, {"a\0b"s, "a\0c"s, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.sign);
        // Sorting needs the order to be the same from both sides, so swapping the texts must flip
        // the sign and leave 0 at 0.
        EXPECT_EQ(Sign(CompareText(c.b, c.a)), -c.sign);
        // TextLess has to be strict: for equal texts it gives false in both directions, as the
        // standard sorts require.
        EXPECT_EQ(TextLess{}(c.a, c.b), c.sign < 0);
    }
}

TEST(StringList, IgnoresACaseVariantAndReturnsThePresentIndex) {
    TStringList list;
    EXPECT_EQ(list.Add("beta"), 0);
    EXPECT_EQ(list.Add("Alpha"), 0);
    EXPECT_EQ(list.Add("gamma"), 2);
    // "beta" moved to index 1 when "Alpha" went in before it. The variant is not stored, and the
    // spelling that came first stays.
    EXPECT_EQ(list.Add("BETA"), 1);
    EXPECT_EQ(list.Add("alpha"), 0);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
}

TEST(StringList, FindAndIndexOf) {
    TStringList list;
    list.AddBulk({"b", "d", "f"});
    // On a miss the index is the place where the line would go: "c" falls between "b" and "d", so
    // 1, and "g" comes after all three, so 3, which equals the count.
    struct Case {
        std::string line;
        bool found;
        int index;
    } cases[] = {{"B", true, 0},  {"d", true, 1},  {"F", true, 2},  {"a", false, 0},
                 {"c", false, 1}, {"e", false, 2}, {"g", false, 3}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No case expects -7, so a Find that leaves the index unset on a miss shows up.
        int index = -7;
        EXPECT_EQ(list.Find(c.line, index), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(list.IndexOf(c.line), c.found ? c.index : -1);
    }
}

TEST(SortedLines, DuplicatesGoAfterTheirEquals) {
    TSortedLines list(true);
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 0);
    // "B" equals the "b" at index 1 and goes behind it, at 2. The later "b" goes behind both, at
    // 3, and pushes "c" to 4.
    EXPECT_EQ(list.Add("B"), 2);
    EXPECT_EQ(list.Add("c"), 3);
    EXPECT_EQ(list.Add("b"), 3);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "b", "B", "b", "c"}));
    // Find gives the first of the equals.
    int index = -1;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(index, 1);
}

TEST(SortedLines, KeepsEveryByte) {
    TSortedLines list(true);
    const std::string nul = "x\0y"s;
    const std::string high = "\xFF\x80\xE9";
    list.Add(high);
    list.Add(nul);
    list.Add("");
    ASSERT_EQ(list.Count(), 3);
    // The empty line sorts before everything. 'x' folds to 0x58 and the high line starts with
    // 0xFF, so bytes must compare as unsigned; as signed values the high line would come before
    // "x".
    EXPECT_EQ(list.Get(0), "");
    EXPECT_EQ(list.Get(1), nul);
    EXPECT_EQ(list.Get(2), high);
    // Three bytes show that the NUL inside the line did not end it.
    EXPECT_EQ(list[1].size(), 3u);
}

TEST(SortedLines, IndexOutOfRangeThrows) {
    TSortedLines list(false);
    list.Add("a");
    // The list holds one line, so 1 is the first index past the end, -1 the first before it, and
    // 100 is far outside.
    for (int bad : {-1, 1, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(list[bad], std::out_of_range);
        EXPECT_THROW(list.Delete(bad), std::out_of_range);
    }
    EXPECT_EQ(list.Count(), 1);
}

// The bulk fill is only a faster road to the same list.
TEST(SortedLines, BulkEqualsOneByOne) {
    for (bool duplicates : {false, true}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("duplicates " + std::to_string(duplicates) + ", seed " +
                         std::to_string(seed));
            // The first batch has 0 to 78 lines. Seeds divisible by 7 give none, which tests an
            // empty bulk fill into an empty list.
            const std::vector<std::string> first = MakeLines(seed, int(seed % 7) * 13);
            const std::vector<std::string> second = MakeLines(seed + 1000, 60);

            TSortedLines single(duplicates), bulk(duplicates);
            AddOneByOne(single, first);
            bulk.AddBulk(first);
            ASSERT_EQ(bulk.ToVector(), single.ToVector());

            // Into a list that holds lines already.
            AddOneByOne(single, second);
            bulk.AddBulk(second);
            ASSERT_EQ(bulk.ToVector(), single.ToVector());
            ASSERT_EQ(bulk.Count(), single.Count());
            // Neighbours may be equal where duplicates are allowed; otherwise each line must sort
            // strictly after the one before it.
            for (int i = 1; i < bulk.Count(); ++i) {
                ASSERT_LE(CompareText(bulk[i - 1], bulk[i]), 0);
                if (!duplicates) {
                    ASSERT_LT(CompareText(bulk[i - 1], bulk[i]), 0);
                }
            }
        }
    }
}

TEST(SortedLines, BulkKeepsThePresentLineOverANewEqualOne) {
    TStringList list;
    list.Add("Beta");
    // "Beta" is in the list already and wins over "beta" and "BETA". Of the two new equals "ALPHA"
    // comes first in the batch, so "alpha" is dropped.
    list.AddBulk({"beta", "ALPHA", "alpha", "BETA"});
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"ALPHA", "Beta"}));

    TSortedLines dups(true);
    dups.Add("Beta");
    // With duplicates kept, equals stand in order of arrival: the line already present, then the
    // new ones as the batch gives them.
    dups.AddBulk({"beta", "ALPHA", "alpha", "BETA"});
    EXPECT_EQ(dups.ToVector(),
              (std::vector<std::string>{"ALPHA", "alpha", "Beta", "beta", "BETA"}));
}

// Longer texts that share long prefixes, from bytes on both sides of every letter range,
// and bytes whose low seven bits are letters: the comparison's eight-byte path must agree
// with folding one byte at a time.
TEST(CompareText, AgreesWithFoldingByteByByteOnLongTexts) {
    const std::string alphabet = "@AZ[`az{ \x00\x7F\x80\xC1\xDA\xE1\xFA\xFF"s;
    auto fold = [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return (c >= 'a' && c <= 'z') ? c - 32 : int(c);
    };
    auto reference = [&](const std::string& a, const std::string& b) {
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (fold(a[i]) != fold(b[i]))
                return Sign(fold(a[i]) - fold(b[i]));
        return Sign(int(a.size() > b.size()) - int(a.size() < b.size()));
    };
    std::mt19937 rng(11);
    for (int round = 0; round < 20000; ++round) {
        std::string a;
        const std::size_t len = rng() % 40;
        for (std::size_t k = 0; k < len; ++k)
            a.push_back(alphabet[rng() % alphabet.size()]);
        std::string b = a;
        if (!b.empty() && rng() % 4 != 0)
            b[rng() % b.size()] = alphabet[rng() % alphabet.size()];
        if (rng() % 3 == 0)
            b.resize(rng() % 40, 'a');
        ASSERT_EQ(Sign(CompareText(a, b)), reference(a, b)) << round;
        ASSERT_EQ(Sign(CompareText(b, a)), reference(b, a)) << round;
    }
}

// Lines that come as a few sorted stretches, as a catalog does when it is read in order or
// turned from group order back into file-name order, take the merging road.
TEST(SortedLines, BulkOfSortedStretchesEqualsOneByOne) {
    for (bool duplicates : {false, true}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("duplicates " + std::to_string(duplicates) + ", seed " +
                         std::to_string(seed));
            std::vector<std::string> lines;
            // One to nine stretches: seed 8 gives nine, seed 9 gives one.
            for (unsigned run = 0; run < 1 + seed % 9; ++run) {
                std::vector<std::string> part = MakeLines(seed * 100 + run, 200);
                // In stretch 2, "aB" becomes "ggaB", nine blanks and "aB". The prefix of zero to
                // two g's shifts where a stretch falls among the others, and the blanks push the
                // second half beyond the first eight bytes.
                for (std::string& line : part)
                    line = std::string(run % 3, 'g') + line + std::string(9, ' ') + line;
                // The sort has to be stable: case variants must keep their order of arrival, since
                // both lists are filled from this same sequence.
                std::stable_sort(part.begin(), part.end(), TextLess{});
                lines.insert(lines.end(), part.begin(), part.end());
            }
            TSortedLines single(duplicates), bulk(duplicates);
            AddOneByOne(single, lines);
            bulk.AddBulk(lines);
            ASSERT_EQ(bulk.ToVector(), single.ToVector());
            // The same lines again, now into a filled list: with duplicates every line is there
            // twice as often, without them nothing may change.
            AddOneByOne(single, lines);
            bulk.AddBulk(lines);
            ASSERT_EQ(bulk.ToVector(), single.ToVector());
        }
    }
}

TEST(SortedLines, SourceThatThrowsLeavesTheListAsItWas) {
    for (bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates);
        TSortedLines list(duplicates);
        list.AddBulk({"m", "c", "x"});
        const std::vector<std::string> before = list.ToVector();
        // This form of AddBulk takes a source that hands over its lines through a callback. The
        // source fails after three lines, one of them a case variant of a line in the list, and
        // none of the three may stay.
        EXPECT_THROW(list.AddBulk([](const std::function<void(std::string_view)>& add) {
            add("a");
            add("M");
            add("zz");
            throw std::runtime_error("read failed");
        }),
                     std::runtime_error);
        EXPECT_EQ(list.ToVector(), before);
        // The list still works, and the thrown-away lines left nothing behind.
        list.Add("b");
        EXPECT_EQ(list.IndexOf("a"), -1);
        EXPECT_EQ(list.IndexOf("b"), 0);
        // The three old lines and "b".
        EXPECT_EQ(list.Count(), 4);
    }
}

TEST(SortedLines, ManyDeletesKeepTheRest) {
    // Lines long enough that the deleted bytes pass the compaction threshold many times.
    TSortedLines list(true);
    std::vector<std::string> model;
    for (int i = 0; i < 3000; ++i) {
        std::string line =
            std::to_string(i * 7919 % 3000) + std::string(std::size_t(40 + i % 50), 'x');
        list.Add(line);
        model.push_back(line);
    }
    std::sort(model.begin(), model.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    ASSERT_EQ(list.ToVector(), model);

    std::mt19937 rng(7);
    while (list.Count() > 10) {
        const int at = int(rng() % unsigned(list.Count()));
        list.Delete(at);
        model.erase(model.begin() + at);
        if (list.Count() % 250 == 0) {
            ASSERT_EQ(list.ToVector(), model) << "after deleting down to " << list.Count();
        }
    }
    EXPECT_EQ(list.ToVector(), model);
    // Adding after compaction still lands in the right place.
    list.Add("0");
    model.insert(std::upper_bound(model.begin(), model.end(), std::string("0"),
                                  [](const std::string& a, const std::string& b) {
                                      return CompareText(a, b) < 0;
                                  }),
                 "0");
    EXPECT_EQ(list.ToVector(), model);
}

TEST(SortedLines, BulkDropsOfDuplicatesKeepTheRest) {
    // Dropped equals count as deleted bytes; compaction then must keep the survivors.
    TStringList list;
    std::vector<std::string> lines;
    // Only 100 different lines occur, twenty times each, so 1900 of the 2000 are dropped.
    for (int i = 0; i < 2000; ++i)
        lines.push_back("line" + std::to_string(i % 100) + std::string(60, 'z'));
    list.AddBulk(lines);
    ASSERT_EQ(list.Count(), 100);
    // The first 100 entries of the input are the 100 different lines, so this looks up each
    // survivor once.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_GE(list.IndexOf(lines[std::size_t(i)]), 0);
    TStringList single;
    AddOneByOne(single, lines);
    EXPECT_EQ(list.ToVector(), single.ToVector());
}

TEST(SortedLines, ClearAndSwap) {
    TSortedLines a(false), b(true);
    a.AddBulk({"x", "y"});
    b.AddBulk({"p", "p"});
    a.Swap(b);
    EXPECT_EQ(a.ToVector(), (std::vector<std::string>{"p", "p"}));
    EXPECT_EQ(b.ToVector(), (std::vector<std::string>{"x", "y"}));
    // The rules stay with the list.
    EXPECT_EQ(b.Add("X"), 1);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(a.Add("P"), 0);
    EXPECT_EQ(a.Count(), 2);
    a.Clear();
    EXPECT_TRUE(a.Empty());
    a.Add("q");
    EXPECT_EQ(a.ToVector(), std::vector<std::string>{"q"});
}

namespace {

using Rewrite = std::function<std::string(const std::string&)>;

// What RewriteAll must leave: the lines taken out in order, those equal to the one before
// them dropped, rewritten and put in a fresh list one by one (a stable sort), where only
// the first of equals stays when asked; with a second rewrite, the same once more.
std::vector<std::string> RewrittenOneByOne(const TSortedLines& list, bool duplicates,
                                           const Rewrite& rewrite, bool dropBefore, bool dropAfter,
                                           const Rewrite* then) {
    // Sorting stably leaves equals in their order of arrival, as adding one by one does, and
    // std::unique then keeps the first of each group.
    auto collect = [](const std::vector<std::string>& lines, bool keepEquals) {
        std::vector<std::string> out = lines;
        std::stable_sort(out.begin(), out.end(), TextLess{});
        if (!keepEquals)
            out.erase(std::unique(out.begin(), out.end(),
                                  [](const std::string& a, const std::string& b) {
                                      return CompareText(a, b) == 0;
                                  }),
                      out.end());
        return out;
    };
    std::vector<std::string> taken;
    const std::vector<std::string> lines = list.ToVector();
    // Each line is compared with its neighbour in the old list, not with the last one taken.
    // Equals stand together there, so just the first of each group is rewritten.
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!(dropBefore && k > 0 && CompareText(lines[k - 1], lines[k]) == 0))
            taken.push_back(rewrite(lines[k]));
    std::vector<std::string> out = collect(taken, duplicates && !dropAfter);
    // The second rewrite starts from the order the first one left, which decides the order among
    // new equals. Here the list's own rule alone says whether equals go; dropAfter belongs to the
    // first pass.
    if (then) {
        for (std::string& line : out)
            line = (*then)(line);
        out = collect(out, duplicates);
    }
    return out;
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

// Adapts a string function to the form RewriteAll takes: the new bytes go to out and the length is
// returned, without a closing NUL. Nothing checks the room at out, so a rewrite must keep its
// result short; those used here give at most 256 bytes.
TSortedLines::TRewrite AsRewrite(const Rewrite& rewrite) {
    return [rewrite](std::string_view line, char* out) {
        const std::string s = rewrite(std::string(line));
        std::memcpy(out, s.data(), s.size());
        return s.size();
    };
}

// Lines of catalog length from the small alphabet, many equal but for case.
std::vector<std::string> CatalogLikeLines(unsigned seed, int count) {
    std::vector<std::string> lines = MakeLines(seed, count);
    // About one line in four gets a tail of 200 to 252 bytes, the others 0 to 59. With at most
    // three bytes in front, no line passes 255.
    std::mt19937 rng(seed);
    for (std::string& line : lines)
        line += std::string(rng() % 4 == 0 ? 200 + rng() % 53 : rng() % 60, "xX y"[rng() % 4]);
    return lines;
}

} // namespace

// A bulk addition of many full blocks has their pages made ahead on a thread of its own: the
// lines are the stable sort of what was given all the same, and a source that fails after
// many blocks leaves the list as it was.
TEST(SortedLines, BulkOfManyBlocksEqualsStableSort) {
    const std::vector<std::string> lines = CatalogLikeLines(5, 160000);
    std::vector<std::string> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), TextLess{});
    std::vector<std::string> firsts;
    for (const std::string& line : sorted)
        if (firsts.empty() || CompareText(firsts.back(), line) != 0)
            firsts.push_back(line);
    for (bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates);
        TSortedLines list(duplicates);
        list.AddBulk({"m", "c"});
        const std::vector<std::string> before = list.ToVector();
        for (const std::size_t failAt : {lines.size() / 3, lines.size() - 1}) {
            EXPECT_THROW(list.AddBulk([&](const std::function<void(std::string_view)>& add) {
                for (std::size_t k = 0; k < failAt; ++k)
                    add(lines[k]);
                throw std::runtime_error("read failed");
            }),
                         std::runtime_error);
            EXPECT_EQ(list.ToVector(), before);
        }
        TSortedLines bulk(duplicates);
        bulk.AddBulk(lines);
        EXPECT_EQ(bulk.ToVector(), duplicates ? sorted : firsts);

        // One request for large room refused: the addition is whole, or fails and leaves
        // the list as it was; a refused head start alone fails nothing.
        int whole = 0;
        for (const int refuse : {1, 2, 3, 4, 6}) {
            SCOPED_TRACE(refuse);
            int asked = 0;
            SetAllocFaultHook([&](std::size_t bytes) {
                return bytes >= (std::size_t(2) << 20) && ++asked == refuse;
            });
            TSortedLines again(duplicates);
            again.AddBulk({"m", "c"});
            try {
                again.AddBulk(lines);
                ++whole;
                EXPECT_EQ(again.ToVector().size(), (duplicates ? sorted : firsts).size() + 2);
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(again.ToVector(), before);
            }
            SetAllocFaultHook({});
        }
        EXPECT_GT(whole, 0);
    }
}

// What the handoff does in a test round: there is none, it calls put, it returns without calling
// put, or it throws.
enum class Handing { None, Puts, LeavesIt, Throws };

// Rewrites that keep, shorten and lengthen lines (all of them, as a wider column does), or
// make many of them equal.
const std::map<std::string, Rewrite>& Rewrites() {
    static const std::map<std::string, Rewrite> rewrites = {
        {"swap halves",
         [](const std::string& s) { return s.substr(s.size() / 2) + s.substr(0, s.size() / 2); }},
        {"shorten", [](const std::string& s) { return s.substr(s.empty() ? 0 : 1); }},
        {"lengthen some",
         [](const std::string& s) {
             return s.size() % 2 ? ("G" + s).substr(0, 256) : s.substr(0, s.size() / 2);
         }},
        {"upper-case head",
         [](const std::string& s) {
             std::string t = s.substr(0, 3);
             for (char& c : t)
                 c = char(std::toupper(static_cast<unsigned char>(c)));
             return t;
         }},
        // These keep the order, so the sort is skipped: equal lines after the cut, and lines
        // equal but for case, must still come out as one by one.
        {"pad and widen in order",
         [](const std::string& s) {
             std::string t = s;
             t.resize(std::max<std::size_t>(t.size(), 19), ' ');
             t.insert(8, 32, ' ');
             t.resize(std::min<std::size_t>(t.size(), 255));
             return t;
         }},
        {"upper-case all",
         [](const std::string& s) {
             std::string t = s;
             for (char& c : t)
                 c = char(std::toupper(static_cast<unsigned char>(c)));
             return t;
         }},
        // In order but for a few lines far apart, so the look for order fails part-way.
        {"in order but a few",
         [](const std::string& s) { return s.size() % 53 == 7 ? "!" + s.substr(0, 250) : s; }},
        // Keeps the order of the first bytes but not of the rest, as cutting long names to
        // DOS names does: lines tie deep on what follows the cut.
        {"cut a column",
         [](const std::string& s) {
             std::string t = s.substr(0, 8);
             for (char& c : t)
                 c = char(std::toupper(static_cast<unsigned char>(c)));
             return s.size() > 20 ? t + s.substr(20) : t;
         }},
        {"widen a column", [](const std::string& s) {
             // Built in one string: the sorts call it at every digit they read.
             std::string t;
             t.reserve(s.size() + 32);
             t.append(s, 0, 8).append(32, ' ');
             if (s.size() > 8)
                 t.append(s, 8, std::string::npos);
             t.resize(std::min<std::size_t>(t.size(), 256));
             return t;
         }}};
    return rewrites;
}

class RewriteAllTest : public ::testing::TestWithParam<std::string> {};

// Each rewrite with every choice of dropping, on lists small and large enough to be spread
// over the cores.
TEST_P(RewriteAllTest, EqualsRewritingOneByOne) {
    const std::string& name = GetParam();
    const Rewrite& rewrite = Rewrites().at(name);
    const Rewrite reverse = [](const std::string& s) { return std::string(s.rbegin(), s.rend()); };
    for (int count : {0, 1, 300, 34000}) {
        for (bool duplicates : {true, false}) {
            TSortedLines list(duplicates);
            list.AddBulk(CatalogLikeLines(unsigned(count) + duplicates, count));
            // Bit 0 drops equals before the rewrite, bit 1 after it, and bit 2 adds the second
            // rewrite. The list itself is never rewritten; each round works on a fresh copy.
            for (int flags = 0; flags < 8; ++flags) {
                const bool before = flags & 1, after = flags & 2;
                const Rewrite* then = (flags & 4) ? &reverse : nullptr;
                const std::vector<std::string> want =
                    RewrittenOneByOne(list, duplicates, rewrite, before, after, then);
                // Every rewrite here gives a length that follows from the old one.
                for (const bool byColumns : {false, true}) {
                    SCOPED_TRACE(name + ", " + std::to_string(count) + " lines, flags " +
                                 std::to_string(flags) + ", by columns " +
                                 std::to_string(byColumns) + ", duplicates " +
                                 std::to_string(duplicates));
                    TSortedLines copy(duplicates);
                    copy.AddBulk(list.ToVector());
                    // A handoff is given the new lines before the list may hold them, and
                    // the list ends rewritten whether it puts them in, leaves that, or throws.
                    const Handing handing = Handing((flags + 8 * byColumns + count) % 4);
                    std::string handed;
                    TSortedLines::THandoff handoff;
                    if (handing != Handing::None)
                        handoff = [&](const TSortedLines::TLinesContent& lines,
                                      const std::function<void()>& put) {
                            lines([&](std::string_view bytes) { handed += bytes; });
                            if (handing == Handing::Puts) {
                                put();
                                EXPECT_EQ(copy.ToVector(), want);
                                // Calling put again must do no harm; the comparison after the
                                // rewrite would show it.
                                put();
                            }
                            if (handing == Handing::Throws)
                                throw std::runtime_error("handoff failed");
                        };
                    auto rewriteAll = [&] {
                        copy.RewriteAll(
                            {.First = AsRewrite(rewrite),
                             .DropEqualBefore = before,
                             .DropEqualAfter = after,
                             .Then = then ? AsRewrite(reverse) : TSortedLines::TRewrite(),
                             .ByColumns = byColumns,
                             .Handoff = handoff});
                    };
                    // An empty list is expected not to throw, so there the handoff must not be
                    // reached.
                    if (handing == Handing::Throws && count > 0)
                        EXPECT_THROW(rewriteAll(), std::runtime_error);
                    else
                        rewriteAll();
                    ASSERT_EQ(copy.ToVector(), want);
                    if (handing != Handing::None) {
                        EXPECT_EQ(handed, Crlf(want));
                    }
                    // The rewritten list goes on working as a list.
                    copy.Add("m");
                    // The search uses the other case, so it succeeds whether "m" was added or an
                    // equal line was there already.
                    ASSERT_GE(copy.IndexOf("M"), 0);
                    for (int i = 1; i < copy.Count(); ++i)
                        ASSERT_LE(CompareText(copy[i - 1], copy[i]), 0);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SortedLines, RewriteAllTest,
                         ::testing::Values("swap halves", "shorten", "lengthen some",
                                           "upper-case head", "cut a column", "widen a column",
                                           "pad and widen in order", "upper-case all",
                                           "in order but a few"),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                             std::string id;
                             for (const char c : test.param)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     id += c;
                             return id;
                         });

// Lines that all grow move over many full blocks, which are filled again once emptied: each
// core takes old blocks in turn, so the worker count decides which block gets which lines.
TEST(SortedLines, RewriteAllMovingManyBlocksEqualsOneByOne) {
    const unsigned before = WorkerCount();
    const Rewrite& widen = Rewrites().at("widen a column");
    TSortedLines source(true);
    source.AddBulk(CatalogLikeLines(11, 150000));
    const std::vector<std::string> want =
        RewrittenOneByOne(source, true, widen, false, true, nullptr);
    for (const unsigned workers : {1u, 2u, 3u, 7u}) {
        SCOPED_TRACE(workers);
        SetWorkerCount(workers);
        TSortedLines list(true);
        list.AddBulk(source.ToVector());
        std::string handed;
        list.RewriteAll({.First = AsRewrite(widen),
                         .DropEqualAfter = true,
                         .ByColumns = true,
                         .Handoff = [&](const TSortedLines::TLinesContent& lines,
                                        const std::function<void()>& put) {
                             lines([&](std::string_view bytes) { handed += bytes; });
                             put();
                         }});
        ASSERT_EQ(list.ToVector(), want);
        EXPECT_EQ(handed, Crlf(want));
        std::string written;
        list.WriteLines([&](std::string_view bytes) { written += bytes; });
        EXPECT_EQ(written, handed);
    }
    SetWorkerCount(before);
}

// A rewrite that is said to keep the order of lines of some lengths is not sorted again
// when all lines have one: the equal lines after it are found as the lines are handed over,
// or, when the writer fails before it takes them, as they move.
TEST(SortedLines, RewriteAllKeepingTheOrderEqualsOneByOne) {
    const unsigned before = WorkerCount();
    const Rewrite& widen = Rewrites().at("widen a column");
    enum class Writer { None, TakesAll, TakesAllThenFails, FailsFirst };
    for (const int count : {300, 60000}) {
        std::vector<std::string> lines = CatalogLikeLines(unsigned(count), count);
        // Within the lengths the widening keeps in order, many equal but for case.
        for (std::string& line : lines)
            line = (line + "........").substr(0, 8 + line.size() % 217);
        TSortedLines source(true);
        source.AddBulk(lines);
        for (const bool dropEqual : {false, true}) {
            const std::vector<std::string> want =
                RewrittenOneByOne(source, true, widen, false, dropEqual, nullptr);
            for (const unsigned workers : {1u, 2u, 3u, 7u}) {
                for (const Writer writer : {Writer::None, Writer::TakesAll,
                                            Writer::TakesAllThenFails, Writer::FailsFirst}) {
                    SCOPED_TRACE(std::to_string(count) + " lines, drop " +
                                 std::to_string(dropEqual) + ", workers " +
                                 std::to_string(workers) + ", writer " +
                                 std::to_string(int(writer)));
                    SetWorkerCount(workers);
                    TSortedLines list(true);
                    list.AddBulk(source.ToVector());
                    std::string handed;
                    TSortedLines::THandoff handoff;
                    if (writer != Writer::None)
                        handoff = [&](const TSortedLines::TLinesContent& content,
                                      const std::function<void()>& put) {
                            if (writer == Writer::FailsFirst)
                                throw std::runtime_error("cannot create");
                            content([&](std::string_view bytes) { handed += bytes; });
                            if (writer == Writer::TakesAllThenFails)
                                throw std::runtime_error("cannot flush");
                            put();
                        };
                    auto rewriteAll = [&] {
                        list.RewriteAll({.First = AsRewrite(widen),
                                         .DropEqualAfter = dropEqual,
                                         .ByColumns = true,
                                         .KeepsOrderFrom = 8,
                                         .KeepsOrderTo = 225,
                                         .Handoff = handoff});
                    };
                    if (writer == Writer::FailsFirst || writer == Writer::TakesAllThenFails)
                        EXPECT_THROW(rewriteAll(), std::runtime_error);
                    else
                        rewriteAll();
                    ASSERT_EQ(list.ToVector(), want);
                    if (writer == Writer::TakesAll || writer == Writer::TakesAllThenFails) {
                        EXPECT_EQ(handed, Crlf(want));
                    }
                    std::string written;
                    list.WriteLines([&](std::string_view bytes) { written += bytes; });
                    EXPECT_EQ(written, Crlf(want));
                }
            }
        }
    }
    SetWorkerCount(before);
}

// A rewrite that keeps the beginnings of the lines in order is sorted while its lines are
// handed over: the writer gets them in their new order, and the list ends rewritten and
// sorted whether the writer takes them all, stops part-way, fails before it takes any, or
// takes them twice.
TEST(SortedLines, RewriteAllSortingWhileHandedEqualsOneByOne) {
    const unsigned before = WorkerCount();
    const Rewrite& cut = Rewrites().at("cut a column");
    enum class Writer { TakesAll, FailsPartWay, FailsFirst, TakesAllThenFails, TakesTwice };
    for (const int count : {300, 70000}) {
        TSortedLines source(true);
        source.AddBulk(CatalogLikeLines(unsigned(count) + 5, count));
        for (const bool dropEqual : {false, true}) {
            const std::vector<std::string> want =
                RewrittenOneByOne(source, true, cut, false, dropEqual, nullptr);
            for (const unsigned workers : {1u, 2u, 3u, 7u}) {
                for (const Writer writer :
                     {Writer::TakesAll, Writer::FailsPartWay, Writer::FailsFirst,
                      Writer::TakesAllThenFails, Writer::TakesTwice}) {
                    SCOPED_TRACE(std::to_string(count) + " lines, drop " +
                                 std::to_string(dropEqual) + ", workers " +
                                 std::to_string(workers) + ", writer " +
                                 std::to_string(int(writer)));
                    SetWorkerCount(workers);
                    TSortedLines list(true);
                    list.AddBulk(source.ToVector());
                    std::string handed, again;
                    int pieces = 0;
                    const TSortedLines::THandoff handoff =
                        [&](const TSortedLines::TLinesContent& content,
                            const std::function<void()>& put) {
                            if (writer == Writer::FailsFirst)
                                throw std::runtime_error("cannot create");
                            content([&](std::string_view bytes) {
                                if (writer == Writer::FailsPartWay && ++pieces == 3)
                                    throw std::runtime_error("cannot write");
                                handed += bytes;
                            });
                            if (writer == Writer::TakesAllThenFails)
                                throw std::runtime_error("cannot flush");
                            put();
                            if (writer == Writer::TakesTwice)
                                content([&](std::string_view bytes) { again += bytes; });
                        };
                    auto rewriteAll = [&] {
                        list.RewriteAll({.First = AsRewrite(cut),
                                         .DropEqualAfter = dropEqual,
                                         .ByColumns = true,
                                         .Handoff = handoff});
                    };
                    const bool fails = writer == Writer::FailsFirst ||
                                       writer == Writer::TakesAllThenFails ||
                                       (writer == Writer::FailsPartWay && count > 60000);
                    if (fails)
                        EXPECT_THROW(rewriteAll(), std::runtime_error);
                    else
                        rewriteAll();
                    ASSERT_EQ(list.ToVector(), want);
                    if (!fails || writer == Writer::TakesAllThenFails) {
                        EXPECT_EQ(handed, Crlf(want));
                    }
                    if (writer == Writer::TakesTwice) {
                        EXPECT_EQ(again, Crlf(want));
                    }
                }
            }
        }
    }
    SetWorkerCount(before);
}

// Short of memory, a rewrite that needs fresh room fails before it changes anything; one
// that shortens the lines where they stand and then finds no room for its fast sort still
// leaves them in order.
TEST(SortedLines, RewriteAllShortOfMemory) {
    TSortedLines list(true);
    list.AddBulk(CatalogLikeLines(7, 34000));
    const std::vector<std::string> before = list.ToVector();
    int refused = 0;
    auto refuseAll = [&] {
        // Returning true refuses the allocation. The hook refers to a local counter, so it must be
        // cleared before the test ends.
        SetAllocFaultHook([&](std::size_t) {
            ++refused;
            return true;
        });
    };
    const Rewrite widen = [](const std::string& s) {
        return (s + std::string(40, ' ')).substr(0, 256);
    };
    refuseAll();
    EXPECT_THROW(list.RewriteAll({.First = AsRewrite(widen)}), std::bad_alloc);
    SetAllocFaultHook({});
    // Without this count the test could pass although the hook was never asked.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(list.ToVector(), before);

    const Rewrite dropHead = [](const std::string& s) {
        // substr throws when the start lies beyond the end, so a line of one byte is cut at 1 and
        // becomes empty.
        return s.substr(std::min<std::size_t>(2, s.size()));
    };
    for (const bool dropEqual : {false, true}) {
        TSortedLines copy(true);
        copy.AddBulk(before);
        const std::vector<std::string> want =
            RewrittenOneByOne(copy, true, dropHead, false, dropEqual, nullptr);
        refused = 0;
        refuseAll();
        // No exception is expected here, though every request that reaches the hook is refused.
        copy.RewriteAll({.First = AsRewrite(dropHead), .DropEqualAfter = dropEqual});
        SetAllocFaultHook({});
        EXPECT_GT(refused, 0);
        EXPECT_EQ(copy.ToVector(), want) << dropEqual;
    }
}

TEST(SortedLines, WriteLinesGivesTheBytesOfWritingThemOneByOne) {
    for (int count : {0, 1, 8191, 8192, 8193, 70000}) {
        TSortedLines list(true);
        list.AddBulk(CatalogLikeLines(unsigned(count), count));
        std::string want;
        for (int i = 0; i < list.Count(); ++i)
            want.append(list[i]).append("\r\n");
        std::string got;
        int calls = 0;
        list.WriteLines([&](std::string_view piece) {
            got.append(piece);
            ++calls;
        });
        ASSERT_TRUE(qiva_test::SameLines(got, want)) << count;
        // Large pieces, not a call per line.
        EXPECT_LT(calls, count / 100 + 2);
    }
}

class StringListFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qiva-strlist-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so the template has to be a writable
        // array.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Spit(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string dir;
};

TEST_F(StringListFile, LoadSortsAndKeepsTheFirstOfEquals) {
    const std::string path = dir + "/groups.qvg";
    // Three kinds of end are mixed on purpose: CR LF, a lone LF, and none after the last line,
    // which still counts.
    Spit(path, "Work\r\nhome\r\nWORK\r\nGames\nwork");
    TStringList list;
    // Loading replaces the content, so this line must be gone afterwards.
    list.Add("stale");
    list.LoadFromFile(path);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Games", "home", "Work"}));
}

TEST_F(StringListFile, SaveWritesSortedLinesWithCrLf) {
    const std::string path = dir + "/groups.qvg";
    TStringList list;
    list.AddBulk({"work", "Games", "\xE9t\xE9", "a\0b"s});
    list.SaveToFile(path);
    EXPECT_EQ(Slurp(path), "a\0b\r\nGames\r\nwork\r\n\xE9t\xE9\r\n"s);

    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.ToVector(), list.ToVector());

    TStringList empty;
    // An empty list gives a file of zero bytes, not a single line end.
    empty.SaveToFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(StringListFile, MissingFileThrowsAndLeavesTheListEmpty) {
    TStringList list;
    list.Add("old");
    const std::string path = dir + "/none.qvg";
    try {
        list.LoadFromFile(path);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    // A failed load does not bring the old lines back, unlike a bulk fill whose source throws.
    EXPECT_TRUE(list.Empty());
}

// The reference array of a large list grows by moving its pages: what it held, what is
// put in and taken out while it grows past the heap and through several moves, and a copy,
// must read as a std::vector given the same calls.
TEST(SystemVector, GrowsAcrossMovesAsAStdVector) {
    TSystemVector<std::uint64_t> v;
    std::vector<std::uint64_t> want;
    std::mt19937_64 rng(24);
    // 8 bytes each: the heap up to 2 MB, then room of the system grown four times.
    const std::size_t steps = std::size_t(5) << 20 >> 1;
    for (std::size_t k = 0; k < steps; ++k) {
        const std::uint64_t value = rng();
        // Most go to the end; some in or out near it, a few anywhere.
        const std::size_t back = value >> 32 & 63;
        const std::size_t at = value % 65536 < 2 ? value % (want.size() + 1)
                                                 : want.size() - std::min(back, want.size());
        if (value % 8 == 0) {
            v.insert(v.begin() + at, value);
            want.insert(want.begin() + std::ptrdiff_t(at), value);
        } else if (value % 8 == 1 && at < want.size()) {
            v.erase(v.begin() + at);
            want.erase(want.begin() + std::ptrdiff_t(at));
        } else {
            v.push_back(value);
            want.push_back(value);
        }
    }
    ASSERT_GE(v.capacity() * sizeof(std::uint64_t), std::size_t(16) << 20);
    ASSERT_EQ(v.size(), want.size());
    EXPECT_TRUE(std::equal(v.begin(), v.end(), want.begin()));

    TSystemVector<std::uint64_t> copy = v;
    copy.resize(copy.size() + 3);
    EXPECT_EQ(copy[copy.size() - 1], 0u);
    copy.resize(want.size() / 2);
    v.swap(copy);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), want.begin()));
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), want.begin()));
    EXPECT_EQ(copy.size(), want.size());
}

// A growth the system refuses leaves the array as it was.
TEST(SystemVector, RefusedGrowthKeepsTheValues) {
    TSystemVector<std::uint64_t> v;
    const std::size_t count = LargeRoom / sizeof(std::uint64_t);
    v.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        v.push_back(k * 7);
    SetAllocFaultHook([](std::size_t) { return true; });
    EXPECT_THROW(v.push_back(1), std::bad_alloc);
    SetAllocFaultHook({});
    ASSERT_EQ(v.size(), count);
    for (std::size_t k = 0; k < count; ++k)
        ASSERT_EQ(v[k], k * 7);
    v.push_back(1);
    EXPECT_EQ(v[count], 1u);
}
