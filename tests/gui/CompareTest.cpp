// SPDX-License-Identifier: GPL-3.0-or-later
// Compare with folder as a person uses it: the scripted user picks the folder, goes through
// the real dialog's tabs by their keys, checks rows in its tables and chooses what to do; the
// catalog and its history tell the result.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "dialogs/QivaCmpF.h"
#include "dialogs/QivaCmpR.h"
#include "dialogs/QivaFAdd.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace qiva::testing {

using namespace platform;

namespace {

// Runs the compare command on a four-line catalog and a folder of four files, then reads the
// outcome from the list, the Modified flag, the undo caption and the boxes. SetUp opens the
// catalog, and a test hands its dialog steps to the script before it clicks the menu, because the
// dialogs open and close inside that click. A step gets the live form, works its controls and
// returns the modal result. NOTES and README match notes.txt and readme.txt, which leaves GONE and
// LOST without a file and new.txt and zip.txt without an entry; row numbers in the tests rest on
// that.
class CompareTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::create_directory(Path("folder"));
        // Catalog names are upper case and have no extension, so readme.txt can pair with README
        // only if the comparison passes over letter case and ".txt".
        for (const char* name : {"readme.txt", "notes.txt", "new.txt", "zip.txt"})
            WriteFile(Path("folder/") + name, "x");
        WriteFile(Path("cat.qvc"), Crlf(Four));
        script.File(Path("cat.qvc"));
        Main().MnuFileOpen.Click();
        // A fatal failure here keeps the test body from running, so no test starts on a
        // half-loaded catalog. It also proves that Four is written in the order the list shows.
        ASSERT_EQ(ListLines(), Four);
    }

    // Compare with the folder; step sets the dialog up and ends it, pick answers the list
    // that Rename entry to file opens.
    void Compare(std::function<int(TDlgCompare&)> step, std::function<int(TForm&)> pick = {}) {
        // Answers are queued in the order the program asks for them: the folder, the compare
        // dialog, then the pick list if there is one.
        script.Folder(Path("folder"));
        // The cast to a reference throws if some other form opens, so a step cannot run on the
        // wrong dialog.
        script.Modal([step](TForm& form) { return step(dynamic_cast<TDlgCompare&>(form)); });
        // An empty function means that no second dialog is expected, so none is queued.
        if (pick)
            script.Modal(pick);
        Main().MnuToolsCompare.Click();
    }

    // The dialog as the person has it in front of them: the active window, its keys live.
    static void Activate(TForm& form) {
        QWidget* window = WindowOf(form);
        QApplication::setActiveWindow(window);
        window->activateWindow();
        // Key events depend on the focus, which is settled once the window is active. A failed
        // assertion leaves this helper alone; the calling step goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Keys pressed where the focus is.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        // Without a focus widget the key would have no target, so the helper records the failure
        // and returns before using the pointer.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    // Asks the tab bar for its accessible child at the tab's index. A missing interface or child
    // gives an empty string, which fails the caller's comparison instead of crashing the test.
    static std::string AccessibleTabName(TDlgCompare& dlg, int tab) {
        QTabBar* bar = WidgetOf<QTabWidget>(dlg, dlg.Pages)->tabBar();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
        return iface && iface->child(tab) ? iface->child(tab)->text(QAccessible::Name).toStdString()
                                          : std::string();
    }

    // Sorted by name, as the list shows them. GONE alone has a group, so a rename can be seen to
    // keep group and description.
    const std::vector<std::string> Four = {Dos("GONE", "DOCS", "was here"), Dos("LOST", "", "x"),
                                           Dos("NOTES", "", "n"), Dos("README", "", "r")};
};

} // namespace

