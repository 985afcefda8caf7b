// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's view and command states: ApplySettings, the enabling rules, the option
// toggles, the list font and the minimum window size.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaSGrp.h"
#include "dialogs/QivaSfnm.h"
#include "dialogs/QivaStxt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace qiva::testing {

using namespace platform;

namespace {

// Drives the main window through its list, settings, menus and keys, and checks which commands are
// enabled, which bars show and how large the window may become. The fixture fills the list and
// wraps the opening of menus, so that a test can tell a state refreshed by UpdateToolbar from one
// set when a menu opens. Tests that change the list or Settings directly must call UpdateToolbar
// or ApplySettings themselves before they look at the result. A derived fixture repeats the
// selection and scrolling checks on catalogs of two sizes.
class ViewStatesTest : public AppTest {
protected:
    // Three rows, none selected, and the tool bar told so.
    void FillList() {
        Main().ListBox.Add(MakeLine("CHARLIE", "", "third"));
        Main().ListBox.Add(MakeLine("ALPHA", "DOCS", "first"));
        Main().ListBox.Add(MakeLine("BRAVO", "", "second"));
        Main().UpdateToolbar();
    }

    void ShowActive() {
        Main().Show();
        QApplication::setActiveWindow(WindowOf(Main()));
        WindowOf(Main())->activateWindow();
        // The window must be active before keys are sent to it. If the wait runs out, the ASSERT
        // leaves this helper alone and the test continues with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(Main())));
    }

    // What a row needs for the face's ascent and descent.
    static int FaceHeight(const QWidget* widget) { return QFontMetrics(widget->font()).height(); }

    void PressDown() { QTest::keyClick(WidgetOf(Main(), Main().ListBox), Qt::Key_Down); }

    void OpenEditMenu() { AboutToShow(SubMenuOf(Main(), Main().MnuEdit)); }
    void OpenSearchMenu() { AboutToShow(SubMenuOf(Main(), Main().MnuSearch)); }

    // Change and Delete need the same thing, a selected row. A difference between them is recorded
    // as a failure here, and one value then stands for both.
    bool ChangeDeleteButtons() {
        EXPECT_EQ(Main().BtnEditChange.Enabled(), Main().BtnEditDelete.Enabled());
        return Main().BtnEditChange.Enabled();
    }
    // Returns one state for the three find buttons, which must agree. These follow UpdateToolbar,
    // while the menu items in FindItems are set when the menu opens, so the two can differ for a
    // time.
    bool FindButtons() {
        EXPECT_EQ(Main().BtnSearchFindFnm.Enabled(), Main().BtnSearchFindGrp.Enabled());
        EXPECT_EQ(Main().BtnSearchFindFnm.Enabled(), Main().BtnSearchFindTxt.Enabled());
        return Main().BtnSearchFindFnm.Enabled();
    }
    bool FindItems() {
        EXPECT_EQ(Main().MnuSearchFindFnm.Enabled(), Main().MnuSearchFindGrp.Enabled());
        EXPECT_EQ(Main().MnuSearchFindFnm.Enabled(), Main().MnuSearchFindTxt.Enabled());
        return Main().MnuSearchFindFnm.Enabled();
    }

