// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo, and the commands on many rows, as a person uses them: the scripted user
// answers the real dialogs, the keys go to the real list.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "app/QivaMainExtras.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaFAdd.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaSetG.h"
#include "platform/base/TextCompare.h"
#include "platform/ui/Clipboard.h"
#include "text/QivaStr.h"

#include <QApplication>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <random>

namespace qiva::testing {

using namespace platform;

namespace {

// Menu commands and keys work on the application's real main form, and the tests compare the list,
// the groups, the Modified flag, the menu captions and the saved file with what undo and redo must
// leave. A command that opens a dialog or a message box takes its answer from the script, so the
// answer has to be set up before the click or key that needs it. Most tests load a small sorted
// catalog and trace a few steps by hand. The last one runs seeded random commands beside a simple
// model of the steps and compares the two.
class HistoryTest : public AppTest {
protected:
    // A DOS name catalog of these lines and groups, opened, nothing changed.
    void OpenCatalog(const std::vector<std::string>& lines, const std::string& groups = "") {
        WriteFile(Path("cat.qvc"), Crlf(lines));
        WriteFile(Path("cat.qvg"), groups);
        script.File(Path("cat.qvc"));
        Main().MnuFileOpen.Click();
        // The lines have to be passed in the order the list will show, since they are compared
        // with the list as they stand.
        ASSERT_EQ(ListLines(), lines);
        ASSERT_FALSE(Main().Modified);
    }

    std::vector<int> Selected() {
        std::vector<int> rows;
        // A run holds its first and last row, both included: the runs 0 to 0 and 2 to 3 become the
        // rows 0, 2, 3.
        for (const auto& [first, last] : Main().ListBox.SelectedRuns())
            for (int row = first; row <= last; ++row)
                rows.push_back(row);
        return rows;
    }

    QListView* View() { return WidgetOf<QListView>(Main(), Main().ListBox); }

    // Shortcuts act in the active window only.
    void ShowActive() {
        Main().Show();
        QApplication::setActiveWindow(WindowOf(Main()));
        WindowOf(Main())->activateWindow();
        // Activation reaches the window through the event loop. A key sent before that would miss
        // the shortcuts, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(Main())));
    }

    // Already in file-name order, as OpenCatalog needs, so an index here is also the row in the
    // list.
    const std::vector<std::string> Five = {Dos("A", "", "one"), Dos("B", "", "two"),
                                           Dos("C", "", "three"), Dos("D", "", "four"),
                                           Dos("E", "", "five")};
};

} // namespace

// Each command is one step: Undo names it, puts the catalog back and selects what it
// touched; Redo makes it again.
TEST_F(HistoryTest, EveryCommandIsOneStepThatUndoNamesAndTakesBack) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* undo;
        std::vector<int> selectedAfterUndo;
        std::vector<int> selectedAfterRedo;
    };
    const Case cases[] = {
        {"Add",
         [this] {
             // BB sorts between B and C, so redo selects row 2. Undo removes that row and has
             // nothing to select.
             script.Modal([](TForm& form) {
                 auto& dlg = dynamic_cast<TDlgAdd&>(form);
                 dlg.TxtFnm.SetText("BB");
                 dlg.TxtDsc.SetText("new");
                 return int(mrOk);
             });
             Main().MnuEditAdd.Click();
         },
         "&Undo add BB",
         {},
         {2}},
        {"Change",
         [this] {
             // The name stays D, so the changed entry keeps its place and both undo and redo
             // select row 3.
             Main().ListBox.SetItemIndex(3);
             script.Modal([](TForm& form) {
                 dynamic_cast<TDlgChange&>(form).TxtDsc.SetText("changed");
                 return int(mrOk);
             });
             Main().MnuEditChange.Click();
         },
         "&Undo change D",
         {3},
         {3}},
        {"Delete",
         [this] {
             // The mirror of Add: undo brings B back and selects row 1, while redo removes it and
             // leaves no selection.
             Main().ListBox.SetItemIndex(1);
             script.Modal(mrOk);
             Main().MnuEditDelete.Click();
         },
         "&Undo delete B",
         {1},
         {}},
        {"Group list",
         [this] {
             script.Modal([](TForm& form) {
                 auto& dlg = dynamic_cast<TDlgGrpLst&>(form);
                 // The name goes straight into the list control, so Changed is set by hand as
                 // well. No catalog line is touched, which is why the selection is empty both
                 // ways.
                 dlg.GrpList.Add("TOOLS");
                 dlg.Changed = true;
                 return int(mrOk);
             });
             Main().MnuEditGrpList.Click();
         },
         "&Undo group list",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenCatalog(Five, "DOCS\r\n");
        const std::vector<std::string> groups = Main().GroupList->ToVector();
        c.run();
        const std::vector<std::string> after = ListLines();
        const std::vector<std::string> groupsAfter = Main().GroupList->ToVector();
        // The group list case leaves the lines alone and the other cases leave the groups alone,
        // so a difference in either one is enough.
        EXPECT_TRUE(after != Five || groupsAfter != groups);
        EXPECT_TRUE(Main().Modified);
        EXPECT_EQ(Main().MnuEditUndo.Caption(), c.undo);
        EXPECT_TRUE(Main().MnuEditUndo.Enabled());
        // Nothing has been undone yet, so there is nothing to redo, whichever command ran.
        EXPECT_FALSE(Main().MnuEditRedo.Enabled());

        Main().MnuEditUndo.Click();
        EXPECT_EQ(ListLines(), Five);
        EXPECT_EQ(Main().GroupList->ToVector(), groups);
        EXPECT_FALSE(Main().Modified);
        EXPECT_EQ(Selected(), c.selectedAfterUndo);
        EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo");
        EXPECT_FALSE(Main().MnuEditUndo.Enabled());
        // Four characters from position 1 are swapped, after the access mark: "&Undo add BB"
        // becomes "&Redo add BB".
        EXPECT_EQ(Main().MnuEditRedo.Caption(), std::string(c.undo).replace(1, 4, "Redo"));

        Main().MnuEditRedo.Click();
        EXPECT_EQ(ListLines(), after);
        EXPECT_EQ(Main().GroupList->ToVector(), groupsAfter);
        EXPECT_TRUE(Main().Modified);
        EXPECT_EQ(Selected(), c.selectedAfterRedo);
        // Back where it was read, so the next case opens the file without a question.
        Main().MnuEditUndo.Click();
    }
}