TEST_F(CompareTest, TheTabsHoldTheEntriesWithoutFileAndTheFilesWithoutEntry) {
    Compare([this](TDlgCompare& dlg) {
        EXPECT_EQ(dlg.Pages.ActivePage(), &dlg.TabMissing);
        EXPECT_EQ(dlg.Missing.RowCount(), 2);
        EXPECT_EQ(dlg.Missing.OnCell(0, 0), "GONE");
        EXPECT_EQ(dlg.Missing.OnCell(1, 0), "LOST");
        EXPECT_EQ(dlg.Unlisted.RowCount(), 2);
        EXPECT_EQ(dlg.Unlisted.OnCell(0, 0), "new.txt");
        EXPECT_EQ(dlg.Unlisted.OnCell(1, 0), "zip.txt");
        EXPECT_EQ(dlg.LblMissing.Caption(), "Entries with no file of their name in the folder: 2");
        // What a screen reader reads for each tab: its title without the access key mark.
        EXPECT_EQ(AccessibleTabName(dlg, 0), "Entries without file (2)");
        EXPECT_EQ(AccessibleTabName(dlg, 1), "Files without entry (2)");
        // The page itself carries the same name as its tab, not just the tab bar's child.
        EXPECT_EQ(WidgetOf(dlg, dlg.TabUnlisted)->accessibleName().toStdString(),
                  "Files without entry (2)");
        return int(mrCancel);
    });
    // Cancel must leave both the lines and the Modified flag as they were after opening.
    EXPECT_EQ(ListLines(), Four);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CompareTest, TheTabKeysGoRoundThePagesFromTheTable) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // From the first of two pages, forward and back both land on the second; the table
    // that has the focus keeps none of these keys for itself.
    const Case cases[] = {{Qt::Key_Tab, Qt::ControlModifier},
                          {Qt::Key_PageDown, Qt::ControlModifier},
                          {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                          {Qt::Key_PageUp, Qt::ControlModifier}};
    for (const Case& c : cases) {
        // Names the key combination in a failure message, since the four cases share the same
        // expectations.
        SCOPED_TRACE(QKeySequence(int(c.modifiers) | c.key).toString().toStdString());
        Compare([&](TDlgCompare& dlg) {
            Activate(dlg);
            EXPECT_TRUE(WidgetOf(dlg, dlg.Missing)->hasFocus());
            Press(c.key, c.modifiers);
            EXPECT_EQ(dlg.Pages.ActivePage(), &dlg.TabUnlisted);
            // The focus goes on where the new page begins.
            EXPECT_TRUE(WidgetOf(dlg, dlg.Unlisted)->hasFocus());
            Press(c.key, c.modifiers);
            EXPECT_EQ(dlg.Pages.ActivePage(), &dlg.TabMissing);
            EXPECT_TRUE(WidgetOf(dlg, dlg.Missing)->hasFocus());
            // The third press leaves the dialog on the second page before Cancel. The next showing
            // would open there if the page were carried over.
            Press(c.key, c.modifiers);
            return int(mrCancel);
        });
    }
    // A new comparison starts on the first page again.
    Compare([](TDlgCompare& dlg) {
        // The last case above closed on page 1, so index 0 here shows a real reset.
        EXPECT_EQ(dlg.Pages.ActivePageIndex(), 0);
        return int(mrCancel);
    });
}

TEST_F(CompareTest, DeletingTheCheckedEntriesIsOneStep) {
    Compare([](TDlgCompare& dlg) {
        // Rows 0 and 1 are GONE and LOST, which are Four[0] and Four[1]; the two matched entries
        // remain.
        dlg.Missing.SetChecked(0, true);
        dlg.Missing.SetChecked(1, true);
        dlg.BtnDelete.Click();
        // The button's click has already set how the dialog ends, so the step adds no result of
        // its own.
        return int(mrNone);
    });
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Four[2], Four[3]}));
    // One caption for two entries shows that they share a single undo step; one undo must bring
    // both back and clear Modified.
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo delete 2 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), Four);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CompareTest, AnEntryTakesTheNameOfTheFilePickedAndKeepsTheRest) {
    Compare(
        [](TDlgCompare& dlg) {
            // Rename works on the selected row, not on check marks as Delete does. Row 0 is GONE.
            dlg.Missing.SetItemIndex(0);
            dlg.BtnRename.Click();
            return int(mrNone);
        },
        [](TForm& form) {
            auto& dlg = dynamic_cast<TDlgCompareRename&>(form);
            EXPECT_EQ(dlg.LblFiles.Caption(), "Give GONE the name of the file:");
            EXPECT_EQ(dlg.Files.RowCount(), 2);
            // A list to pick one from: no check boxes to set.
            dlg.Files.SetChecked(1, true);
            EXPECT_FALSE(dlg.Files.Checked(1));
            // Row 0 is new.txt, so the entry becomes NEW: upper case and without the extension.
            dlg.Files.SetItemIndex(0);
            return int(mrOk);
        });
    // The renamed line is sorted in anew: NEW comes after LOST and before NOTES, so it moves from
    // row 0 to row 1, and the selection must follow it.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Four[1], Dos("NEW", "DOCS", "was here"),
                                                     Four[2], Four[3]}));
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Dos("NEW", "DOCS", "was here"));
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo rename GONE");
}