    // The height the window holds at its smallest for the bars now shown.
    int ExpectedMinHeight() {
        // With a row of 16 and a header of 21 the full sum is 16 + 48 + 24 + 21 + 21 = 130. The
        // bars are taken from Settings, not from what is visible, so ApplySettings must have run
        // before the result is compared with the window.
        int h = Main().ListBox.ItemHeight() + 48;
        if (Main().Settings.Toolbar)
            h += 24;
        if (Main().Settings.Header)
            h += Main().Header.Height();
        if (Main().Settings.Statusbar)
            h += 21;
        return h;
    }
};

// ---------------------------------------------------------------------------------------
// The tool bar follows the list

TEST_F(ViewStatesTest, ChangeAndDeleteButtonsFollowTheSelection) {
    EXPECT_FALSE(ChangeDeleteButtons());
    FillList();
    EXPECT_FALSE(ChangeDeleteButtons());
    Main().ListBox.SetItemIndex(1);
    // Selecting in code is followed by an explicit update; a key or a click brings the update by
    // itself, as the next test shows.
    Main().UpdateToolbar();
    EXPECT_TRUE(ChangeDeleteButtons());
    Main().ListBox.SetItemIndex(-1);
    Main().UpdateToolbar();
    EXPECT_FALSE(ChangeDeleteButtons());
}

TEST_F(ViewStatesTest, UserSelectionEnablesChangeAndDeleteAndKeepsTheFonts) {
    ShowActive();
    FillList();
    // Kept so that the end of the test can show that a change of selection leaves both fonts
    // alone.
    const TFont listFont = Main().ListBox.Font();
    const TFont headerFont = Main().Header.Font();
    ASSERT_FALSE(ChangeDeleteButtons());
    PressDown();
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_TRUE(ChangeDeleteButtons());
    PressDown();
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_TRUE(ChangeDeleteButtons());

    Main().ListBox.SetItemIndex(-1);
    Main().UpdateToolbar();
    ASSERT_FALSE(ChangeDeleteButtons());
    auto* view = static_cast<QListView*>(WidgetOf(Main(), Main().ListBox));
    // The rectangle is in the viewport's coordinates, which is why the click goes to the viewport
    // and not to the view.
    const QRect row = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(Main().ListBox.ItemIndex(), 2);
    EXPECT_TRUE(ChangeDeleteButtons());
    EXPECT_EQ(Main().ListBox.Font(), listFont);
    EXPECT_EQ(Main().Header.Font(), headerFont);
}

TEST_F(ViewStatesTest, NoRowIsSelectedAfterADeleteOrALoad) {
    FillList();
    Main().ListBox.SetItemIndex(0);
    Main().UpdateToolbar();
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    EXPECT_EQ(Main().ListBox.Count(), 2);
    EXPECT_FALSE(ChangeDeleteButtons());

    const std::string path = Path("cat.qvc");
    WriteFile(path, MakeLine("ONE", "", "1") + "\r\n" + MakeLine("TWO", "", "2") + "\r\n");
    // A row is selected first, so that the disabled buttons after the load are the load's doing
    // and not left over from the delete.
    Main().ListBox.SetItemIndex(1);
    Main().UpdateToolbar();
    ASSERT_TRUE(ChangeDeleteButtons());
    Main().LoadCatalog(path, ctDos);
    EXPECT_EQ(Main().ListBox.Count(), 2);
    EXPECT_FALSE(ChangeDeleteButtons());
    EXPECT_TRUE(FindButtons());
}

TEST_F(ViewStatesTest, FindButtonsFollowTheListAfterEveryCommand) {
    EXPECT_FALSE(FindButtons());
    script.Modal([](TForm& form) {
        // The cast to a reference throws if another kind of form opens, so a wrong dialog cannot
        // pass unnoticed.
        dynamic_cast<TEntryForm&>(form).TxtFnm.SetText("ALPHA");
        return int(mrOk);
    });
    Main().BtnEditAdd.Click();
    ASSERT_EQ(Main().ListBox.Count(), 1);
    EXPECT_TRUE(FindButtons());
    // The entry just added is selected, which enables these two without any step by the user.
    EXPECT_TRUE(ChangeDeleteButtons());

    // Adding an entry left the catalog with unsaved changes, so New asks about saving first; No
    // lets it go on to an empty list.
    script.Box(mrNo);
    Main().MnuFileNewDos.Click();
    EXPECT_EQ(Main().ListBox.Count(), 0);
    EXPECT_FALSE(FindButtons());
    EXPECT_FALSE(ChangeDeleteButtons());
}

TEST_F(ViewStatesTest, HiddenBarsGiveTheirSpaceToTheList) {
    ShowActive();
    // With the window's height fixed, whatever a hidden bar gives up can go only to the list.
    Main().SetHeight(500);
    const int full = Main().ListBox.Height();
    const struct {
        const char* name;
        TMenuItem TMainWnd::*toggle;
        int space;
    } cases[] = {
        {"header", &TMainWnd::MnuOptionsHeader, 21},
        {"tool bar", &TMainWnd::MnuOptionsToolbar, 24},
        {"status bar", &TMainWnd::MnuOptionsStatusBar, 21},
    };
    int expected = full;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (Main().*c.toggle).Click();
        // The bars stay hidden from one case to the next, so the gains add up: 21, then 45, then
        // 66 above the full layout.
        expected += c.space;
        EXPECT_EQ(Main().ListBox.Height(), expected);
    }
    // A second click on each item brings its bar back, and the list must return to exactly the
    // height it had.
    for (const auto& c : cases)
        (Main().*c.toggle).Click();
    EXPECT_EQ(Main().ListBox.Height(), full);
    EXPECT_EQ(Main().Toolbar.Top(), 0);
    EXPECT_EQ(Main().StatusBar.Top() + Main().StatusBar.Height(), Main().ClientHeight());
}

TEST_F(ViewStatesTest, FindAgainFollowsTheLastSearchAndItsKey) {
    // Only the key of the last kind of search counts: kind 1 looks at the name, 2 at the group, 3
    // at the text. So kind 1 with an empty name is refused although group and text are filled. An
    // empty list refuses all three, and so do the kinds 0, 4 and 255 whatever the keys are.
    const struct {
        int lastFind;
        const char* fnm;
        const char* grp;
        const char* txt;
        bool rows;
        bool expected;
    } cases[] = {
        {0, "A", "G", "T", true, false},  {1, "A", "", "", true, true},
        {1, "", "G", "T", true, false},   {2, "", "G", "", true, true},
        {2, "A", "", "T", true, false},   {3, "", "", "T", true, true},
        {3, "A", "G", "", true, false},   {1, "A", "G", "T", false, false},
        {2, "A", "G", "T", false, false}, {3, "A", "G", "T", false, false},
        {4, "A", "G", "T", true, false},  {255, "A", "G", "T", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "LastFind " << c.lastFind << " keys '" << c.fnm << "' '" << c.grp << "' '"
                     << c.txt << "' rows " << c.rows);
        // Each case builds its list anew, so a case without rows is not helped by the row of the
        // one before.
        Main().ListBox.Clear();
        if (c.rows)
            Main().ListBox.Add(MakeLine("ALPHA", "", "first"));
        Main().LastFind = TFindKind(c.lastFind);
        Main().LastFnm = c.fnm;
        Main().LastGrp = c.grp;
        Main().LastTxt = c.txt;
        EXPECT_EQ(Main().CanFindAgain(), c.expected);
        // The button, the Search menu and the popup are each refreshed in their own way, and all
        // must agree with CanFindAgain.
        Main().UpdateToolbar();
        EXPECT_EQ(Main().BtnSearchFindAgain.Enabled(), c.expected);
        OpenSearchMenu();
        EXPECT_EQ(Main().MnuSearchFindAgain.Enabled(), c.expected);
        AboutToShow(PopupOf(Main().PopMnuListBox));
        EXPECT_EQ(Main().PopFindAgain.Enabled(), c.expected);
    }
}

// ---------------------------------------------------------------------------------------
// Menus and popups are set when they open

