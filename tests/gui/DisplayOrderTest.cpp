// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include <QTest>

#include <functional>

namespace qiva::testing {

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

// The captions follow the columns of a DOS line: eight characters and a blank for name and for
// group. "Group" is therefore followed by four blanks, and "Description" starts at offset 18 in
// both orders.
const std::string DosFnmHeader = "Filename Group    Description";
const std::string DosGrpHeader = "Group    Filename Description";

// Gives the tests a catalog opened through the real menu command, and one check of all the places
// where the display order shows.
class DisplayOrderTest : public AppTest {
protected:
    void Open(const std::string& name, const Lines& lines) {
        WriteFile(Path(name), Crlf(lines));
        // The answer for the file dialog has to be queued before the click, since the command asks
        // for it while Click is still running. The extension of the name picks the catalog kind:
        // cat.qvc holds DOS names, cat.qve long ones.
        script.File(Path(name));
        Main().MnuFileOpen.Click();
    }

    // The README / SETUP catalog of two entries, the second selected.
    void OpenReadmeSetup() {
        Open("cat.qvc",
             {Dos("README", "DOCS", "Read me first"), Dos("SETUP", "TOOLS", "Installer")});
        // README comes before SETUP and DOCS before TOOLS, so the second entry stays on row 1 in
        // both orders and the tests can expect the same index after a switch.
        Main().ListBox.SetItemIndex(1);
    }

    // The flag, the menu mark, the button and the header must agree after a switch. The last three
    // checks ask that the switch cleaned up after itself: list visible, normal cursor, and FnmList
    // empty again. The header is compared with the DOS captions, so this suits DOS catalogs only.
    void ExpectOrderShown(bool byGroup) {
        EXPECT_EQ(Main().Settings.ByGroup, byGroup);
        EXPECT_EQ(Main().MnuOptionsGrpOrder.Checked(), byGroup);
        EXPECT_EQ(Main().BtnOptionsGrpOrder.Down(), byGroup);
        EXPECT_EQ(Main().Header.Caption(), byGroup ? DosGrpHeader : DosFnmHeader);
        EXPECT_TRUE(Main().ListBox.Visible());
        EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
        EXPECT_TRUE(Main().FnmList->Empty());
    }
};

TEST_F(DisplayOrderTest, SwitchRebuildsTheDosExampleAndKeepsTheSelectedEntry) {
    OpenReadmeSetup();
    Main().MnuOptionsGrpOrder.Click();

    EXPECT_EQ(ListLines(),
              (Lines{"DOCS     README   Read me first", "TOOLS    SETUP    Installer"}));
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_EQ(Main().Header.Caption(), "Group    Filename Description");
    ExpectOrderShown(true);
}

TEST_F(DisplayOrderTest, EveryControlThatTogglesTheOrderSwitchesThereAndBack) {
    struct Case {
        const char* what;
        // A function rather than a pointer to a control, because the header is switched by a mouse
        // double click and the others by Click.
        std::function<void(TMainWnd&)> toggle;
    };
    const Case cases[] = {
        {"menu item", [](TMainWnd& m) { m.MnuOptionsGrpOrder.Click(); }},
        {"tool bar button", [](TMainWnd& m) { m.BtnOptionsGrpOrder.Click(); }},
        {"list popup item", [](TMainWnd& m) { m.PopGrpOrder.Click(); }},
        {"double click on the header",
         [](TMainWnd& m) { QTest::mouseDClick(WidgetOf(m, m.Header), Qt::LeftButton); }},
    };
    Main().Show();
    // Keyboard focus counts only in an active window, so the Focused checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(Main())));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenReadmeSetup();
        // The list gives up the focus first, so finding it focused afterwards proves that the
        // toggle put it there.
        WidgetOf(Main(), Main().ListBox)->clearFocus();
        c.toggle(Main());
        EXPECT_EQ(ListLines(), (Lines{DosByGrp("DOCS", "README", "Read me first"),
                                      DosByGrp("TOOLS", "SETUP", "Installer")}));
        EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
        ExpectOrderShown(true);
        EXPECT_TRUE(Main().ListBox.Focused());

        WidgetOf(Main(), Main().ListBox)->clearFocus();
        // The second toggle brings the window back to file-name order, which is the state the next
        // case starts from.
        c.toggle(Main());
        EXPECT_EQ(ListLines(), (Lines{Dos("README", "DOCS", "Read me first"),
                                      Dos("SETUP", "TOOLS", "Installer")}));
        EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
        ExpectOrderShown(false);
        EXPECT_TRUE(Main().ListBox.Focused());
    }
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(DisplayOrderTest, HeaderPopupItemsChooseTheirOwnOrderEvenWhenItIsShown) {
    struct Case {
        bool start;
        // The item names a fixed order instead of toggling, so the first and third cases choose
        // the order already shown and must leave everything as it was.
        TMenuItem TMainWnd::*item;
        bool target;
    };
    const Case cases[] = {
        {false, &TMainWnd::PopHdrFnmOrder, false},
        {false, &TMainWnd::PopHdrGrpOrder, true},
        {true, &TMainWnd::PopHdrGrpOrder, true},
        {true, &TMainWnd::PopHdrFnmOrder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start ? "from group order to " : "from file-name order to ") +
                     (c.target ? "group order" : "file-name order"));
        // The second and third cases end in group order. The flag is put back before the catalog
        // is opened, so the lines are loaded in file-name order and the single click below leads
        // surely to group order.
        Main().Settings.ByGroup = false;
        OpenReadmeSetup();
        if (c.start)
            Main().MnuOptionsGrpOrder.Click();
        (Main().*c.item).Click();
        const Lines expected = c.target ? Lines{DosByGrp("DOCS", "README", "Read me first"),
                                                DosByGrp("TOOLS", "SETUP", "Installer")}
                                        : Lines{Dos("README", "DOCS", "Read me first"),
                                                Dos("SETUP", "TOOLS", "Installer")};
        EXPECT_EQ(ListLines(), expected);
        // Row 1 must stay selected even when the chosen order was already the one shown.
        EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
        ExpectOrderShown(c.target);
    }
}