TEST_F(CompareTest, ThePickListStartsOnTheFileSelectedOnTheSecondTab) {
    Compare(
        [](TDlgCompare& dlg) {
            dlg.Missing.SetItemIndex(1);
            dlg.Pages.SetActivePage(&dlg.TabUnlisted);
            dlg.Unlisted.SetItemIndex(1);
            // Returns the rename result directly, which takes the same path as the button without
            // a click.
            return int(TDlgCompare::mrRenameEntry);
        },
        [](TForm& form) {
            // Nothing is selected in the pick list here, so index 1 must come from the second tab.
            // OK then turns LOST into ZIP, which sorts last.
            EXPECT_EQ(dynamic_cast<TDlgCompareRename&>(form).SelectedFile(), 1);
            return int(mrOk);
        });
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Four[0], Four[2], Four[3], Dos("ZIP", "", "x")}));
}

TEST_F(CompareTest, ADoubleClickPicksTheFile) {
    // No row is selected by the test, yet GONE is the entry renamed, so the first row serves as
    // the starting choice.
    Compare([](TDlgCompare&) { return int(TDlgCompare::mrRenameEntry); },
            [](TForm& form) {
                auto& dlg = dynamic_cast<TDlgCompareRename&>(form);
                auto* view = WidgetOf<QAbstractItemView>(dlg, dlg.Files);
                const QRect second = view->visualRect(view->model()->index(1, 1));
                // visualRect gives viewport coordinates, so the mouse events go to the viewport
                // and not to the view around it.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
                // The double click has to accept the list by itself; mrNone gives it no help.
                return int(mrNone);
            });
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Four[1], Four[2], Four[3],
                                                     Dos("ZIP", "DOCS", "was here")}));
}

TEST_F(CompareTest, CancellingThePickListRenamesNothing) {
    Compare([](TDlgCompare&) { return int(TDlgCompare::mrRenameEntry); },
            [](TForm&) { return int(mrCancel); });
    EXPECT_EQ(ListLines(), Four);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CompareTest, TheCheckedFilesGoToTheAddFilesDialog) {
    // Queued in the order of appearance: folder, compare dialog, add dialog, closing message.
    script.Folder(Path("folder"));
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgCompare&>(form);
        Activate(dlg);
        // Reaches the second tab by key, as a person would, before a file is checked there.
        Press(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(dlg.Pages.ActivePage(), &dlg.TabUnlisted);
        dlg.Unlisted.SetChecked(1, true);
        dlg.BtnAdd.Click();
        return int(mrNone);
    });
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        // Two files lack an entry but one was checked, so a single pick shows that the check marks
        // decide what is passed on.
        EXPECT_EQ(dlg.Picks().size(), 1u);
        return int(mrOk);
    });
    script.Box(mrOk);
    Main().MnuToolsCompare.Click();
    // The new entry takes its name from zip.txt and has neither group nor description.
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Four[0], Four[1], Four[2], Four[3], Dos("ZIP", "", "")}));
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Added: 1. Skipped as existing: 0.");
}

} // namespace qiva::testing
