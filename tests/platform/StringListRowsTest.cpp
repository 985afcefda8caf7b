// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/StringList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Checks deleting and inserting by row number on a TSortedLines that keeps duplicates, comparing
// the whole content afterwards. Rows to delete are counted in the list before the call, rows to
// insert in the list after it, so the same rows undo a deletion. Rows must rise strictly and lie
// in range, or the call throws and changes nothing.
std::vector<std::string> Lines(const TSortedLines& list) {
    return list.ToVector();
}

} // namespace

TEST(SortedLinesRows, DeleteRowsTakesExactlyThoseRows) {
    struct Case {
        std::vector<int> rows;
        std::vector<std::string> left;
    };
    // Rows {1, 3} take "b" and "d"; deleting one at a time with shifting rows would take "b" and
    // then "e".
    const Case cases[] = {
        {{}, {"a", "b", "c", "d", "e"}}, {{0}, {"b", "c", "d", "e"}}, {{4}, {"a", "b", "c", "d"}},
        {{1, 3}, {"a", "c", "e"}},       {{0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        TSortedLines list(true);
        list.AddBulk({"a", "b", "c", "d", "e"});
        list.DeleteRows(c.rows);
        EXPECT_EQ(Lines(list), c.left);
    }
}

TEST(SortedLinesRows, InsertRowsPutsEachLineAtItsRowOfTheResult) {
    struct Case {
        std::vector<int> rows;
        std::vector<std::string> lines;
        std::vector<std::string> result;
    };
    // With {0, 2, 4} the old "b" and "d" end up in rows 1 and 3, the gaps left between the new
    // lines.
    const Case cases[] = {
        {{0}, {"A"}, {"A", "b", "d"}},
        {{2}, {"e"}, {"b", "d", "e"}},
        {{0, 2, 4}, {"a", "c", "e"}, {"a", "b", "c", "d", "e"}},
        // Equal but for case, put back in the row they had rather than after their equals.
        {{0}, {"B"}, {"B", "b", "d"}},
        {{0, 1, 2, 3}, {"0", "1", "2", "3"}, {"0", "1", "2", "3", "b", "d"}},
    };
    for (const Case& c : cases) {
        TSortedLines list(true);
        list.AddBulk({"b", "d"});
        // k counts the inserted lines, not the rows: for rows {0, 2, 4}, k = 1 gives "c" for row
        // 2.
        list.InsertRows(c.rows, [&c](std::size_t k) { return std::string_view(c.lines[k]); });
        EXPECT_EQ(Lines(list), c.result);
    }
}

TEST(SortedLinesRows, RowsOutOfOrderOrRangeChangeNothing) {
    TSortedLines list(true);
    list.AddBulk({"a", "b"});
    const auto line = [](std::size_t) { return std::string_view("x"); };
    // One line added to two gives rows 0 to 2, so 3 is the first row out of range.
    EXPECT_THROW(list.InsertRows({3}, line), std::out_of_range);
    // Both rows would fit in a result of four lines; only the repeat is refused.
    EXPECT_THROW(list.InsertRows({1, 1}, line), std::out_of_range);
    EXPECT_THROW(list.DeleteRows({1, 0}), std::out_of_range);
    EXPECT_THROW(list.DeleteRows({2}), std::out_of_range);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
}

TEST(SortedLinesRows, ManyDeletedAndPutBackComeOutAsBefore) {
    TSortedLines list(true);
    std::vector<std::string> all;
    // Six digits throughout make text order the number order and every line distinct, while the
    // dots vary the length from 11 to 50.
    for (int i = 0; i < 50000; ++i)
        all.push_back("line " + std::to_string(100000 + i) + std::string(std::size_t(i % 40), '.'));
    list.AddBulk(all);
    const std::vector<std::string> before = Lines(list);
    std::vector<int> rows;
    std::vector<std::string> taken;
    for (int i = 0; i < list.Count(); i += 2) {
        // Even rows only, so 25000 separate gaps open and close again.
        rows.push_back(i);
        taken.push_back(list.Get(i));
    }
    list.DeleteRows(rows);
    EXPECT_EQ(list.Count(), 25000);
    list.InsertRows(rows, [&taken](std::size_t k) { return std::string_view(taken[k]); });
    EXPECT_EQ(Lines(list), before);
}