TEST_F(HistoryTest, ModifiedFollowsTheHistoryAndTheCloseQuestionIsNotAskedAtTheSavedState) {
    OpenCatalog(Five);
    Main().ListBox.SetItemIndex(0);
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    Main().MnuFileSave.Click();
    EXPECT_FALSE(Main().Modified);
    // The file was written with A already gone, so the saved state now lies one step into the
    // history. Undo moves away from it and redo comes back to it.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Five.begin() + 1, Five.end()}));
    // Back before the save: changed against the file.
    Main().MnuEditUndo.Click();
    EXPECT_TRUE(Main().Modified);
    Main().MnuEditRedo.Click();
    EXPECT_FALSE(Main().Modified);
    // At the saved state again, closing asks nothing (the script answers no box).
    EXPECT_TRUE(Main().AskSaveChanges());
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(HistoryTest, OpenAndNewEndTheHistoryAndSaveAsToTheOtherKindSaysWhy) {
    OpenCatalog(Five);
    Main().ListBox.SetItemIndex(0);
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    // Saved as long names: every line changes.
    script.File(Path("cat.qve"));
    Main().MnuFileSaveAs.Click();
    EXPECT_FALSE(Main().Modified);
    // The recorded steps hold lines in the DOS form, which no longer match the converted list, so
    // they cannot be kept.
    EXPECT_FALSE(Main().MnuEditUndo.Enabled());
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo (history ended: Save as changed every line)");
    script.Modal(mrOk);
    Main().ListBox.SetItemIndex(0);
    Main().MnuEditDelete.Click();
    // The end of the history is not final: the next command starts a new one, and its caption
    // replaces the note.
    EXPECT_TRUE(Main().MnuEditUndo.Enabled());
    // The delete left the catalog changed, so New asks about saving first, and No lets it go on.
    script.Box(mrNo);
    Main().MnuFileNewDosClick(nullptr);
    EXPECT_FALSE(Main().MnuEditUndo.Enabled());
    // Unlike Save as, New leaves a plain caption without a reason.
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo");
}

// The list converted but not written is a change: Exit must ask before it is lost, and no
// step can take it back.
TEST_F(HistoryTest, SaveAsToTheOtherKindThatCannotWriteLeavesTheCatalogChanged) {
    for (const bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup ? "group order" : "file-name order");
        Main().Settings.ByGroup = byGroup;
        WriteFile(Path("cat.qvc"), Crlf({Dos("A", "", "one")}));
        // The first round leaves the catalog changed, as its save failed. Only the second round
        // therefore meets this question when it opens the file again.
        if (Main().Modified)
            script.Box(mrNo); // Save changes?
        script.File(Path("cat.qvc"));
        Main().MnuFileOpen.Click();
        ASSERT_EQ(Main().ListBox.Count(), 1);
        ASSERT_FALSE(Main().Modified);
        // Clears the record of boxes, so that the count of one below covers the write error alone.
        script.Boxes.clear();
        script.File(Path("no such folder/cat.qve"));
        script.Box(mrOk); // the error
        Main().MnuFileSaveAs.Click();
        ASSERT_EQ(script.Boxes.size(), 1u);
        // The kind and the file name have already moved to the new ones although nothing was
        // written, so the list matches no file on disk.
        EXPECT_EQ(Main().Settings.CatType, ctLong);
        EXPECT_EQ(Main().Settings.FileName, Path("no such folder/cat.qve"));
        EXPECT_TRUE(Main().Modified);
        EXPECT_FALSE(Main().MnuEditUndo.Enabled());
        script.Boxes.clear();
    }
}