TEST_F(ViewStatesTest, EditMenuItemsAreSetWhenTheMenuOpens) {
    FillList();
    OpenEditMenu();
    EXPECT_FALSE(Main().MnuEditChange.Enabled());
    EXPECT_FALSE(Main().MnuEditDelete.Enabled());
    EXPECT_TRUE(Main().MnuEditAdd.Enabled());
    EXPECT_TRUE(Main().MnuEditGrpList.Enabled());

    // Between openings the items keep their states.
    Main().ListBox.SetItemIndex(2);
    EXPECT_FALSE(Main().MnuEditChange.Enabled());
    OpenEditMenu();
    EXPECT_TRUE(Main().MnuEditChange.Enabled());
    EXPECT_TRUE(Main().MnuEditDelete.Enabled());

    Main().ListBox.SetItemIndex(-1);
    EXPECT_TRUE(Main().MnuEditChange.Enabled());
    // Calls the menu's click handler directly; it refreshes the items just as opening the menu
    // does.
    Main().MnuEdit.OnClick(&Main().MnuEdit);
    EXPECT_FALSE(Main().MnuEditChange.Enabled());
    // Disabled since the menu last opened, the items do not run though a row is now
    // selected: no dialog is asked for.
    Main().ListBox.SetItemIndex(0);
    Main().MnuEditChange.Click();
    Main().MnuEditDelete.Click();
    // Three rows are still there, so the disabled Delete did nothing.
    EXPECT_EQ(Main().ListBox.Count(), 3);
}

TEST_F(ViewStatesTest, SearchMenuFindItemsFollowTheListWhenTheMenuOpens) {
    OpenSearchMenu();
    EXPECT_FALSE(FindItems());
    EXPECT_FALSE(Main().MnuSearchFindAgain.Enabled());

    const std::string path = Path("cat.qvc");
    WriteFile(path, MakeLine("ONE", "", "1") + "\r\n");
    Main().LoadCatalog(path, ctDos);
    Main().LastFind = TFindKind::fkName;
    Main().LastFnm = "ONE";
    // The load does not touch the menu's items; they are still as the empty list left them until
    // the menu opens again.
    EXPECT_FALSE(FindItems());
    OpenSearchMenu();
    EXPECT_TRUE(FindItems());
    EXPECT_TRUE(Main().MnuSearchFindAgain.Enabled());
}

TEST_F(ViewStatesTest, ListPopupItemsAreSetWhenThePopupOpens) {
    AboutToShow(PopupOf(Main().PopMnuListBox));
    EXPECT_FALSE(Main().PopChange.Enabled());
    EXPECT_FALSE(Main().PopDelete.Enabled());
    EXPECT_FALSE(Main().PopFindFnm.Enabled());
    EXPECT_FALSE(Main().PopFindGrp.Enabled());
    EXPECT_FALSE(Main().PopFindTxt.Enabled());
    EXPECT_FALSE(Main().PopGrpOrder.Checked());
    // These three need neither a selection nor rows, so they are enabled even on an empty list.
    for (TMenuItem* always : {&Main().PopAdd, &Main().PopGrpList, &Main().PopGrpOrder})
        EXPECT_TRUE(always->Enabled()) << always->Caption();

    FillList();
    Main().ListBox.SetItemIndex(0);
    EXPECT_FALSE(Main().PopChange.Enabled());
    AboutToShow(PopupOf(Main().PopMnuListBox));
    EXPECT_TRUE(Main().PopChange.Enabled());
    EXPECT_TRUE(Main().PopDelete.Enabled());
    EXPECT_TRUE(Main().PopFindFnm.Enabled());
    EXPECT_TRUE(Main().PopFindGrp.Enabled());
    EXPECT_TRUE(Main().PopFindTxt.Enabled());

    // Changed without ApplySettings: the popup takes its check mark from the setting at the moment
    // it opens.
    Main().Settings.ByGroup = true;
    emit PopupOf(Main().PopMnuListBox)->aboutToShow();
    EXPECT_TRUE(Main().PopGrpOrder.Checked());
}

// A shortcut refreshes its menu first, as opening it does: the key runs exactly when the
// item would be enabled on opening, whatever the menu showed when it last opened.
TEST_F(ViewStatesTest, ShortcutsActExactlyWhenTheirItemWouldBeEnabledOnOpening) {
    ShowActive();
    QWidget* list = WidgetOf(Main(), Main().ListBox);
    const auto press = [list](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(list, key, modifiers);
    };
    // An empty catalog: the Search menu opened shows its finds disabled.
    OpenSearchMenu();
    // The finds must be shown disabled at this point, or the shortcuts below would prove nothing
    // about the refresh.
    ASSERT_FALSE(FindItems());
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("ALPHA");
        return int(mrOk);
    });
    // Adds the first row by key. The Search menu is not opened afterwards, so its items still show
    // the state of the empty list.
    press(Qt::Key_Insert);
    ASSERT_EQ(Main().ListBox.Count(), 1);
    const struct {
        Qt::Key key;
        const char* dialog;
    } finds[] = {{Qt::Key_F, "Find file"}, {Qt::Key_G, "Find group"}, {Qt::Key_T, "Find text"}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.dialog);
        // Emptied in each round, so that the comparison below demands exactly one dialog, the one
        // of this key.
        script.ModalForms.clear();
        script.Modal(mrCancel);
        press(f.key, Qt::ControlModifier);
        EXPECT_EQ(script.ModalForms, std::vector<std::string>{f.dialog});
    }

    // The Edit menu opened with no row selected, then a row selected by the keyboard.
    FillList();
    // FillList adds rows but the entry added earlier may still be selected, so the selection is
    // cleared before the menu opens.
    Main().ListBox.SetItemIndex(-1);
    OpenEditMenu();
    ASSERT_FALSE(Main().MnuEditChange.Enabled());
    press(Qt::Key_Down);
    ASSERT_GE(Main().ListBox.ItemIndex(), 0);
    for (const auto& [key, dialog] :
         {std::pair{Qt::Key_Return, "Change"}, std::pair{Qt::Key_Enter, "Change"},
          std::pair{Qt::Key_Delete, "Delete"}}) {
        SCOPED_TRACE(dialog);
        script.ModalForms.clear();
        script.Modal(mrCancel);
        // Key_Enter is the key on the number pad and carries the keypad modifier; Key_Return is
        // the main one and does not. Both must reach Change.
        press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(script.ModalForms, std::vector<std::string>{dialog});
    }
    // And back: with no row selected, the keys run nothing though the menu last showed the
    // items enabled (a dialog shown here would find no step in the script).
    OpenEditMenu();
    Main().ListBox.SetItemIndex(-1);
    script.ModalForms.clear();
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    EXPECT_TRUE(script.ModalForms.empty());
    // The key itself refreshed the menu: Change was enabled at the last opening and is disabled
    // now.
    EXPECT_FALSE(Main().MnuEditChange.Enabled());
}

