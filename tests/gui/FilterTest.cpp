// SPDX-License-Identifier: GPL-3.0-or-later
// The filter bar as a person uses it: keys typed into the real field, items picked in the
// real drop-down, the commands run on what the list shows, the files checked after.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "app/QivaMainFilter.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaStxt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace qiva::testing {

using namespace platform;

namespace {

class FilterTest : public AppTest {
protected:
    void OpenCatalog(const std::vector<std::string>& lines, const std::string& groups = "") {
        WriteFile(Path("cat.qvc"), Crlf(lines));
        WriteFile(Path("cat.qvg"), groups);
        script.File(Path("cat.qvc"));
        Main().MnuFileOpen.Click();
        ASSERT_EQ(ListLines(), lines);
    }

    TMainFilter& Filter() { return *Main().Filter; }
    QLineEdit* Field() { return WidgetOf<QLineEdit>(Main(), Filter().TxtFilter); }
    QComboBox* Groups() { return WidgetOf<QComboBox>(Main(), Filter().CmbGroup); }
    QListView* View() { return WidgetOf<QListView>(Main(), Main().ListBox); }

    // What the list shows, row by row, as a screen reader or the eye reads it.
    std::vector<std::string> Shown() {
        std::vector<std::string> rows;
        QAbstractItemModel* model = View()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows.push_back(model->index(r, 0).data().toString().toStdString());
        return rows;
    }

    void Type(const std::string& keys) { QTest::keyClicks(Field(), QString::fromStdString(keys)); }

    void PickGroup(const std::string& item) {
        const int index = Groups()->findText(QString::fromStdString(item));
        ASSERT_GE(index, 0) << item;
        Groups()->setCurrentIndex(index);
        emit Groups()->activated(index);
    }

    std::string Status() {
        return Filter().StatusCount.Visible() ? Filter().StatusCount.Caption() : std::string();
    }

    const std::vector<std::string> Five = {
        Dos("ALPHA", "DOCS", "first letter"), Dos("BETA", "", "second letter"),
        Dos("GAMMA", "TOOLS", "third"), Dos("KAPPA", "DOCS", "tenth"),
        Dos("OMEGA", "", "last letter")};
};

} // namespace

TEST_F(FilterTest, TypingNarrowsTheListTheStatusBarCountsAndEscShowsAllAgain) {
    OpenCatalog(Five, "DOCS\r\nTOOLS\r\n");
    EXPECT_FALSE(Filter().Bar.Visible());
    Main().MnuToolsFilter.Click();
    EXPECT_TRUE(Filter().Bar.Visible());
    EXPECT_TRUE(Main().MnuToolsFilter.Checked());
    EXPECT_EQ(Status(), "");

    Type("LETT");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[0], Five[1], Five[4]}));
    EXPECT_EQ(Status(), "3 of 5 entries");
    // Find text's "Ignore Case" is on by default; off, small letters must match.
    Main().TxtIgnoreCase = false;
    Type("E");
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(Status(), "0 of 5 entries");
    Main().TxtIgnoreCase = true;
    QTest::keyClick(Field(), Qt::Key_Backspace);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[0], Five[1], Five[4]}));

    // Names and groups count as well as descriptions.
    Field()->clear();
    Type("docs");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[0], Five[3]}));

    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_EQ(Field()->text(), "");
    EXPECT_EQ(Shown(), Five);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Main().ListBox.Filtered());
    // The bar stays until its menu item hides it.
    EXPECT_TRUE(Filter().Bar.Visible());
    Main().MnuToolsFilter.Click();
    EXPECT_FALSE(Filter().Bar.Visible());
    EXPECT_FALSE(Main().MnuToolsFilter.Checked());
}

TEST_F(FilterTest, TheGroupDropDownNarrowsToOneGroupOrNone) {
    OpenCatalog(Five, "DOCS\r\nTOOLS\r\n");
    Main().MnuToolsFilter.Click();
    std::vector<std::string> items;
    for (int i = 0; i < Groups()->count(); ++i)
        items.push_back(Groups()->itemText(i).toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"All groups", "No group", "DOCS", "TOOLS"}));
    EXPECT_EQ(Groups()->currentIndex(), 0);

    PickGroup("No group");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[1], Five[4]}));
    PickGroup("DOCS");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[0], Five[3]}));
    Type("first");
    EXPECT_EQ(Shown(), std::vector<std::string>{Five[0]});
    EXPECT_EQ(Status(), "1 of 5 entries");
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_EQ(Groups()->currentIndex(), 0);
    EXPECT_EQ(Shown(), Five);
    // Esc on the drop-down clears the bar as well.
    PickGroup("TOOLS");
    Type("t");
    ASSERT_EQ(Shown(), std::vector<std::string>{Five[2]});
    QTest::keyClick(Groups(), Qt::Key_Escape);
    EXPECT_EQ(Groups()->currentIndex(), 0);
    EXPECT_EQ(Field()->text(), "");
    EXPECT_EQ(Shown(), Five);

    // A group added in the group list is offered next time the bar looks.
    Main().GroupList->Add("GAMES");
    Main().UpdateToolbar();
    EXPECT_EQ(Groups()->count(), 5);
}