TEST_F(DisplayOrderTest, OpeningTheHeaderPopupChecksTheOrderShown) {
    for (const bool byGroup : {false, true, false}) {
        SCOPED_TRACE(byGroup);
        // Both marks are set to the opposite of what is right. In the first pass no switch
        // follows, so nothing but the opening of the popup can correct them.
        Main().PopHdrFnmOrder.SetChecked(byGroup);
        Main().PopHdrGrpOrder.SetChecked(!byGroup);
        // The menu command toggles, so it is clicked only when the order differs: not for the
        // first false, then once for true and once for the last false.
        if (Main().Settings.ByGroup != byGroup)
            Main().MnuOptionsGrpOrder.Click();
        AboutToShow(PopupOf(Main().PopMnuHeader));
        EXPECT_EQ(Main().PopHdrGrpOrder.Checked(), byGroup);
        EXPECT_EQ(Main().PopHdrFnmOrder.Checked(), !byGroup);
    }
}

TEST_F(DisplayOrderTest, OpeningTheListPopupChecksItsGroupOrderItem) {
    for (const bool byGroup : {true, false}) {
        SCOPED_TRACE(byGroup);
        // The window starts in file-name order, so the first click gives group order and the
        // second takes it back. The values in the loop have to follow that sequence.
        Main().MnuOptionsGrpOrder.Click();
        AboutToShow(PopupOf(Main().PopMnuListBox));
        EXPECT_EQ(Main().PopGrpOrder.Checked(), byGroup);
    }
}

TEST_F(DisplayOrderTest, ASwitchWithNothingSelectedSelectsNothing) {
    Open("cat.qvc", {Dos("README", "DOCS", ""), Dos("SETUP", "TOOLS", "")});
    // Opening a catalog selects no row. If it did, the check after the switch would not be testing
    // the case without a selection.
    ASSERT_EQ(Main().ListBox.ItemIndex(), -1);
    Main().MnuOptionsGrpOrder.Click();
    EXPECT_EQ(Main().ListBox.ItemIndex(), -1);
    EXPECT_EQ(Main().ListBox.Count(), 2);
}