// With no row selected the first key that moves selects a row: right after a catalog loads
// Down selects the first row, Home the first and End the last.
TEST_F(ViewStatesTest, FirstMovingKeyAfterALoadSelectsTheFirstOrTheLastRow) {
    const struct {
        Qt::Key key;
        int row;
    } cases[] = {{Qt::Key_Down, 0},     {Qt::Key_Home, 0}, {Qt::Key_End, 2},
                 {Qt::Key_PageDown, 0}, {Qt::Key_Up, 0},   {Qt::Key_PageUp, 0}};
    ShowActive();
    const std::string path = Path("cat.qvc");
    WriteFile(path, MakeLine("ALPHA", "", "1") + "\r\n" + MakeLine("BRAVO", "", "2") + "\r\n" +
                        MakeLine("CHARLIE", "", "3") + "\r\n");
    QWidget* list = WidgetOf(Main(), Main().ListBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Loading again clears the selection, so each key starts from no selected row.
        Main().LoadCatalog(path, ctDos);
        Main().ListBox.SetFocus();
        ASSERT_EQ(Main().ListBox.ItemIndex(), -1);
        ASSERT_FALSE(ChangeDeleteButtons());
        QTest::keyClick(list, c.key);
        EXPECT_EQ(Main().ListBox.ItemIndex(), c.row);
        EXPECT_TRUE(ChangeDeleteButtons()) << "the selection was told";
    }

    // So after a delete, which leaves no row selected.
    Main().ListBox.SetItemIndex(1);
    script.Modal(mrOk);
    // The handler is called directly, so whether the menu item is enabled plays no part.
    Main().MnuEditDeleteClick(nullptr);
    ASSERT_EQ(Main().ListBox.ItemIndex(), -1);
    QTest::keyClick(list, Qt::Key_End);
    // BRAVO is gone from the three rows, which leaves ALPHA at 0 and CHARLIE at 1.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_EQ(LineFnm(Main().ListBox.Items(1)), "CHARLIE");
}

TEST_F(ViewStatesTest, HiddenToolBarKeepsItsStatesUntilShownAgain) {
    ShowActive();
    FillList();
    ASSERT_FALSE(ChangeDeleteButtons());
    Main().MnuOptionsToolbar.Click();
    ASSERT_FALSE(Main().Toolbar.Visible());
    PressDown();
    ASSERT_EQ(Main().ListBox.ItemIndex(), 0);
    // A row is selected, yet the buttons keep their old state because a hidden tool bar is not
    // refreshed.
    EXPECT_FALSE(ChangeDeleteButtons());
    Main().MnuOptionsToolbar.Click();
    EXPECT_TRUE(Main().Toolbar.Visible());
    // Showing the bar again brings the buttons up to date without a call to UpdateToolbar.
    EXPECT_TRUE(ChangeDeleteButtons());

    Main().MnuOptionsToolbar.Click();
    Main().ListBox.Clear();
    Main().UpdateToolbar();
    // The list is empty and UpdateToolbar was called, but while the bar is hidden that call
    // changes nothing. The last click shows the bar and the buttons catch up.
    EXPECT_TRUE(FindButtons());
    EXPECT_TRUE(ChangeDeleteButtons());
    Main().MnuOptionsToolbar.Click();
    EXPECT_FALSE(FindButtons());
    EXPECT_FALSE(ChangeDeleteButtons());
}

// ---------------------------------------------------------------------------------------
// Option toggles

