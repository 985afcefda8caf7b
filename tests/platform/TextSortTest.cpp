// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextSort.h"

#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"

#include "tests/support/StableOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using qiva_test::StableOrder;
using namespace std::string_literals;

namespace {

// The positions sorted by the routine; the texts are given as views, or, with viaScratch,
// copied into the scratch room as the conversions of a catalog line do.
std::vector<std::uint64_t> Sorted(const std::vector<std::string>& texts, bool firstOfEquals,
                                  bool viaScratch = false) {
    std::vector<std::uint64_t> items(texts.size());
    std::iota(items.begin(), items.end(), 0);
    const TTextOf text = [&](std::uint64_t i, char* scratch) {
        const std::string& t = texts[i];
        if (!viaScratch)
            return std::string_view(t);
        std::memcpy(scratch, t.data(), t.size());
        return std::string_view(scratch, t.size());
    };
    items.resize(StableSortByText(items.data(), items.size(), text, firstOfEquals));
    return items;
}

// Texts from a small alphabet around the letters, with many equal and case-variant ones, of
// lengths around the seven-byte digits, some sharing a long head so deeper digits decide.
std::vector<std::string> Texts(unsigned seed, std::size_t count, std::size_t longest) {
    std::mt19937 rng(seed);
    const std::string alphabet = "aAbB_[`{ \x00\x01\x7F\x80\xC1\xE1\xFF"s;
    const std::string head = std::string(20, 'h') + "Report 1999 ";
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string s = rng() % 3 == 0 ? head.substr(0, rng() % head.size()) : "";
        const std::size_t len = rng() % (longest + 1);
        for (std::size_t k = 0; k < len; ++k)
            s.push_back(alphabet[rng() % alphabet.size()]);
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(StableSortByText, EqualsTheStableSortOnSmallLists) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> texts = Texts(seed, seed * 7, seed % 20);
        for (bool first : {false, true}) {
            ASSERT_EQ(Sorted(texts, first), StableOrder(texts, first)) << first;
            ASSERT_EQ(Sorted(texts, first, true), StableOrder(texts, first)) << first;
        }
    }
}

// Enough texts that the work is spread over the cores, where there are several: buckets,
// runs of equal digits longer than a core's share, and the many short runs side by side.
TEST(StableSortByText, EqualsTheStableSortOnLargeLists) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases;
    cases.push_back({"mixed", Texts(7, 120000, 24)});
    // A third of the texts agree on their first 40 bytes: one long run, settled by the
    // digits after it.
    std::vector<std::string> shared = Texts(8, 90000, 12);
    for (std::size_t i = 0; i < shared.size(); i += 3)
        shared[i] = std::string(40, 'G') + shared[i];
    cases.push_back({"one long run", shared});
    std::vector<std::string> equal(70000, "Same text");
    for (std::size_t i = 0; i < equal.size(); i += 5)
        equal[i] = "SAME TEXT";
    cases.push_back({"all equal but for case", equal});
    // Runs of equal first digits, each shorter than a core's share, whose next digits are
    // all the first digit of the run before, as blank-padded columns give: while a core
    // settles a run, its keys equal those of the run before.
    std::vector<std::string> chained = Texts(10, 60000, 3);
    auto digit = [](std::size_t run) {
        const std::string number = std::to_string(1000000 + run);
        return "R" + number.substr(number.size() - 6);
    };
    for (std::size_t i = 0; i < chained.size(); ++i) {
        const std::size_t run = (i * 7919) % 1200 + 1;
        std::string previous;
        for (int d = 0; d < 30; ++d)
            previous += digit(run - 1);
        chained[i] = digit(run) + previous + chained[i];
    }
    cases.push_back({"chained runs", chained});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool first : {false, true})
            ASSERT_EQ(Sorted(c.texts, first), StableOrder(c.texts, first)) << first;
    }
}

TEST(StableSortByText, SortedTextsStayAndLoseOnlyTheirRepeats) {
    std::vector<std::string> texts = Texts(9, 80000, 10);
    std::stable_sort(texts.begin(), texts.end(), TextLess{});
    for (bool first : {false, true})
        EXPECT_EQ(Sorted(texts, first), StableOrder(texts, first)) << first;
    // One text out of place, at the very end, is still found.
    texts.push_back("");
    for (bool first : {false, true})
        EXPECT_EQ(Sorted(texts, first), StableOrder(texts, first)) << first;
}

// Longer than any catalog line: past the deepest digit the rest is compared as a whole.
TEST(StableSortByText, TextsBeyondTheDeepestDigit) {
    std::vector<std::string> texts;
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i) {
        std::string s(300 + rng() % 40, 'x');
        s[rng() % s.size()] = "aAzZ\x00"[rng() % 5];
        texts.push_back(s);
    }
    for (bool first : {false, true})
        EXPECT_EQ(Sorted(texts, first), StableOrder(texts, first)) << first;
}

TEST(StableSortByText, NothingOrOneIsLeftAlone) {
    EXPECT_TRUE(Sorted({}, true).empty());
    EXPECT_EQ(Sorted({"x"}, true), std::vector<std::uint64_t>{0});
}

TEST(ParallelFor, RunsEveryTaskOnceAndPassesTheFirstFailureOn) {
    for (std::size_t count : {0u, 1u, 7u, 1000u, 100000u}) {
        std::vector<std::atomic<int>> runs(count);
        ParallelFor(count, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i], 1) << i;
    }
    EXPECT_THROW(ParallelFor(1000,
                             [](std::size_t i) {
                                 if (i == 500)
                                     throw std::runtime_error("task failed");
                             }),
                 std::runtime_error);
    // A call from inside a task runs there, and the cores are free again afterwards.
    std::atomic<int> inner{0};
    ParallelFor(8, [&](std::size_t) { ParallelFor(8, [&](std::size_t) { ++inner; }); });
    EXPECT_EQ(inner, 64);
    EXPECT_GE(WorkerCount(), 1u);
}