TEST_F(DisplayOrderTest, ASwitchOfAnEmptyListChangesOnlyTheHeaderAndTheMarks) {
    Main().MnuFileNewDos.Click();
    // The new catalog starts in file-name order, so the values run true and then false along with
    // the two clicks.
    for (const bool byGroup : {true, false}) {
        SCOPED_TRACE(byGroup);
        Main().MnuOptionsGrpOrder.Click();
        EXPECT_TRUE(ListLines().empty());
        EXPECT_EQ(Main().ListBox.ItemIndex(), -1);
        // The order is a matter of display: the catalog stays unmodified, without a file name and
        // of the DOS kind.
        EXPECT_FALSE(Main().Modified);
        EXPECT_EQ(Main().Settings.FileName, "");
        EXPECT_EQ(Main().Settings.CatType, ctDos);
        ExpectOrderShown(byGroup);
    }
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(DisplayOrderTest, ThereAndBackGivesTheSameLinesAndSelection) {
    const std::string d200(200, 'd');
    // Both long descriptions fill the 200 characters that a switch keeps. The final "!" would show
    // a loss of just the last character.
    const std::string e200 = std::string(199, 'e') + "!";
    struct Case {
        const char* name;
        Lines fnmOrder;
        Lines grpOrder;
        int selected;
        // The row where the selected entry should land once the list is sorted by group.
        int selectedByGroup;
    };
    // In the first catalog the groups sort as empty, abc, ABC, ZED; abc and ABC count as equal, so
    // the names put C before D, and C moves from row 2 to row 1. In the second, b has no group and
    // goes to the top, which pushes the annual report from row 0 to row 1. The name order ignores
    // letter case too: b stands before Zebra.
    const Case cases[] = {
        {"cat.qvc",
         {Dos("A", "ZED", d200), Dos("B", "", "no group"), Dos("C", "abc", e200),
          Dos("D", "ABC", "")},
         {DosByGrp("", "B", "no group"), DosByGrp("abc", "C", e200), DosByGrp("ABC", "D", ""),
          DosByGrp("ZED", "A", d200)},
         2,
         1},
        {"cat.qve",
         {Long("Annual report 1999.doc", "DOCS", d200), Long("b", "", e200),
          Long("Zebra", "DOCS", "z")},
         {LongByGrp("", "b", e200), LongByGrp("DOCS", "Annual report 1999.doc", d200),
          LongByGrp("DOCS", "Zebra", "z")},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.name, c.fnmOrder);
        // The selection below goes by row number, so the lines must first be known to stand in the
        // expected rows.
        ASSERT_EQ(ListLines(), c.fnmOrder);
        Main().ListBox.SetItemIndex(c.selected);

        Main().MnuOptionsGrpOrder.Click();
        EXPECT_EQ(ListLines(), c.grpOrder);
        EXPECT_EQ(Main().ListBox.ItemIndex(), c.selectedByGroup);

        Main().MnuOptionsGrpOrder.Click();
        EXPECT_EQ(ListLines(), c.fnmOrder);
        EXPECT_EQ(Main().ListBox.ItemIndex(), c.selected);
    }
}

TEST_F(DisplayOrderTest, ASwitchKeepsTheFirst200DescriptionCharacters) {
    // The 30 x characters start right after the 200th, so one left in the list would show that the
    // cut came too late.
    const std::string dsc = std::string(200, 'd') + std::string(30, 'x');
    Open("cat.qvc", {Dos("README", "DOCS", dsc)});
    Main().MnuOptionsGrpOrder.Click();
    EXPECT_EQ(ListLines(), Lines{DosByGrp("DOCS", "README", dsc.substr(0, 200))});
    Main().MnuOptionsGrpOrder.Click();
    // The tail was dropped when the line was first rebuilt, so switching back cannot restore it.
    EXPECT_EQ(ListLines(), Lines{Dos("README", "DOCS", dsc.substr(0, 200))});
}

TEST_F(DisplayOrderTest, ASwitchLeavesModifiedAsItWas) {
    Open("cat.qvc", {Dos("README", "DOCS", "")});
    Main().MnuOptionsGrpOrder.Click();
    EXPECT_FALSE(Main().Modified);
    // Closing right after a switch asks nothing.
    Main().Show();
    // No answer is queued for a question. The window must close with no box recorded.
    Main().MnuFileExit.Click();
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(script.Boxes.empty());

    // The other half of the rule: a switch does not clear a flag that was already set, so real
    // changes still count as unsaved.
    Main().Modified = true;
    Main().MnuOptionsGrpOrder.Click();
    EXPECT_TRUE(Main().Modified);
}

TEST_F(DisplayOrderTest, LinesEqualButForCaseCollapseToTheFirstOnASwitch) {
    const std::string first = Dos("readme", "docs", "Read me");
    const std::string second = Dos("README", "DOCS", "read ME");
    Open("cat.qvc", {first, second, Dos("SETUP", "", "")});
    // Opening keeps both lines; it is the rebuilding of the list for the other order that drops
    // the second.
    ASSERT_EQ(ListLines(), (Lines{first, second, Dos("SETUP", "", "")}));
    // The selected line is the one about to disappear, which is the hard case for finding the
    // selection again.
    Main().ListBox.SetItemIndex(1);

    Main().MnuOptionsGrpOrder.Click();
    EXPECT_EQ(ListLines(),
              (Lines{DosByGrp("", "SETUP", ""), DosByGrp("docs", "readme", "Read me")}));
    // The remembered line matches the survivor, letter case ignored.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);

    Main().MnuOptionsGrpOrder.Click();
    // The dropped line does not come back, because the lines are rebuilt from those still in the
    // list.
    EXPECT_EQ(ListLines(), (Lines{first, Dos("SETUP", "", "")}));
    EXPECT_FALSE(Main().Modified);
}

TEST_F(DisplayOrderTest, SavingInGroupOrderWritesFileNameOrderLines) {
    const Lines lines = {Dos("README", "DOCS", "Read me first"), Dos("SETUP", "", "Installer"),
                         Dos("ZIP", "ARCHIVE", "")};
    Open("cat.qvc", lines);
    Main().MnuOptionsGrpOrder.Click();
    // The line goes straight into the list, past the Add dialog, so it has to be built in group
    // order and Modified has to be set by hand.
    Main().ListBox.Add(DosByGrp("DOCS", "MANUAL", "New"));
    Main().Modified = true;
    Main().MnuFileSave.Click();

    // The file holds MANUAL, README, SETUP, ZIP: sorted by name and with the name column first,
    // whatever the screen shows.
    EXPECT_EQ(ReadFile(Path("cat.qvc")),
              Crlf({Dos("MANUAL", "DOCS", "New"), lines[0], lines[1], lines[2]}));
    // Saving must leave the screen alone. The list keeps its group order, with SETUP on top
    // because it has no group.
    EXPECT_EQ(ListLines(), (Lines{DosByGrp("", "SETUP", "Installer"),
                                  DosByGrp("ARCHIVE", "ZIP", ""), DosByGrp("DOCS", "MANUAL", "New"),
                                  DosByGrp("DOCS", "README", "Read me first")}));
    EXPECT_FALSE(Main().Modified);
    // FnmList has to be empty again after the save, just as after a switch.
    EXPECT_TRUE(Main().FnmList->Empty());
}

TEST_F(DisplayOrderTest, ACatalogOpenedInGroupOrderIsShownInGroupOrder) {
    // The order is chosen before any catalog is open, so the lines must be put into group order
    // while they are loaded.
    Main().MnuOptionsGrpOrder.Click();
    Open("cat.qvc", {Dos("README", "DOCS", "Read me first"), Dos("SETUP", "TOOLS", "Installer")});
    EXPECT_EQ(ListLines(), (Lines{DosByGrp("DOCS", "README", "Read me first"),
                                  DosByGrp("TOOLS", "SETUP", "Installer")}));
    ExpectOrderShown(true);
}

// A catalog whose trailing blanks an editor stripped: each line ends before its columns do.
TEST_F(DisplayOrderTest, StrippedLinesKeepTheirFieldsInGroupOrderAndInTheFileSaved) {
    // README with three blanks fills the name column and its separator, so DOCS starts at offset 9
    // where the group belongs. SETUP ends inside its name column and has no group or description
    // at all.
    const std::string stripped = "README   DOCS\r\nSETUP\r\n";
    WriteFile(Path("cat.qvc"), stripped);
    script.File(Path("cat.qvc"));
    Main().MnuFileOpen.Click();
    // In file-name order the file's bytes come back as they were.
    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("cat.qvc")), stripped);

    Main().MnuOptionsGrpOrder.Click();
    // The missing fields must come out empty, not filled with pieces of neighbouring columns, when
    // the group is moved to the front.
    EXPECT_EQ(ListLines(), (Lines{DosByGrp("", "SETUP", ""), DosByGrp("DOCS", "README", "")}));
    Main().ListBox.SetItemIndex(1);
    EXPECT_EQ(LineFnm(Main().ListBox.Items(1)), "README");
    EXPECT_EQ(LineGrp(Main().ListBox.Items(1)), "DOCS");
    Main().MnuFileSave.Click();
    // The switch rebuilt the lines, so the file is now compared with complete Dos lines and no
    // longer with the stripped bytes.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("README", "DOCS", ""), Dos("SETUP", "", "")}));

    Main().MnuOptionsGrpOrder.Click();
    EXPECT_EQ(ListLines(), (Lines{Dos("README", "DOCS", ""), Dos("SETUP", "", "")}));
    // README was selected on row 1 in group order, below SETUP without a group. By name it comes
    // first, so the selection moves to row 0.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(DisplayOrderTest, StrippedLinesOpenedInGroupOrderAndSavedAsLongNamesKeepTheirFields) {
    // Setting the flag directly means that no switch rebuilds the list later: the stripped lines
    // meet the group order during loading.
    Main().Settings.ByGroup = true;
    WriteFile(Path("cat.qvc"), "README   DOCS\r\nSETUP\r\n");
    script.File(Path("cat.qvc"));
    Main().MnuFileOpen.Click();
    EXPECT_EQ(ListLines(), (Lines{DosByGrp("", "SETUP", ""), DosByGrp("DOCS", "README", "")}));
    // The .qve extension turns the catalog into one with long names, so the save changes the
    // column widths as well as the order.
    script.File(Path("cat.qve"));
    Main().MnuFileSaveAs.Click();
    EXPECT_EQ(ReadFile(Path("cat.qve")), Crlf({Long("README", "DOCS", ""), Long("SETUP", "", "")}));
    // The list follows the new kind at once but stays in group order, while the file above was
    // written in file-name order.
    EXPECT_EQ(ListLines(), (Lines{LongByGrp("", "SETUP", ""), LongByGrp("DOCS", "README", "")}));
    EXPECT_TRUE(script.Boxes.empty());
}

} // namespace
} // namespace qiva::testing