TEST_F(ViewStatesTest, EachOptionToggleFlipsItsSettingAndTheViewFollows) {
    TMainWnd& m = Main();
    // Hints can be switched from the menu and from the tool bar, so that field appears twice and
    // both ways must act alike.
    const struct {
        const char* name;
        bool TSettings::*field;
        std::function<void()> toggle;
    } cases[] = {
        {"tool bar", &TSettings::Toolbar, [&] { m.MnuOptionsToolbar.Click(); }},
        {"header", &TSettings::Header, [&] { m.MnuOptionsHeader.Click(); }},
        {"status bar", &TSettings::Statusbar, [&] { m.MnuOptionsStatusBar.Click(); }},
        {"hints", &TSettings::Hints, [&] { m.MnuOptionsHints.Click(); }},
        {"hints button", &TSettings::Hints, [&] { m.BtnOptionsHints.Click(); }},
        {"save position", &TSettings::SavePos, [&] { m.MnuOptionsSavePos.Click(); }},
    };
    // Compares each setting with the view: the bars' visibility, the check marks of the menu and
    // the state of the hints button. For hints the check mark of the Qt action is read too, not
    // just that of the menu item's wrapper.
    const auto expectViewFollows = [&m] {
        const TSettings& s = m.Settings;
        EXPECT_EQ(m.Toolbar.Visible(), s.Toolbar);
        EXPECT_EQ(m.Header.Visible(), s.Header);
        EXPECT_EQ(m.StatusBar.Visible(), s.Statusbar);
        EXPECT_EQ(m.ShowHint(), s.Hints);
        EXPECT_EQ(m.MnuOptionsGrpOrder.Checked(), s.ByGroup);
        EXPECT_EQ(m.MnuOptionsToolbar.Checked(), s.Toolbar);
        EXPECT_EQ(m.MnuOptionsHeader.Checked(), s.Header);
        EXPECT_EQ(m.MnuOptionsStatusBar.Checked(), s.Statusbar);
        EXPECT_EQ(m.MnuOptionsHints.Checked(), s.Hints);
        EXPECT_EQ(m.MnuOptionsSavePos.Checked(), s.SavePos);
        EXPECT_EQ(ActionOf(m, m.MnuOptionsHints)->isChecked(), s.Hints);
        EXPECT_EQ(m.BtnOptionsHints.Down(), s.Hints);
    };
    expectViewFollows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSettings before = m.Settings;
        c.toggle();
        // The whole structure is compared, not just the one field, so a toggle that also changed
        // another setting would fail.
        TSettings flipped = before;
        flipped.*c.field = !(before.*c.field);
        EXPECT_EQ(m.Settings, flipped);
        expectViewFollows();
        // The second click must restore the starting settings, which also leaves the next case a
        // known state.
        c.toggle();
        EXPECT_EQ(m.Settings, before);
        expectViewFollows();
    }
}

TEST_F(ViewStatesTest, HintsOptionDecidesWhetherToolTipsShow) {
    ShowActive();
    QWidget* button = WidgetOf(Main(), Main().BtnEditAdd);
    // Sends the tool tip event straight to the button, so no mouse has to rest there. The event is
    // handled before sendEvent returns, and the result can be read at once.
    const auto hover = [button] {
        // A tip fades out a while after it is told to hide.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        const QPoint at(5, 5);
        QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
        return QToolTip::isVisible() && QToolTip::text() == "Add";
    };
    EXPECT_TRUE(hover());
    Main().MnuOptionsHints.Click();
    EXPECT_FALSE(hover());
    Main().BtnOptionsHints.Click();
    EXPECT_TRUE(hover());
}

// ---------------------------------------------------------------------------------------
// The selected entry in sight

// The entry that Add, Change or a find selects comes into sight at once, at any size: the
// list's layout follows from its number of rows, with nothing laid out in batches later.
class InSightTest : public ViewStatesTest, public ::testing::WithParamInterface<int> {
protected:
    static std::string Name(int i) {
        char name[16];
        // Seven digits with leading zeros make the order by name the same as the order by number:
        // 9950 gives "N0009950". A million entries end at 999999, which still fits.
        std::snprintf(name, sizeof name, "N%07d", i);
        return name;
    }
};