TEST_F(HistoryTest, EndingTheHistoryLeavesModifiedAsItIs) {
    OpenCatalog(Five);
    Main().ListBox.SetItemIndex(0);
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    // The note is passed in by the caller and appears in brackets after Undo.
    Main().EndHistory("history ended: the catalog was read again from disk");
    EXPECT_FALSE(Main().MnuEditUndo.Enabled());
    EXPECT_EQ(Main().MnuEditUndo.Caption(),
              "&Undo (history ended: the catalog was read again from disk)");
    // Modified stays as it was: the list still differs from the file.
    EXPECT_TRUE(Main().Modified);
}

TEST_F(HistoryTest, AReloadFromDiskEndsTheHistoryWithItsNote) {
    OpenCatalog(Five);
    Main().ListBox.SetItemIndex(0);
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    // Saving first makes the catalog unchanged, so the reload that follows meets no unsaved step.
    // The file is then replaced by one that holds only A.
    Main().MnuFileSave.Click();
    WriteFile(Path("cat.qvc"), Crlf({Five[0]}));
    Main().ReloadCatalog();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Five[0]});
    EXPECT_FALSE(Main().MnuEditUndo.Enabled());
    EXPECT_EQ(Main().MnuEditUndo.Caption(),
              "&Undo (history ended: the catalog was read again from disk)");
    EXPECT_FALSE(Main().Modified);
}

TEST_F(HistoryTest, AChangeOfOrderKeepsTheHistory) {
    OpenCatalog({Dos("A", "Z", "one"), Dos("B", "Y", "two")});
    Main().ListBox.SetItemIndex(0);
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    // The delete was recorded in file-name order and is undone in group order, so the step has to
    // be fitted to the order now shown. Group Y sorts before Z, which puts A back in row 1, not in
    // row 0 where it was deleted.
    Main().MnuOptionsGrpOrder.Click();
    ASSERT_TRUE(Main().Settings.ByGroup);
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{DosByGrp("Y", "B", "two"), DosByGrp("Z", "A", "one")}));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    // A new order is no change to the catalog: with the delete undone, the list counts as saved
    // again.
    EXPECT_FALSE(Main().Modified);
}

TEST_F(HistoryTest, AddFromFolderIsOneStep) {
    OpenCatalog({Dos("NOTES", "", "")});
    const std::string dir = Path("files");
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(dir + "/" + name, "");
    script.Folder(dir);
    script.Modal(mrOk);
    script.Box(mrOk);
    Main().MnuToolsAddFolder.Click();
    // One entry was there and three files were added. A single undo takes all three away.
    ASSERT_EQ(Main().ListBox.Count(), 4);
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo add 3 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("NOTES", "", "")});
    EXPECT_FALSE(Main().Modified);
}