// The commands take the entry a row shows; what they add or change stays shown until the
// next keystroke; Undo brings back what it touched; Save writes every entry.
TEST_F(FilterTest, CommandsWorkOnTheEntriesShownAndSaveWritesEveryEntry) {
    OpenCatalog(Five);
    Main().MnuToolsFilter.Click();
    Type("a");
    Type("pp");
    ASSERT_EQ(Shown(), std::vector<std::string>{Five[3]});

    // Change the one row shown into something the filter would not show.
    Main().ListBox.SetItemIndex(int(Main().ListBox.ShownRows()[0]));
    script.Modal([](TForm& form) {
        dynamic_cast<TDlgChange&>(form).TxtDsc.SetText("changed");
        dynamic_cast<TDlgChange&>(form).TxtFnm.SetText("ZETA");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{Dos("ZETA", "DOCS", "changed")});
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Dos("ZETA", "DOCS", "changed"));

    // Add one more that does not match: both stay shown.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("BB");
        dlg.TxtDsc.SetText("new");
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{Dos("BB", "", "new"), Dos("ZETA", "DOCS", "changed")}));
    EXPECT_EQ(Status(), "2 of 6 entries");

    // Delete takes the row selected, not the entry at that place in the whole list.
    Main().ListBox.SetItemIndex(Main().ListBox.IndexOf(Dos("BB", "", "new")));
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{Dos("ZETA", "DOCS", "changed")});

    // Undo puts the deleted entry back in view.
    Main().MnuEditUndo.Click();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{Dos("BB", "", "new"), Dos("ZETA", "DOCS", "changed")}));

    // The next keystroke filters again.
    Type("a");
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    QTest::keyClick(Field(), Qt::Key_Backspace);
    EXPECT_EQ(Shown(), std::vector<std::string>{});

    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Five[0], Dos("BB", "", "new"), Five[1], Five[2],
                                               Five[4], Dos("ZETA", "DOCS", "changed")}));
}

TEST_F(FilterTest, FindsLookAtTheEntriesShown) {
    OpenCatalog(Five);
    Main().MnuToolsFilter.Click();
    Type("letter");
    // "third" stands between the letters, filtered out.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgFindTxt&>(form);
        dlg.TxtText.SetText("third");
        return int(mrOk);
    });
    script.Box(mrOk);
    Main().MnuSearchFindTxt.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": No descriptions containing\r\"third\"");

    script.Modal([](TForm& form) {
        dynamic_cast<TDlgFindTxt&>(form).TxtText.SetText("t");
        return int(mrOk);
    });
    Main().MnuSearchFindTxt.Click();
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Five[0]);
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Five[1]);
    // GAMMA "third" and KAPPA "tenth" are not shown: next is OMEGA.
    Main().MnuSearchFindAgain.Click();
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Five[4]);
}

TEST_F(FilterTest, SelectAllAndDeleteTakeTheEntriesShownAlone) {
    OpenCatalog(Five);
    Main().MnuToolsFilter.Click();
    Type("letter");
    Main().MnuToolsSelectAll.Click();
    EXPECT_EQ(Main().ListBox.SelCount(), 3);
    EXPECT_EQ(Main().ListBox.SelectedRuns(), (std::vector<std::pair<int, int>>{{0, 1}, {4, 4}}));
    script.Box(mrOk);
    Main().MnuEditDelete.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Five[2], Five[3]}));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(Status(), "0 of 2 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), Five);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Five[0], Five[1], Five[4]}));
}

// A change of order or a catalog read anew lays the lines out again: the filter follows.
TEST_F(FilterTest, TheFilterHoldsAcrossAChangeOfOrderAndAnOpen) {
    OpenCatalog(Five, "DOCS\r\nTOOLS\r\n");
    Main().MnuToolsFilter.Click();
    PickGroup("DOCS");
    Main().MnuOptionsGrpOrder.Click();
    EXPECT_EQ(Shown(), (std::vector<std::string>{DosByGrp("DOCS", "ALPHA", "first letter"),
                                                 DosByGrp("DOCS", "KAPPA", "tenth")}));
    Main().MnuOptionsGrpOrder.Click();
    WriteFile(Path("other.qvc"), Crlf({Dos("X", "DOCS", ""), Dos("Y", "", "")}));
    script.File(Path("other.qvc"));
    Main().MnuFileOpen.Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{Dos("X", "DOCS", "")});
    EXPECT_EQ(Status(), "1 of 2 entries");
}

} // namespace qiva::testing