TEST_P(InSightTest, TheSelectedEntryComesIntoSightAfterAddChangeAndEveryFind) {
    const int n = GetParam();
    const std::string path = Path("big.qvc");
    {
        std::string bytes;
        // About 40 bytes for each entry are set aside at once, so that a million appends do not
        // keep moving the text.
        bytes.reserve(std::size_t(n) * 40);
        for (int i = 0; i < n; ++i) {
            // Two entries near the end carry " far" in their text and one between them has the
            // group FAR. With 10000 entries these are 9950 and 9997, and 9980 for the group.
            const bool far = i == n - 50 || i == n - 3;
            bytes += MakeLine(Name(i), i == n - 20 ? "FAR" : "",
                              "entry " + std::to_string(i) + (far ? " far" : "")) +
                     "\r\n";
        }
        WriteFile(path, bytes);
    }
    ShowActive();
    auto* view = static_cast<QListView*>(WidgetOf(Main(), Main().ListBox));
    // The whole rectangle of the row must lie in the viewport, so a row cut off at an edge does
    // not count. The test for no selection comes first, as there is no row to measure then.
    const auto inSight = [&] {
        const int row = Main().ListBox.ItemIndex();
        return row >= 0 &&
               view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)));
    };
    const auto typed = [this](const std::function<void(TForm&)>& type) {
        // The function is copied into the step, because the step runs later, after typed has
        // returned.
        script.Modal([type](TForm& form) {
            type(form);
            return int(mrOk);
        });
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::string selected;
    } cases[] = {
        {"Add",
         [&] {
             typed([](TForm& f) { dynamic_cast<TDlgAdd&>(f).TxtFnm.SetText("ZZZZZZZZ"); });
             Main().MnuEditAdd.Click();
         },
         "ZZZZZZZZ"},
        {"Change",
         [&] {
             // Change needs a selected row. The new name moves the entry from near the top to the
             // end of the list, so it would be out of sight without scrolling.
             Main().ListBox.SetItemIndex(1);
             typed([](TForm& f) { dynamic_cast<TDlgChange&>(f).TxtFnm.SetText("ZZZZZZZY"); });
             Main().MnuEditChange.Click();
         },
         "ZZZZZZZY"},
        {"Find name",
         [&] {
             typed([&](TForm& f) { dynamic_cast<TDlgFindFnm&>(f).TxtFnm.SetText(Name(n - 10)); });
             Main().MnuSearchFindFnm.Click();
         },
         Name(n - 10)},
        {"Find group",
         [&] {
             typed([](TForm& f) { dynamic_cast<TDlgFindGrp&>(f).TxtGrp.SetText("FAR"); });
             Main().MnuSearchFindGrp.Click();
         },
         Name(n - 20)},
        {"Find text",
         [&] {
             // The first match from the top is n - 50, ahead of the one at n - 3, which is left
             // for Find again.
             typed([](TForm& f) { dynamic_cast<TDlgFindTxt&>(f).TxtText.SetText(" far"); });
             Main().MnuSearchFindTxt.Click();
         },
         Name(n - 50)},
        {"Find again",
         [&] {
             // Starts from the first match and relies on the case before it, since the search for
             // " far" is still the last one made. The next match is n - 3. The entry at n - 20 is
             // passed over, because FAR is its group and not its text.
             Main().ListBox.SetItemIndex(n - 50);
             Main().MnuSearchFindAgain.Click();
         },
         Name(n - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each right after the catalog is read, before any event has run.
        Main().LoadCatalog(path, ctDos);
        c.act();
        // Ends the test before Items is asked for row -1.
        ASSERT_GE(Main().ListBox.ItemIndex(), 0);
        EXPECT_EQ(LineFnm(Main().ListBox.Items(Main().ListBox.ItemIndex())), c.selected);
        // Checked with no events processed in between, so the scrolling must have been done within
        // the command itself.
        EXPECT_TRUE(inSight());
    }

    // The keys, the wheel and the scroll bar move the list at once too, before and after a
    // row is added.
    Main().LoadCatalog(path, ctDos);
    QScrollBar* bar = view->verticalScrollBar();
    const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
    // The number of whole rows in view; the division drops a row that shows in part. A viewport of
    // 400 with rows of 16 holds 25.
    const int full = view->viewport()->height() / rowHeight;
    const auto key = [&](Qt::Key k) { QTest::keyClick(view, k); };
    const auto rowInSight = [&](int row) { return Main().ListBox.ItemIndex() == row && inSight(); };
    // The bar counts in rows: with 10000 entries and 25 in view its largest value is 9975.
    EXPECT_EQ(bar->maximum(), n - full) << "the whole list can be scrolled through at once";
    key(Qt::Key_End);
    EXPECT_TRUE(rowInSight(n - 1));
    key(Qt::Key_Home);
    EXPECT_TRUE(rowInSight(0));
    key(Qt::Key_PageDown);
    // More than one row down from the top, so the key moved by a page and not by a single line.
    EXPECT_GT(Main().ListBox.ItemIndex(), 1);
    EXPECT_TRUE(inSight());
    // In order of name, "M" comes before every name starting with "N", so this entry goes to the
    // top and the list has to scroll back up to it.
    typed([](TForm& f) { dynamic_cast<TDlgAdd&>(f).TxtFnm.SetText("M"); });
    Main().MnuEditAdd.Click();
    EXPECT_TRUE(inSight());
    EXPECT_EQ(bar->maximum(), n + 1 - full);
    key(Qt::Key_End);
    // There are n + 1 rows now, so the last one has the index n.
    EXPECT_TRUE(rowInSight(n));
    key(Qt::Key_Up);
    EXPECT_TRUE(rowInSight(n - 1));
    bar->setValue(n / 2);
    // A bar value of n / 2 puts that row at the top of the viewport, and the point one pixel
    // inside belongs to it.
    EXPECT_EQ(view->indexAt(QPoint(1, 1)).row(), n / 2);
    // Two row heights and one pixel down lies in the third row, which shows that the rows between
    // are laid out without gaps.
    EXPECT_EQ(view->indexAt(QPoint(1, rowHeight * 2 + 1)).row(), n / 2 + 2);
    const QPoint middle = view->viewport()->rect().center();
    // An angle of -120 is one notch of the wheel towards the user. The pixel distance is left
    // null, so the angle decides, and one notch moves by the number of lines set in Qt.
    QWheelEvent wheel(middle, view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(bar->value(), n / 2 + QApplication::wheelScrollLines());
}

// The function turns the parameter into the test's name, such as "10000Entries"; a test name may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, InSightTest, ::testing::Values(10'000, 1'000'000),
                         [](const auto& test) { return std::to_string(test.param) + "Entries"; });

// ---------------------------------------------------------------------------------------
// Rows wider than the list

TEST_F(ViewStatesTest, LongRowsScrollSidewaysToTheirEndAndShowWholeInATip) {
    ShowActive();
    FillList();
    auto* view = static_cast<QListView*>(WidgetOf(Main(), Main().ListBox));
    QScrollBar* bar = view->horizontalScrollBar();
    // The width for sideways scrolling is allowed to settle in the event loop, so the test waits a
    // moment before it reads the bar.
    const auto laidOut = [] { QTest::qWait(50); };
    laidOut();
    EXPECT_EQ(bar->maximum(), 0) << "short rows need no scrolling";

    const std::string line = MakeLine("LONG", "DOCS", std::string(190, 'd') + " the end");
    // Add returns the row where the line was put, which the checks below use instead of assuming a
    // place.
    const int row = Main().ListBox.Add(line);
    laidOut();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QString text = QString::fromLatin1(line.c_str());
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // Scrolled fully to the right, the row begins left of the viewport. A left edge of -900 with
    // text 1500 wide ends at 600, and that end must not lie beyond the viewport's width.
    EXPECT_LE(rect.left() + view->fontMetrics().horizontalAdvance(text), view->viewport()->width());

    bar->setValue(0);
    // Returns the tip's text for a row, or an empty string if none appears. The tip before it must
    // be gone first, or its text could be taken for the new one.
    const auto tip = [view](int at) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        const QPoint pos = view->visualRect(view->model()->index(at, 0)).center();
        QHelpEvent event(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(tip(row).contains(QString::fromLatin1("dddd the end"))) << "the whole entry";
    // LONG is padded to nine columns, so five blanks stand before the group, and the tip must keep
    // them.
    EXPECT_TRUE(tip(row).contains(QString::fromLatin1("LONG     DOCS")));
    // Picks a row other than the long one, wherever that was put.
    EXPECT_EQ(tip(row == 0 ? 1 : 0), QString()) << "a row shown whole has no tip";
    QToolTip::hideText();

    // The widest row gone, the rows fit again.
    Main().ListBox.Delete(row);
    laidOut();
    EXPECT_EQ(bar->maximum(), 0);
}

// ---------------------------------------------------------------------------------------
// The list font

TEST_F(ViewStatesTest, HeaderHeightIsTheFontHeightTimesOnePointFour) {
    // The sign of the height is dropped and the product rounded to the nearest whole number: 13
    // gives 18.2 and so 18, 19 gives 26.6 and so 27, and 16 and -16 both give 22.
    const struct {
        int fontHeight;
        int headerHeight;
    } cases[] = {
        {-15, 21}, {-13, 18}, {-16, 22}, {-19, 27}, {-20, 28}, {16, 22},
    };
    ShowActive();
    FillList();
    const std::vector<std::string> lines = ListLines();
    auto* view = static_cast<QListView*>(WidgetOf(Main(), Main().ListBox));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontHeight);
        // ApplyListFont takes the font from the dialog object, so setting it there does what
        // accepting the font dialog would do.
        Main().DlgFont.Font = TFont("Courier", c.fontHeight, clNavy);
        Main().ApplyListFont();
        EXPECT_EQ(Main().ListBox.Font(), Main().DlgFont.Font);
        EXPECT_EQ(Main().Header.Font(), Main().DlgFont.Font);
        // The row follows the larger of the font's height and what the face needs, while the
        // header follows the font's height alone.
        const int rowHeight = std::max(std::abs(c.fontHeight), FaceHeight(view));
        EXPECT_EQ(Main().ListBox.ItemHeight(), rowHeight);
        EXPECT_EQ(Main().Header.Height(), c.headerHeight);
        // The rows on screen take the new height; their lines stay.
        QApplication::processEvents();
        EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), rowHeight);
        EXPECT_EQ(ListLines(), lines);
    }
}