TEST_F(HistoryTest, KeysUndoAndRedo) {
    OpenCatalog(Five);
    ShowActive();
    Main().ListBox.SetItemIndex(2);
    Main().ListBox.SetFocus();
    script.Modal(mrOk);
    // The count goes from 5 to 4 here, back to 5 with Ctrl+Z, to 4 with Ctrl+Y, to 5 with Ctrl+Z,
    // and to 4 with Ctrl+Shift+Z, the second key for redo.
    QTest::keyClick(View(), Qt::Key_Delete);
    ASSERT_EQ(Main().ListBox.Count(), 4);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ListLines(), Five);
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Main().ListBox.Count(), 4);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Main().ListBox.Count(), 4);
}

// ---------------------------------------------------------------------------------------
// Many rows

TEST_F(HistoryTest, ShiftAndCtrlSelectManyRowsAndTheStatusBarCountsThem) {
    OpenCatalog(Five);
    Main().Show();
    Main().ListBox.SetItemIndex(1);
    Main().ListBox.SetFocus();
    const auto status = [this] {
        const TLabel& label = Main().Extras->StatusSel;
        // A hidden label reads as empty text, so a caption left over from an earlier selection is
        // not taken for a count on show.
        return label.Visible() ? label.Caption() : std::string();
    };
    EXPECT_EQ(status(), "");
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(status(), "3 of 5 selected");
    // Ctrl moves the focus alone; Ctrl+Space takes the row out and in.
    QTest::keyClick(View(), Qt::Key_Up, Qt::ControlModifier);
    // The focus stood on row 3 after the two Shift steps. Up moves it to row 2, and Space then
    // takes that row out of the selection.
    QTest::keyClick(View(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(status(), "2 of 5 selected");
    // The focused row is what Change works on; here it is not selected, so the first is.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    // A plain arrow selects one row again: everything as before.
    QTest::keyClick(View(), Qt::Key_Down);
    // Down started from the focus on row 2, not from row 1 that ItemIndex gave, so it lands on row
    // 3.
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(Main().MnuEditChange.Enabled());
}

TEST_F(HistoryTest, ShiftReachesBackToARowOutOfSight) {
    std::vector<std::string> lines;
    // Starting at 10000 gives every name five digits, so text order and number order agree and the
    // rows match the loop.
    for (int i = 0; i < 3000; ++i)
        lines.push_back(Dos("F" + std::to_string(10000 + i), "", ""));
    OpenCatalog(lines);
    Main().Show();
    Main().ListBox.SetItemIndex(5);
    Main().ListBox.SetFocus();
    QTest::keyClick(View(), Qt::Key_End, Qt::ShiftModifier);
    // Rows 5 to 2999 are 2995 rows, and they have to come back as one unbroken run although most
    // of them were never on screen.
    EXPECT_EQ(Main().ListBox.SelCount(), 2995);
    EXPECT_EQ(Main().ListBox.SelectedRuns(), (std::vector<std::pair<int, int>>{{5, 2999}}));
}

TEST_F(HistoryTest, CtrlAStaysFindAgainAndSelectAllIsInTools) {
    OpenCatalog(Five);
    // Without an active window the key would reach no shortcut at all, and the unchanged selection
    // below would prove nothing.
    ShowActive();
    Main().ListBox.SetItemIndex(0);
    Main().ListBox.SetFocus();
    // No search yet: Find again is disabled, and the key must not select all instead.
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    Main().MnuToolsSelectAll.Click();
    EXPECT_EQ(Main().ListBox.SelCount(), 5);
    EXPECT_EQ(Main().Extras->StatusSel.Caption(), "5 of 5 selected");
}

TEST_F(HistoryTest, DeleteOfSeveralAsksOnceAndIsOneStep) {
    OpenCatalog(Five);
    Main().ListBox.SelectRows({0, 2, 3});
    // Several entries are confirmed in a message box, while a single row opens the Delete form.
    // The first answer is Cancel, which has to leave all five lines in place.
    script.Box([](const TMessageBox& box) {
        EXPECT_EQ(box.Text, ProgName() + ": Delete 3 entries?");
        EXPECT_EQ(box.Type, TMsgDlgType::mtConfirmation);
        return int(mrCancel);
    });
    Main().MnuEditDelete.Click();
    EXPECT_EQ(ListLines(), Five);
    script.Box(mrOk);
    Main().MnuEditDelete.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Five[1], Five[4]}));
    // After a delete of several entries no row is current, so a second Delete cannot hit a
    // neighbour by chance.
    EXPECT_EQ(Main().ListBox.ItemIndex(), -1);
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo delete 3 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), Five);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    EXPECT_FALSE(Main().Modified);
}

