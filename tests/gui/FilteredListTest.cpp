// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's filtered view: rows show some entries of the one sorted list, while every
// index given and taken stays an entry's. Checked against a plain model of the same changes,
// one by one and in bulk.
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "tests/support/Widgets.h"

#include <QAbstractItemView>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;
using testkit::WidgetOf;

class TListForm : public TForm {
public:
    TListForm() : TForm(TFormStyle::fsMainWindow) {
        NameComponents({{this, "ListForm"}, {&List, "List"}});
        List.SetAlign(TAlign::alClient);
    }
    TListBox List{this};
};

std::string Line(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "L%06d", n);
    return text;
}

int Number(std::string_view line) {
    return std::stoi(std::string(line.substr(1)));
}

// Every third number passes.
void EveryThird(const TSortedLines& lines, std::vector<std::uint32_t>& rows) {
    rows.clear();
    for (int i = 0; i < lines.Count(); ++i)
        if (Number(lines[i]) % 3 == 0)
            rows.push_back(std::uint32_t(i));
}

class FilteredListTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 0;
        Application.Initialize(argc, nullptr);
    }

    // The lines the rows show, and the numbers the model says should be shown.
    void Expect(TListForm& form, const std::set<int>& all, const std::set<int>& shown) {
        std::vector<std::string> lines, want;
        for (int i = 0; i < form.List.Count(); ++i)
            lines.push_back(form.List.Items(i));
        std::vector<std::string> allLines;
        for (const int n : all)
            allLines.push_back(Line(n));
        ASSERT_EQ(lines, allLines);
        QAbstractItemModel* model = WidgetOf<QAbstractItemView>(form, form.List)->model();
        std::vector<std::string> rows;
        for (int r = 0; r < model->rowCount(); ++r)
            rows.push_back(model->index(r, 0).data().toString().toStdString());
        for (const int n : shown)
            want.push_back(Line(n));
        ASSERT_EQ(rows, want);
        ASSERT_EQ(form.List.ShownCount(), int(shown.size()));
    }
};

} // namespace

TEST_F(FilteredListTest, ChangesOneByOneAndInBulkKeepTheRowsOnTheirEntries) {
    TListForm form;
    form.List.SetMultiSelect(true);
    std::mt19937 random(11);
    std::set<int> all, shown;
    for (int n = 0; n < 300; ++n)
        all.insert(n * 10);
    form.List.AddBulk([&](const std::function<void(std::string_view)>& add) {
        for (const int n : all)
            add(Line(n));
    });
    form.List.SetRowFilter(EveryThird);
    for (const int n : all)
        if (n % 3 == 0)
            shown.insert(n);
    Expect(form, all, shown);

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::size_t k = round % 2 ? 50 : 3; // the bulk path and the one-by-one path
        if (round % 4 < 2) {
            // Lines put in join the rows shown, whether they pass or not.
            std::set<int> added;
            while (added.size() < k) {
                const int n = int(random() % 5000);
                if (!all.count(n))
                    added.insert(n);
            }
            all.insert(added.begin(), added.end());
            std::vector<int> rows;
            std::vector<std::string> lines;
            int at = 0;
            for (const int n : all) {
                if (added.count(n)) {
                    rows.push_back(at);
                    lines.push_back(Line(n));
                }
                ++at;
            }
            form.List.InsertRows(rows, [&](std::size_t i) { return std::string_view(lines[i]); });
            shown.insert(added.begin(), added.end());
        } else {
            std::set<int> gone;
            std::vector<int> numbers(all.begin(), all.end());
            while (gone.size() < k)
                gone.insert(int(random() % numbers.size()));
            std::vector<int> rows(gone.begin(), gone.end());
            for (const int row : rows) {
                all.erase(numbers[std::size_t(row)]);
                shown.erase(numbers[std::size_t(row)]);
            }
            form.List.DeleteRows(rows);
        }
        Expect(form, all, shown);
    }

    // One by one through Add and Delete.
    form.List.Add(Line(1));
    shown.insert(1);
    all.insert(1);
    Expect(form, all, shown);
    const int hidden =
        *std::find_if(all.begin(), all.end(), [&](int n) { return !shown.count(n); });
    form.List.Delete(form.List.IndexOf(Line(hidden)));
    all.erase(hidden);
    Expect(form, all, shown);

    // The selection speaks of entries: a hidden one cannot be selected.
    std::vector<int> entries;
    const std::vector<int> numbers(all.begin(), all.end());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (shown.count(numbers[i]) && i % 2 == 0)
            entries.push_back(int(i));
    form.List.SelectRows(entries);
    std::vector<int> selected;
    for (const auto& [first, last] : form.List.SelectedRuns())
        for (int e = first; e <= last; ++e)
            selected.push_back(e);
    EXPECT_EQ(selected, entries);
    EXPECT_EQ(form.List.SelCount(), int(entries.size()));
    EXPECT_EQ(form.List.ItemIndex(), entries.front());
    const int hiddenRow =
        int(std::find_if(numbers.begin(), numbers.end(), [&](int n) { return !shown.count(n); }) -
            numbers.begin());
    form.List.SetItemIndex(hiddenRow);
    EXPECT_EQ(form.List.ItemIndex(), -1);

    // Lines changed all at once are filtered anew; no filter shows them all.
    form.List.EditLines([](TSortedLines&) {});
    shown.clear();
    for (const int n : all)
        if (n % 3 == 0)
            shown.insert(n);
    Expect(form, all, shown);
    form.List.SetRowFilter({});
    EXPECT_FALSE(form.List.Filtered());
    Expect(form, all, all);
}