// A row as high as the font's character height would cut the acute of "\xC9" and the "_"
// below the line: rows take the face's ascent and descent, and the minimum height the row.
TEST_F(ViewStatesTest, RowsAreTallEnoughForTheFacesAscentAndDescent) {
    ShowActive();
    // The escapes are single Latin-1 bytes. Each ends where the next character is no hexadecimal
    // digit, as T and the underscore are not.
    Main().ListBox.Add(MakeLine("\xC9T\xC9_1", "", "G\xC9_"));
    auto* view = static_cast<QListView*>(WidgetOf(Main(), Main().ListBox));
    for (int height : {-13, -15, -20, -32}) {
        SCOPED_TRACE(height);
        Main().DlgFont.Font = TFont("Courier", height, clBlack);
        Main().ApplyListFont();
        QApplication::processEvents();
        const QFontMetrics metrics(view->font());
        const QRect row = view->visualRect(view->model()->index(0, 0));
        EXPECT_GE(row.height(), metrics.ascent() + metrics.descent());
        EXPECT_EQ(Main().ListBox.ItemHeight(), row.height());
        // The tool bar of 24, the header as it now is and the status bar of 21. The header grows
        // with the font, so it has to be read again in each round.
        const int bars = 24 + Main().Header.Height() + 21;
        EXPECT_EQ(Main().MinHeight(), row.height() + 48 + bars);
    }
}

TEST_F(ViewStatesTest, FontCommandStartsFromTheListFontAndAppliesTheChoice) {
    const TFont before = Main().ListBox.Font();
    script.Font([&](TFontDialog& dialog) {
        EXPECT_EQ(dialog.Font, before);
        // Only the height is changed, so that the check on the name can show that the rest of the
        // list's font was carried into the dialog and back.
        dialog.Font.Height = -19;
        return true;
    });
    Main().BtnOptionsFont.Click();
    EXPECT_EQ(Main().ListBox.Font().Height, -19);
    EXPECT_EQ(Main().Header.Font().Height, -19);
    EXPECT_EQ(Main().ListBox.Font().Name, before.Name);
    EXPECT_EQ(Main().Header.Height(), 27);
    EXPECT_EQ(Main().ListBox.ItemHeight(),
              std::max(19, FaceHeight(WidgetOf(Main(), Main().ListBox))));
}

TEST_F(ViewStatesTest, CancelledFontDialogChangesNeitherFont) {
    const TFont list = Main().ListBox.Font();
    const TFont header = Main().Header.Font();
    const int headerHeight = Main().Header.Height();
    const int rowHeight = Main().ListBox.ItemHeight();
    script.Font([](TFontDialog& dialog) {
        // The dialog's font is changed although the answer is no, so the test fails if the program
        // takes the font without looking at the result.
        dialog.Font = TFont("Fixedsys", -30, clNavy);
        return false;
    });
    Main().MnuOptionsFont.Click();
    EXPECT_EQ(Main().ListBox.Font(), list);
    EXPECT_EQ(Main().Header.Font(), header);
    EXPECT_EQ(Main().Header.Height(), headerHeight);
    EXPECT_EQ(Main().ListBox.ItemHeight(), rowHeight);
}

// ---------------------------------------------------------------------------------------
// Minimum window size

