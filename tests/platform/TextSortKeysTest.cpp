// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextSortKeys.h"

#include "platform/base/Parallel.h"
#include "platform/base/TextCompare.h"

#include "tests/support/StableOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace platform;
using qiva_test::StableOrder;
using namespace std::string_literals;

namespace {

// The texts fed in stretches of odd sizes on the cores, as a rewrite on the cores feeds
// them, then sorted; with a gap, one stretch is never fed.
std::vector<std::uint64_t> SortedByKeys(const std::vector<std::string>& texts, bool firstOfEquals,
                                        unsigned seed, bool gap = false) {
    const std::size_t n = texts.size();
    std::vector<std::uint64_t> items(n);
    std::iota(items.begin(), items.end(), 0);
    TSortKeys keys(n);
    std::mt19937 rng(seed);
    std::vector<std::size_t> cuts = {0};
    while (cuts.back() < n)
        cuts.push_back(std::min(n, cuts.back() + 1 + rng() % 9000));
    ParallelFor(cuts.size() - 1, [&](std::size_t s) {
        if (gap && s == cuts.size() / 2)
            return;
        TSortKeys::TFeed feed(keys, cuts[s], cuts[s + 1]);
        for (std::size_t k = cuts[s]; k < cuts[s + 1]; ++k)
            feed.Add(texts[k]);
    });
    const TTextOf text = [&](std::uint64_t i, char* scratch) {
        // Through the scratch room, as a text the function makes.
        const std::string& t = texts[i];
        std::copy(t.begin(), t.end(), scratch);
        return std::string_view(scratch, t.size());
    };
    items.resize(StableSortByTextKeys(items.data(), n, text, firstOfEquals, {}, keys));
    return items;
}

// Texts that tie on their first seven bytes in long runs and go on alike well past the
// bytes the keys keep: words of a catalog line's columns, equal but for case, bytes below
// and next to the blank, short ones that end inside a digit.
std::vector<std::string> Texts(unsigned seed, std::size_t count) {
    std::mt19937 rng(seed);
    const std::vector<std::string> heads = {"REPORT ", "report", "REPORT!", "rep",     "",
                                            "ab\x01",  "AB",     "ab\x00"s, "\xff\xff"};
    const std::vector<std::string> words = {"a",
                                            "A",
                                            "!",
                                            "#",
                                            "$",
                                            "-",
                                            "&",
                                            "1",
                                            "12",
                                            " ",
                                            "\x01",
                                            "grp",
                                            "GRP",
                                            "\xe9",
                                            std::string(9, 'x'),
                                            std::string(9, 'X')};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string s = heads[rng() % heads.size()];
        for (std::size_t w = rng() % 12; w > 0; --w)
            s += words[rng() % words.size()];
        out.push_back(s.substr(0, 255));
    }
    return out;
}

// In the order of their first seven bytes, as the keys expect them.
void OrderByHead(std::vector<std::string>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        const int c =
            CompareText(std::string_view(a).substr(0, std::min<std::size_t>(7, a.size())),
                        std::string_view(b).substr(0, std::min<std::size_t>(7, b.size())));
        return c != 0 ? c < 0
                      : std::min<std::size_t>(a.size(), 8) < std::min<std::size_t>(b.size(), 8);
    });
}

} // namespace

// Texts in the order of their heads are sorted within the runs of equal heads, by the bytes
// kept and past them by the rest; texts in any order are sorted as StableSortByText sorts
// them; both as one by one, on lists small and large enough to be spread over the cores.
TEST(StableSortByTextKeys, EqualsOneByOne) {
    struct Case {
        const char* name;
        bool byHead;
        std::size_t count;
    };
    const Case cases[] = {{"by head, few", true, 40},
                          {"by head, many", true, 90000},
                          {"any order, few", false, 40},
                          {"any order, many", false, 90000},
                          {"one", true, 1},
                          {"none", true, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> texts = Texts(unsigned(c.count) + c.byHead, c.count);
        if (c.byHead)
            OrderByHead(texts);
        for (const bool first : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + ", first of equals " + std::to_string(first));
            ASSERT_EQ(SortedByKeys(texts, first, 1), StableOrder(texts, first));
        }
    }
}

// Many texts that agree on all the keys keep, more than are sorted in one go, and equal
// but for case; and keys with a stretch never fed, which the sort must not trust.
TEST(StableSortByTextKeys, LongTiesAndMissingKeys) {
    std::vector<std::string> texts;
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        std::string s = std::string(30, i % 2 ? 'k' : 'K') + std::to_string(rng() % 40);
        texts.push_back(rng() % 3 ? s : s.substr(0, 21 + rng() % 3));
    }
    OrderByHead(texts);
    for (const bool first : {false, true}) {
        ASSERT_EQ(SortedByKeys(texts, first, 2), StableOrder(texts, first)) << first;
        std::vector<std::string> large = Texts(9, 70000);
        OrderByHead(large);
        ASSERT_EQ(SortedByKeys(large, first, 3, true), StableOrder(large, first)) << first;
    }
}