TEST_F(HistoryTest, SetGroupGivesTheSelectedEntriesOneGroupInOneStep) {
    OpenCatalog(
        {Dos("A", "", "one"), Dos("A", "DOCS", "one"), Dos("B", "", "two"), Dos("C", "X", "three")},
        "DOCS\r\nX\r\n");
    Main().ListBox.SelectRows({0, 2, 3});
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgSetGroup&>(form);
        EXPECT_EQ(dlg.Caption(), "Set group");
        // The choices come from the group file written by OpenCatalog, in its order, so index 0 is
        // DOCS.
        EXPECT_EQ(dlg.TxtGrp.Items(), (std::vector<std::string>{"DOCS", "X"}));
        dlg.TxtGrp.SetItemIndex(0);
        return int(mrOk);
    });
    // A would equal the entry A DOCS one: it stays as it is, and the box says so.
    script.Box([](const TMessageBox& box) {
        EXPECT_EQ(box.Text, ProgName() + ": Group set for 2 entries. Left as they were, as an "
                                         "entry like them exists: 1.");
        return int(mrOk);
    });
    Main().MnuToolsSetGroupClick(nullptr);
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Dos("A", "", "one"), Dos("A", "DOCS", "one"),
                                        Dos("B", "DOCS", "two"), Dos("C", "DOCS", "three")}));
    // Three rows were selected but only B and C changed, and the step counts the changed ones.
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo set group of 2 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "", "one"), Dos("A", "DOCS", "one"),
                                                     Dos("B", "", "two"), Dos("C", "X", "three")}));
    EXPECT_FALSE(Main().Modified);
}

TEST_F(HistoryTest, SetGroupKeepsTheFirstOfEntriesItWouldMakeEqual) {
    OpenCatalog({Dos("A", "X", "one"), Dos("A", "Y", "one"), Dos("B", "X", "two")},
                "X\r\nY\r\nZ\r\n");
    Main().ListBox.SelectAll();
    script.Modal([](TForm& form) {
        // Index 2 is Z. The first entry becomes A Z one, the second would become the same and
        // keeps Y, and B moves to Z: two set, one left.
        dynamic_cast<TDlgSetGroup&>(form).TxtGrp.SetItemIndex(2);
        return int(mrOk);
    });
    script.Box([](const TMessageBox& box) {
        EXPECT_EQ(box.Text, ProgName() + ": Group set for 2 entries. Left as they were, as an "
                                         "entry like them exists: 1.");
        return int(mrOk);
    });
    Main().MnuToolsSetGroupClick(nullptr);
    // The changed entry also moves: A Z now sorts after A Y, so the first two rows have traded
    // places.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "Y", "one"), Dos("A", "Z", "one"),
                                                     Dos("B", "Z", "two")}));
}

TEST_F(HistoryTest, CopyPutsTheSelectedEntriesOnTheClipboardAsTextAndCsv) {
    OpenCatalog(
        {Dos("A", "DOCS", "say \"hi\", then"), Dos("B", "", "two"), Dos("C", "", "caf\xE9")});
    Main().ListBox.SelectRows({0, 2});
    Main().MnuToolsCopy.Click();
    // Plain text keeps the list's columns: the name and the group take nine characters each, and
    // an empty group leaves its nine blank. The single byte E9 of the catalog leaves as the two
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(ClipboardText(),
              "A        DOCS     say \"hi\", then\nC                 caf\xC3\xA9\n");
    // CSV has a heading line and ends its lines with CR LF. The description with quotes and a
    // comma is put in quotes with its own quotes doubled, while plain fields stay bare.
    EXPECT_EQ(ClipboardCsv(), "Name,Group,Description\r\nA,DOCS,\"say \"\"hi\"\", then\"\r\n"
                              "C,,caf\xC3\xA9\r\n");
}

TEST_F(HistoryTest, CtrlCInTheListCopiesEverySelectedEntry) {
    OpenCatalog(Five);
    ShowActive();
    Main().ListBox.SelectRows({1, 2});
    Main().ListBox.SetFocus();
    // Emptied first, so that text copied by an earlier test cannot pass for the result of this
    // key.
    SetClipboardTextAndCsv("", "");
    // Qt's item views answer Copy with the current item alone. Two lines on the clipboard show
    // that the application's own copy handled the key.
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "B                 two\nC                 three\n");
}