TEST_F(ViewStatesTest, MinimumSizeCountsTheRowAndTheBarsShown) {
    EXPECT_EQ(Main().MinWidth(), 325);
    const struct {
        bool toolbar, header, statusbar;
    } cases[] = {
        {true, true, true},   {false, false, false}, {true, false, false},
        {false, true, false}, {false, false, true},  {true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.toolbar << c.header << c.statusbar);
        Main().Settings.Toolbar = c.toolbar;
        Main().Settings.Header = c.header;
        Main().Settings.Statusbar = c.statusbar;
        // The fields alone change nothing on screen; ApplySettings works out the new minimum,
        // which is then compared for six combinations of bars.
        Main().ApplySettings();
        EXPECT_EQ(Main().MinHeight(), ExpectedMinHeight());
    }
    // Default fonts: Courier -15 rows (at least the face's height), Fixedsys -15 header of 21.
    Main().Settings = DefaultSettings;
    Main().ApplySettings();
    // The face's height depends on the font found on the machine, so it is measured and not
    // written down as a number.
    const int row = std::max(15, FaceHeight(WidgetOf(Main(), Main().ListBox)));
    EXPECT_EQ(Main().MinHeight(), row + 48 + 24 + 21 + 21);
    Main().Settings.Toolbar = Main().Settings.Header = Main().Settings.Statusbar = false;
    Main().ApplySettings();
    EXPECT_EQ(Main().MinHeight(), row + 48);
}

TEST_F(ViewStatesTest, MinimumSizeActsOnlyOnceTheWindowHasBeenShown) {
    // Before the first Show a size below the minimum is accepted as given.
    Main().SetWidth(200);
    Main().SetHeight(60);
    EXPECT_EQ(Main().Width(), 200);
    EXPECT_EQ(Main().Height(), 60);

    // Returns to a size above the minimum before Show, so that the limit is seen to act on the
    // calls made after it.
    Main().SetHeight(400);
    Main().SetWidth(600);
    Main().Show();
    EXPECT_TRUE(Main().Shown);
    Main().SetWidth(200);
    Main().SetHeight(60);
    EXPECT_EQ(Main().Width(), 325);
    EXPECT_EQ(Main().Height(), Main().MinHeight());
    // Makes sure that the check before it means something: the height asked for was really below
    // the minimum.
    EXPECT_GT(Main().MinHeight(), 60);
}

TEST_F(ViewStatesTest, HidingAndShowingTheHeaderMovesTheMinimumAtOnce) {
    Main().Show();
    // Asks for far too little, so that the window stops at exactly its minimum.
    Main().SetHeight(10);
    const int withHeader = Main().MinHeight();
    ASSERT_EQ(Main().Height(), withHeader);

    Main().MnuOptionsHeader.Click();
    // The header keeps its height while hidden, so the difference can still be read from it.
    EXPECT_EQ(Main().MinHeight(), withHeader - Main().Header.Height());
    // A lower minimum is tested by asking again for too little; the window must now stop lower by
    // the header's height.
    Main().SetHeight(10);
    EXPECT_EQ(Main().Height(), withHeader - Main().Header.Height());

    Main().MnuOptionsHeader.Click();
    EXPECT_EQ(Main().MinHeight(), withHeader);
    // The window stood at the smaller minimum, so the returning header raises its height without
    // any call to SetHeight.
    EXPECT_EQ(Main().Height(), withHeader);
}

TEST_F(ViewStatesTest, HeightBelowTheMinimumIsRaisedByApplySettings) {
    // The window has not been shown, so the small height holds until ApplySettings raises it.
    Main().SetHeight(40);
    ASSERT_EQ(Main().Height(), 40);
    Main().ApplySettings();
    EXPECT_EQ(Main().Height(), Main().MinHeight());
    Main().SetHeight(500);
    Main().ApplySettings();
    // ApplySettings lifts a height that is too small but leaves one above the minimum as it is.
    EXPECT_EQ(Main().Height(), 500);
}

// ---------------------------------------------------------------------------------------
// Status bar

TEST_F(ViewStatesTest, StatusTextIsThePathAsSpelledElidedInTheMiddleAndWholeInItsTip) {
    ShowActive();
    auto* label = static_cast<QLabel*>(WidgetOf(Main(), Main().StatusTxt));
    // The long run of one letter makes the path too wide for the bar, and the two escapes are one
    // accented letter in UTF-8, which is why the text is decoded with fromUtf8.
    const std::string folder = "/Home/User/" + std::string(90, 'D') + "/Caf\xC3\x89/";
    const std::string path = folder + "MyCatalog.QVC";
    const QString whole = QString::fromUtf8(path.c_str());
    Main().Settings.FileName = path;
    Main().ApplySettings();
    // The caption keeps the whole path; only the text of the label beneath it is shortened.
    EXPECT_EQ(Main().StatusTxt.Caption(), path);
    EXPECT_EQ(label->toolTip(), whole);
    // Tried at the present width and at 400. The list is built before the loop starts, so the
    // first value is the width from before any change.
    for (int width : {Main().Width(), 400}) {
        SCOPED_TRACE(width);
        Main().SetWidth(width);
        // The label gets its new width through events, so they have to run before its text is
        // read.
        QApplication::processEvents();
        const QString shown = label->text();
        EXPECT_TRUE(shown.startsWith("/Home/User/DD")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("/MyCatalog.QVC")) << shown.toStdString();
        // The character is the single ellipsis sign, not three dots. With the checks on both ends
        // it shows that the cut is in the middle of the path.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    }

    Main().Settings.FileName = "/tmp/cats/OTHER.QVC";
    Main().ApplySettings();
    // A path that fits is shown without any cut, and the tip has the same text.
    EXPECT_EQ(label->text(), "/tmp/cats/OTHER.QVC");
    EXPECT_EQ(label->toolTip(), "/tmp/cats/OTHER.QVC");

    // With no file name, neither the text nor the tip of the path before may remain.
    Main().Settings.FileName.clear();
    Main().ApplySettings();
    EXPECT_EQ(Main().StatusTxt.Caption(), "");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->toolTip(), "");
}

} // namespace
} // namespace qiva::testing
