// SPDX-License-Identifier: GPL-3.0-or-later
// Compare with folder as a person uses it: the scripted user picks the folder, checks rows
// in the real dialog's tables and chooses what to do; the catalog and its history tell the
// result.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "dialogs/QivaCmpF.h"
#include "dialogs/QivaFAdd.h"

#include <filesystem>

namespace qiva::testing {

using namespace platform;

namespace {

class CompareTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::create_directory(Path("folder"));
        for (const char* name : {"readme.txt", "notes.txt", "new.txt"})
            WriteFile(Path("folder/") + name, "x");
        WriteFile(Path("cat.qvc"), Crlf(Four));
        script.File(Path("cat.qvc"));
        Main().MnuFileOpen.Click();
        ASSERT_EQ(ListLines(), Four);
    }

    // Compare with the folder; step sets the dialog up and ends it.
    void Compare(std::function<int(TDlgCompare&)> step) {
        script.Folder(Path("folder"));
        script.Modal([step](TForm& form) { return step(dynamic_cast<TDlgCompare&>(form)); });
        Main().MnuToolsCompare.Click();
    }

    const std::vector<std::string> Four = {Dos("GONE", "DOCS", "was here"), Dos("LOST", "", "x"),
                                           Dos("NOTES", "", "n"), Dos("README", "", "r")};
};

} // namespace

TEST_F(CompareTest, TheTablesHoldTheEntriesWithoutFileAndTheFilesWithoutEntry) {
    Compare([](TDlgCompare& dlg) {
        EXPECT_EQ(dlg.Missing.RowCount(), 2);
        EXPECT_EQ(dlg.Missing.OnCell(0, 0), "GONE");
        EXPECT_EQ(dlg.Missing.OnCell(1, 0), "LOST");
        EXPECT_EQ(dlg.Unlisted.RowCount(), 1);
        EXPECT_EQ(dlg.Unlisted.OnCell(0, 0), "new.txt");
        EXPECT_EQ(dlg.LblMissing.Caption(), "Entries with no file of their name in the folder: 2");
        return int(mrCancel);
    });
    EXPECT_EQ(ListLines(), Four);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CompareTest, DeletingTheCheckedEntriesIsOneStep) {
    Compare([](TDlgCompare& dlg) {
        dlg.Missing.SetChecked(0, true);
        dlg.Missing.SetChecked(1, true);
        return int(TDlgCompare::mrDeleteEntries);
    });
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Four[2], Four[3]}));
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo delete 2 entries");
    Main().MnuEditUndo.Click();
    EXPECT_EQ(ListLines(), Four);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CompareTest, AnEntryTakesTheNameOfTheFilePickedAndKeepsTheRest) {
    Compare([](TDlgCompare& dlg) {
        dlg.Missing.SetItemIndex(0);
        dlg.Unlisted.SetItemIndex(0);
        return int(TDlgCompare::mrRenameEntry);
    });
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Four[1], Dos("NEW", "DOCS", "was here"),
                                                     Four[2], Four[3]}));
    EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), Dos("NEW", "DOCS", "was here"));
    EXPECT_EQ(Main().MnuEditUndo.Caption(), "&Undo rename GONE");
}

TEST_F(CompareTest, TheCheckedFilesGoToTheAddFilesDialog) {
    script.Folder(Path("folder"));
    script.Modal([](TForm& form) {
        dynamic_cast<TDlgCompare&>(form).Unlisted.SetChecked(0, true);
        return int(TDlgCompare::mrAddFiles);
    });
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(dlg.Picks().size(), 1u);
        return int(mrOk);
    });
    script.Box(mrOk);
    Main().MnuToolsCompare.Click();
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Four[0], Four[1], Dos("NEW", "", ""), Four[2], Four[3]}));
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Added: 1. Skipped as existing: 0.");
}

} // namespace qiva::testing