TEST_F(HistoryTest, UnusedTheListSelectsOneRowAsBefore) {
    OpenCatalog(Five);
    Main().Show();
    Main().ListBox.SetItemIndex(1);
    Main().ListBox.SetFocus();
    QTest::keyClick(View(), Qt::Key_Down);
    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_FALSE(Main().Extras->StatusSel.Visible());
    script.Modal(mrOk);
    Main().MnuEditDelete.Click();
    // The title proves that a single row still gets the Delete form and not the message box used
    // for several.
    EXPECT_EQ(script.ModalForms, std::vector<std::string>{"Delete"});
    EXPECT_EQ(Main().ListBox.Count(), 4);
}

// Any sequence of commands, undos, redos, saves and changes of order, run through the menus
// on a catalog large enough that some steps move many rows in one go: every undo and redo
// comes back to exactly the list that stood there, and the last save holds the bytes that
// making the steps still done again, one by one, on the file gives.
class HistoryReplayTest : public HistoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(HistoryReplayTest, TheSavedFileEqualsTheRemainingStepsReplayed) {
    // The seed fixes the sequence of raw numbers, so a failing case can be run again. How they map
    // to a range is up to the standard library.
    std::mt19937 random{unsigned(GetParam())};
    const auto below = [&random](int n) {
        // Gives 0 to n - 1, so n has to be at least 1. The branches that pick rows check for an
        // empty list first.
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    std::vector<std::string> start;
    // F1000 to F1119 all have four digits and so are already sorted. Every third entry has no
    // group, which makes 40 without one and 80 in DOCS.
    for (int i = 0; i < 120; ++i)
        start.push_back(Dos("F" + std::to_string(1000 + i), i % 3 ? "DOCS" : "", "entry"));
    OpenCatalog(start, "DOCS\r\nX\r\n");
    // Lines as the file holds them, whatever the order shown.
    const auto fileForm = [this](const std::string& line) {
        return Main().Settings.ByGroup ? GrpToFnmOrder(line) : line;
    };
    struct Step {
        std::vector<std::string> out, in; // file-name order
    };
    // These two mirror the program's own history: undo moves a step from done to undone, redo
    // moves it back, and a new step empties undone.
    std::vector<Step> done, undone;
    // states[k] is the list after k steps, so states[done.size()] is always the one that should be
    // on show. Undo leaves the later entries in place, because redo compares with them.
    std::vector<std::vector<std::string>> states = {start}; // file-name order, sorted
    const auto now = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : ListLines())
            lines.push_back(fileForm(line));
        // Sorting again by file name makes the result the same in both display orders, so it can
        // be compared with any stored state.
        std::stable_sort(lines.begin(), lines.end(), TextLess{});
        return lines;
    };
    const auto pickRows = [&](int most) {
        std::vector<int> rows;
        const int count = Main().ListBox.Count();
        const int want = 1 + below(std::min(most, count));
        // Takes rows from the top, each with a chance of want * 2 in count, until want is reached:
        // with 120 rows and want at 30, every second row on average. The rows come out ascending,
        // and the gaps between them give many separate runs.
        for (int row = 0; row < count && int(rows.size()) < want; ++row)
            if (below(count) < want * 2)
                rows.push_back(row);
        // Chance may pass over every row, but the commands need a selection, so one row is then
        // drawn directly.
        if (rows.empty())
            rows.push_back(below(count));
        return rows;
    };
    // Never counted back, not even by undo, so each added name is new and cannot clash with an
    // entry that a redo would restore.
    int fresh = 0;
    for (int op = 0; op < 60; ++op) {
        SCOPED_TRACE("op " + std::to_string(op));
        // A kind whose condition fails falls on to a later branch: on an empty list 2 to 4 become
        // an undo if there is one, and 6 to 8 become a save when nothing can be undone or redone.
        const int kind = below(10);
        Step step;
        if (kind <= 1) {
            const std::string name = "N" + std::to_string(fresh++);
            script.Modal([name](TForm& form) {
                auto& dlg = dynamic_cast<TDlgAdd&>(form);
                dlg.TxtFnm.SetText(name);
                dlg.TxtDsc.SetText("added");
                return int(mrOk);
            });
            Main().MnuEditAdd.Click();
            step.in.push_back(Dos(name, "", "added"));
        } else if (kind <= 3 && Main().ListBox.Count() > 0) {
            const std::vector<int> rows = pickRows(kind == 2 ? 3 : 60);
            // The lines are noted before the command runs, since the rows are gone afterwards.
            for (const int row : rows)
                step.out.push_back(fileForm(Main().ListBox.Items(row)));
            Main().ListBox.SelectRows(rows);
            // The script has to match what Delete opens: the form for one row, the message box for
            // more.
            if (rows.size() == 1)
                script.Modal(mrOk);
            else
                script.Box(mrOk);
            Main().MnuEditDelete.Click();
        } else if (kind == 4 && Main().ListBox.Count() > 0) {
            const std::vector<int> rows = pickRows(60);
            const int group = below(2);
            const std::string name = group ? "X" : "DOCS";
            for (const int row : rows) {
                const std::string line = fileForm(Main().ListBox.Items(row));
                // The group stands in the eight characters from position 9. An entry already in
                // the chosen group does not change, so it does not belong to the step.
                if (StrTrimTrail(line.substr(9, 8)) == name)
                    continue;
                step.out.push_back(line);
                // Puts the line together again: nine characters of name, the new group padded to
                // nine, then the description from position 18.
                step.in.push_back(line.substr(0, 9) + Pad(name, 9) + line.substr(18));
            }
            // Every file name occurs once in this catalog, so no two entries can become equal and
            // no box about entries left alone is scripted.
            Main().ListBox.SelectRows(rows);
            script.Modal([group](TForm& form) {
                dynamic_cast<TDlgSetGroup&>(form).TxtGrp.SetItemIndex(group);
                return int(mrOk);
            });
            Main().MnuToolsSetGroupClick(nullptr);
        } else if (kind == 5) {
            Main().MnuOptionsGrpOrder.Click();
            // A change of order is no step, so the lines must equal the current state and neither
            // stack moves.
            ASSERT_EQ(now(), states[done.size()]);
            continue;
        } else if (kind <= 7 && Main().MnuEditUndo.Enabled()) {
            Main().MnuEditUndo.Click();
            undone.push_back(done.back());
            done.pop_back();
            // The step is moved to undone first, so done.size() already points at the state before
            // it.
            ASSERT_EQ(now(), states[done.size()]);
            continue;
        } else if (kind == 8 && Main().MnuEditRedo.Enabled()) {
            Main().MnuEditRedo.Click();
            done.push_back(undone.back());
            undone.pop_back();
            ASSERT_EQ(now(), states[done.size()]);
            continue;
        } else {
            Main().MnuFileSave.Click();
            // Saving leaves both stacks as they are, so later undos can go back past the save.
            ASSERT_FALSE(Main().Modified);
            continue;
        }
        // Setting a group that all picked rows already have changes nothing. It is no step, and
        // leaving here keeps the steps that can still be redone.
        if (step.out.empty() && step.in.empty())
            continue;
        done.push_back(step);
        undone.clear();
        // Drops the states that belonged to undone steps. With three steps now done, entries 0 to
        // 2 stay and the new list becomes entry 3.
        states.resize(done.size());
        states.push_back(now());
    }
    std::vector<std::string> replay = start;
    for (const Step& step : done) {
        // Old lines are removed before new ones go in, and each is found because it was read from
        // the list at this same point of the history.
        for (const std::string& line : step.out)
            replay.erase(std::find(replay.begin(), replay.end(), line));
        // upper_bound keeps the model sorted by the same comparison as now, so it can be written
        // out directly as the expected file.
        for (const std::string& line : step.in)
            replay.insert(std::upper_bound(replay.begin(), replay.end(), line, TextLess{}), line);
    }
    // If Modified is false, the file has to hold this state already. A flag that was wrongly
    // cleared would leave older bytes and fail the comparison.
    if (Main().Modified)
        Main().MnuFileSave.Click();
    // The file is in file-name order even if the run ended with the list shown by group.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf(replay));
}

// Range leaves out its end, so this makes eight cases, Seed1 to Seed8, each with its own sequence
// of commands.
INSTANTIATE_TEST_SUITE_P(Seeds, HistoryReplayTest, ::testing::Range(1, 9),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

} // namespace qiva::testing
