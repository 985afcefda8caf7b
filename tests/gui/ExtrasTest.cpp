// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools menu and the list's drop target on real folders that each test makes: the
// files offered as the catalog would store them, what OK adds and counts, descript.ion
// read and written back, CSV written. The scripted user works the real dialog's table.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "dialogs/QivaDNew.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaFAdd.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace qiva::testing {

using namespace platform;

namespace {

// The UTF-8 byte order mark. Tests join it with + because a hex escape takes in the hex digits
// after it: written in one literal, the "caf" of "caf\xC3\xA9.txt" would run into \xBF.
const std::string Bom = "\xEF\xBB\xBF";

// Each test queues its answers on the script in the order the dialogs will come and only then
// clicks or drops, because the click or drop runs those dialogs before it returns. The checks
// inside the callbacks see the dialog while it is open, the checks after the click see the result.
class ExtrasTest : public AppTest {
protected:
    // A folder of the test's own with empty files of these names.
    std::string Folder(const std::string& name, const std::vector<std::string>& files) {
        // Gives back the full path, so that callers can build file paths from it. A folder that
        // exists already is no error, and an empty list of files leaves an empty folder.
        const std::string dir = Path(name);
        std::filesystem::create_directories(dir);
        for (const std::string& f : files)
            WriteFile(dir + "/" + f, "");
        return dir;
    }

    // Opens a catalog of these lines: a DOS name catalog for ".qvc", long names for ".qve".
    void OpenCatalog(const std::string& name, const std::vector<std::string>& lines,
                     const std::string& groups = "") {
        // Each line ends in CR LF. No lines give an empty file, which must still open as a
        // catalog, with no entries.
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        WriteFile(Path(name), bytes);
        // The groups file stands beside the catalog under the same base name: "cat.qvc" gives
        // "cat.qvg". It is written even when groups is empty, so no groups of an earlier "cat"
        // catalog stay behind when a test opens a second one.
        WriteFile(Path(name.substr(0, name.rfind('.')) + ".qvg"), groups);
        // Queued before the click, which asks for the file to open at once.
        script.File(Path(name));
        Main().MnuFileOpen.Click();
        // A fatal assertion in a helper ends the helper alone; the calling test goes on with what
        // is open.
        ASSERT_EQ(ListLines().size(), lines.size());
    }

    static QAbstractItemModel* Table(TDlgAddFiles& dlg) {
        // Without a table view the result is null, which Rows turns into an empty list, so that a
        // comparison with expected rows fails instead of reading through a null model.
        auto* view = WidgetOf<QTableView>(dlg, dlg.Files);
        return view ? view->model() : nullptr;
    }

    // Each row as the table shows it: its check, then its cells.
    static std::vector<std::string> Rows(TDlgAddFiles& dlg, std::vector<int> columns = {}) {
        QAbstractItemModel* model = Table(dlg);
        std::vector<std::string> rows;
        if (!model)
            return rows;
        // Without a choice of columns, 2 and 3 are left out. For files of a folder that leaves 0,
        // 1 and 4: the file's name, the name for the catalog and the remark. An import has its
        // description in 2 and its remark in 3, so that test names its columns.
        if (columns.empty())
            for (int c = 0; c < model->columnCount(); ++c)
                if (c != 2 && c != 3)
                    columns.push_back(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            // The check belongs to column 0 whichever columns are shown. Any state but
            // Qt::Checked, also none at all, reads as "[ ]".
            const bool on =
                model->data(model->index(r, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
            std::string row = on ? "[x]" : "[ ]";
            // Each cell adds a blank, its text and " |". An empty cell therefore shows as two
            // blanks before the bar, as in "[x] read me.txt | READ ME |  |".
            for (int c : columns)
                row += " " + model->data(model->index(r, c)).toString().toStdString() + " |";
            rows.push_back(row);
        }
        return rows;
    }

    // What the user does in a cell: types a text and leaves the editor with Enter.
    static bool Type(TDlgAddFiles& dlg, int row, int column, const QString& text) {
        // Sets the text on the model directly, without opening an editor widget. The result is the
        // model's own answer: false means that it refused the text.
        QAbstractItemModel* model = Table(dlg);
        return model->setData(model->index(row, column), text, Qt::EditRole);
    }

    // Works on flagged rows too: the table lets them be checked, and it is OK that objects. The
    // model's answer is not passed on, so a test sees the effect in Rows or in what gets added.
    static void Check(TDlgAddFiles& dlg, int row, bool on) {
        QAbstractItemModel* model = Table(dlg);
        model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    // For messages that begin with the program's name. Texts compared without it, such as "Cannot
    // open file ...", are expected to come without that name.
    std::string Info(const std::string& text) { return ProgName() + ": " + text; }

    void Drop(const std::vector<std::string>& paths) {
        // Drag and drop events of an item view arrive at its viewport, not at the view itself, so
        // the viewport is the target below.
        auto* list = WidgetOf<QListView>(Main(), Main().ListBox);
        ASSERT_NE(list, nullptr);
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& p : paths)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
        data.setUrls(urls);
        QWidget* target = list->viewport();
        // Qt delivers a drop only where the drag was accepted before, so the enter event goes
        // first and must be accepted. Both events are on the stack and point to data, which works
        // because sendEvent handles them before it returns and takes no ownership.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        // The dialogs that a drop opens run inside this call, so their answers must be queued
        // before Drop is called.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
};

// ---------------------------------------------------------------------------------------
// Add from folder

TEST_F(ExtrasTest, AFoldersFilesShowAsADosCatalogStoresThemWithTheOnesThatCannotFitFlagged) {
    // The catalog already holds NOTES, so notes.txt of the folder meets an existing entry. The
    // groups file gives the one group that is chosen further down.
    OpenCatalog("cat.qvc", {Dos("NOTES", "DOCS", "Meeting notes")}, "DOCS\r\n");
    // Each name stands for one case: "notes.txt" is in the catalog as NOTES, "setupprogram" has 12
    // characters where 8 fit, and "Report.doc" and "REPORT.TXT" both become REPORT once the
    // extension is gone. descript.ion and the subfolder must get no row, which leaves five.
    const std::string dir = Folder("files", {"notes.txt", "read me.txt", "setupprogram.exe",
                                             "Report.doc", "REPORT.TXT", "descript.ion"});
    std::filesystem::create_directory(dir + "/subfolder");
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(dlg.Caption(), "Add files");
        // Rows come in name order without regard to case. Those without a remark start checked,
        // the others unchecked. Of two files with the same catalog name the upper one is offered
        // and the lower one flagged.
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{
                                 "[ ] notes.txt | NOTES | name in the catalog |",
                                 "[x] read me.txt | READ ME |  |", "[x] Report.doc | REPORT |  |",
                                 "[ ] REPORT.TXT | REPORT | same name as a file above |",
                                 "[ ] setupprogram.exe | SETUPPROGRAM | name: longer than 8 "
                                 "characters |"}));
        // REPORT.TXT counts among the 5 files but has no figure of its own: 2 checked, 1 in the
        // catalog and 1 to edit account for the other four.
        EXPECT_EQ(dlg.LblSummary.Caption(),
                  "5 files, 2 checked, 1 with a name in the catalog, 1 to edit or leave out");
        // Space checks the current row, whatever its column, and again unchecks it.
        auto* view = WidgetOf<QTableView>(dlg, dlg.Files);
        // The dialog opens with row 0 current, so the key works on notes.txt. The second press
        // puts the row back, which keeps NOTES out of the counts after OK.
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_EQ(Rows(dlg)[0], "[x] notes.txt | NOTES | name in the catalog |");
        EXPECT_EQ(dlg.LblSummary.Caption(),
                  "5 files, 3 checked, 1 with a name in the catalog, 1 to edit or leave out");
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_EQ(Rows(dlg)[0], "[ ] notes.txt | NOTES | name in the catalog |");
        // The name is edited as a DOS name catalog takes it, and the row checked.
        EXPECT_TRUE(Type(dlg, 4, TDlgAddFiles::colName, " setup "));
        // The typed " setup " loses its blanks and turns to upper case. With 5 characters it fits,
        // so the remark goes and the row is checked without a call of Check.
        EXPECT_EQ(Rows(dlg)[4], "[x] setupprogram.exe | SETUP |  |");
        // Item 0 is DOCS, and the one choice applies to each file added: the three new entries
        // below carry it.
        dlg.TxtGrp.SetItemIndex(0);
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        // The three are READ ME, REPORT and SETUP. NOTES and the second REPORT are unchecked and
        // so do not count as skipped; only checked rows can.
        EXPECT_EQ(box.Text, Info("Added: 3. Skipped as existing: 0."));
        EXPECT_EQ(box.Type, TMsgDlgType::mtInformation);
        return int(mrOk);
    });
    Main().MnuToolsAddFolder.Click();
    // The new entries stand in name order among the old ones, and NOTES keeps its description.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{
                               Dos("NOTES", "DOCS", "Meeting notes"), Dos("READ ME", "DOCS", ""),
                               Dos("REPORT", "DOCS", ""), Dos("SETUP", "DOCS", "")}));
    EXPECT_TRUE(Main().Modified);
    // No entry is selected after the files were added.
    EXPECT_EQ(Main().ListBox.ItemIndex(), -1);
}

TEST_F(ExtrasTest, OkWithACheckedNameThatDoesNotFitSaysWhichAndComesBackAsLeft) {
    OpenCatalog("cat.qve", {});
    // With its extension the name has 45 characters, over the limit of 40 for this kind of
    // catalog. It sorts before "b.txt" and is therefore row 0.
    const std::string dir = Folder("files", {std::string(41, 'a') + ".txt", "b.txt"});
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        // The flagged row starts unchecked, and unchecked it would not hinder OK.
        Check(dlg, 0, true);
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("Cannot add:\r\"" + std::string(41, 'a') +
                                 ".txt\"\rName: longer than 40 characters; edit it or leave the "
                                 "file out."));
        EXPECT_EQ(box.Type, TMsgDlgType::mtError);
        return int(mrOk);
    });
    // The second visit to the dialog, after the error box: the check is still set and the
    // offending row is the current one, ready to be edited.
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(Rows(dlg, {1})[0], "[x] " + std::string(41, 'a') + ".txt |");
        EXPECT_EQ(dlg.Files.ItemIndex(), 0);
        return int(mrCancel);
    });
    Main().MnuToolsAddFolder.Click();
    // An OK that fails adds nothing, not even the good b.txt, and the cancel that follows leaves
    // the catalog as it was.
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(Main().Modified);
}

TEST_F(ExtrasTest, LongNamesDifferingOnlyInCaseAreOneEntryToTheAddRuleAndCountedAsSkipped) {
    OpenCatalog("cat.qve", {Long("old.txt", "", "")});
    // Needs a file system that tells case apart, since two of the names differ in nothing else.
    const std::string dir = Folder("files", {"Readme.txt", "README.TXT", "old.txt", "new.txt"});
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        // The two readme names are equal without regard to case, and README.TXT comes first
        // because "E" sorts before "e". It is thus the one offered, and Readme.txt is the repeat.
        EXPECT_EQ(Rows(dlg),
                  (std::vector<std::string>{
                      "[x] new.txt | new.txt |  |", "[ ] old.txt | old.txt | name in the catalog |",
                      "[x] README.TXT | README.TXT |  |",
                      "[ ] Readme.txt | Readme.txt | same name as a file above |"}));
        // Checks the flagged rows as well, so that the add rule itself has to deal with them.
        dlg.BtnCheckAll.Click();
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        // Of four checked rows, new.txt and README.TXT go in. old.txt meets the catalog's entry,
        // and Readme.txt meets the README.TXT added just before it.
        EXPECT_EQ(box.Text, Info("Added: 2. Skipped as existing: 2."));
        return int(mrOk);
    });
    Main().MnuToolsAddFolder.Click();
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Long("new.txt", "", ""), Long("old.txt", "", ""),
                                        Long("README.TXT", "", "")}));
}

TEST_F(ExtrasTest, ANameWithCharactersTheCodePageLacksMustBeRetyped) {
    OpenCatalog("cat.qve", {});
    // The literal is split because "da" are hex digits and would be read as part of \xA5. The
    // three bytes are one character, so a single "?" stands for it.
    const std::string dir = Folder("files", {"\xE6\x97\xA5"
                                             "day.txt"});
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(Rows(dlg, {1, 4})[0],
                  "[ ] ?day.txt | name: characters the catalog cannot hold, shown as ? |");
        // The editor holds typing to the code page; text it could not hold is refused whole.
        EXPECT_FALSE(Type(dlg, 0, TDlgAddFiles::colName, QString::fromUtf8("\xE6\x97\xA5")));
        // A name that fits clears the flag and checks the row, so OK adds the file without a call
        // of Check.
        EXPECT_TRUE(Type(dlg, 0, TDlgAddFiles::colName, QString::fromUtf8("Sun day.txt")));
        return int(mrOk);
    });
    script.Box(mrOk);
    Main().MnuToolsAddFolder.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Long("Sun day.txt", "", "")}));
}

TEST_F(ExtrasTest, AFolderThatCannotBeReadOrHoldsNoFilesSaysSo) {
    OpenCatalog("cat.qvc", {});
    // A path that was never made: the reading fails, and the message names the folder.
    script.Folder(Path("missing"));
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, "Cannot open file " + Path("missing"));
        return int(mrOk);
    });
    Main().MnuToolsAddFolder.Click();
    script.Folder(Folder("empty", {}));
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("The folder holds no files."));
        return int(mrOk);
    });
    Main().MnuToolsAddFolder.Click();
    // Cancelling the choice of a folder ends the command, so no box is queued for it.
    script.FolderCancel();
    Main().MnuToolsAddFolder.Click();
    EXPECT_FALSE(Main().Modified);
}

TEST_F(ExtrasTest, AFolderThatCanBeReadButNotEnteredSaysSoAndNotThatItHoldsNoFiles) {
    // File permissions do not hold the superuser back, so the folder below would open and no
    // message would come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser enters every folder";
    OpenCatalog("cat.qvc", {});
    const std::string dir = Folder("closed", {"readme.txt"});
    ::chmod(dir.c_str(), 0444);
    // The mode 0444 set above has the read bit, which lets the names be listed, but no execute
    // bit, without which no file inside can be looked at. readme.txt is thus seen but cannot be
    // told to be a file.
    const std::string text =
        "The folder " + dir + " can be read but not entered, so its files cannot be looked at.";
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, text);
        return int(mrOk);
    });
    Main().MnuToolsAddFolder.Click();
    // A dropped folder must give the same text as one chosen from the menu.
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, text);
        return int(mrOk);
    });
    Drop({dir});
    ::chmod(dir.c_str(), 0755);
    // Nothing queued is left over, so both boxes came. The folder's mode is put back before this,
    // since its contents cannot be removed without the right to enter and write.
    EXPECT_TRUE(script.Done());
}

// ---------------------------------------------------------------------------------------
// Drops on the list

TEST_F(ExtrasTest, OneDroppedFileOpensAddWithItsNameAndATooLongOneMustBeEdited) {
    OpenCatalog("cat.qvc", {});
    const std::string dir = Folder("files", {"readme.txt", "setupprogram.exe"});
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        // The extension is dropped and the name put in upper case, as this kind of catalog stores
        // it.
        EXPECT_EQ(dlg.TxtFnm.Text(), "README");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    Drop({dir + "/readme.txt"});
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("README", "", "Read me first")}));

    // The name of 12 characters is offered whole, not cut to 8. OK without an edit brings the
    // error box and then the same dialog again, hence three answers in the order Modal, Box,
    // Modal.
    script.Modal([&](TForm& form) {
        EXPECT_EQ(dynamic_cast<TDlgAdd&>(form).TxtFnm.Text(), "SETUPPROGRAM");
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        // Unlike the text for several files, this one does not suggest leaving the file out, as
        // there is just the one.
        EXPECT_EQ(box.Text,
                  Info("Cannot add:\r\"SETUPPROGRAM\"\rName: longer than 8 characters; edit it."));
        return int(mrOk);
    });
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        EXPECT_EQ(dlg.TxtFnm.Text(), "SETUPPROGRAM");
        dlg.TxtFnm.SetText("SETUP");
        return int(mrOk);
    });
    Drop({dir + "/setupprogram.exe"});
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Dos("README", "", "Read me first"), Dos("SETUP", "", "")}));
}

TEST_F(ExtrasTest, SeveralDroppedFilesOrAFolderOpenTheFilesDialogWithJustThose) {
    OpenCatalog("cat.qve", {});
    const std::string dir = Folder("files", {"a.txt", "b.txt", "c.txt"});
    std::filesystem::create_directory(dir + "/sub");
    // What the drop leaves out is said before the files are offered.
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("Folders dropped with files are left out: 1. Drop a folder "
                                 "alone to add its files."));
        return int(mrOk);
    });
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(dlg.LblSource.Caption(), "Dropped files");
        // The rows are sorted, although c.txt was dropped first, and b.txt of the same folder is
        // not offered because it was not dropped.
        EXPECT_EQ(Rows(dlg, {1}), (std::vector<std::string>{"[x] a.txt |", "[x] c.txt |"}));
        return int(mrCancel);
    });
    Drop({dir + "/c.txt", dir + "/sub", dir + "/a.txt"});
    ::mkfifo((dir + "/fifo").c_str(), 0600);
    script.Box([&](const TMessageBox& box) {
        // The folder is sub; the 2 are the fifo and "gone", a path that does not exist. The \r
        // parts the two lines of the message.
        EXPECT_EQ(box.Text, Info("Folders dropped with files are left out: 1. Drop a folder "
                                 "alone to add its files.\rLeft out as no regular files: 2."));
        return int(mrOk);
    });
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(Rows(dlg, {1}), (std::vector<std::string>{"[x] a.txt |", "[x] b.txt |"}));
        return int(mrCancel);
    });
    Drop({dir + "/a.txt", dir + "/fifo", dir + "/sub", dir + "/gone", dir + "/b.txt"});
    // A folder dropped alone is read for its files. Its subfolder and the fifo are passed over
    // without a box, which leaves a.txt, b.txt and c.txt.
    script.Modal([&](TForm& form) {
        EXPECT_EQ(Rows(dynamic_cast<TDlgAddFiles&>(form)).size(), 3u); // the fifo is no file
        return int(mrCancel);
    });
    Drop({dir});
    // What is no regular file cannot be dropped, alone or with others like it.
    for (const std::vector<std::string>& paths :
         {std::vector<std::string>{dir + "/fifo"}, {dir + "/sub", dir + "/gone"}}) {
        // Queued anew for each round, as each drop shows its own box and no dialog follows it.
        script.Box([&](const TMessageBox& box) {
            EXPECT_EQ(box.Text, Info("Only files can be added by dropping them on the list."));
            return int(mrOk);
        });
        Drop(paths);
    }
    EXPECT_TRUE(ListLines().empty());
}

// ---------------------------------------------------------------------------------------
// descript.ion

TEST_F(ExtrasTest, ImportReadsQuotedNamesLeavesCtrlDAreasOutAndFlagsLongDescriptions) {
    OpenCatalog("cat.qve", {Long("kept.txt", "", "Already here")});
    // None of the files described below exists here: an import goes by the lines of the
    // description file alone.
    const std::string dir = Folder("files", {});
    // The quotes hold together a name with blanks. The description ends at the byte 0x04, so
    // "\xC2more" is not imported. Lines may end in CR LF or in LF alone, and 205 characters are 5
    // over the limit.
    WriteFile(dir + "/DESCRIPT.ION", "\"holiday photos.zip\" Summer 2023\x04\xC2more\r\n"
                                     "kept.txt Already here\n"
                                     "long.txt " +
                                         std::string(205, 'x') + "\n");
    script.File(dir + "/DESCRIPT.ION");
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAddFiles&>(form);
        EXPECT_EQ(dlg.Caption(), "Import descriptions");
        EXPECT_FALSE(dlg.TxtGrp.Visible());
        // Column 3 holds the remark here. kept.txt is flagged because its name is in the catalog,
        // even though the description is the same.
        EXPECT_EQ(Rows(dlg, {1, 3}),
                  (std::vector<std::string>{"[x] holiday photos.zip |  |",
                                            "[ ] kept.txt | name in the catalog |",
                                            "[ ] long.txt | description: longer than 200 "
                                            "characters |"}));
        // Column 2 is the description. The short text clears the flag and checks the row, so only
        // kept.txt needs a check by hand, and that one is then counted as skipped.
        EXPECT_TRUE(Type(dlg, 2, 2, "Short now"));
        Check(dlg, 1, true);
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("Added: 2. Skipped as existing: 1."));
        return int(mrOk);
    });
    Main().MnuToolsImportDesc.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Long("holiday photos.zip", "", "Summer 2023"),
                                                     Long("kept.txt", "", "Already here"),
                                                     Long("long.txt", "", "Short now")}));
    EXPECT_TRUE(Main().Modified);
}

TEST_F(ExtrasTest, ImportOfAUtf8FileWithABomConvertsToTheCatalogsCodePage) {
    OpenCatalog("cat.qve", {});
    const std::string dir = Folder("files", {});
    // The mark tells that the file is UTF-8 and must not end up in the first name. On the way to
    // the code page C3 A9 becomes E9, C3 BC becomes FC, and the euro sign E2 82 AC becomes 80.
    WriteFile(dir + "/descript.ion", Bom + "caf\xC3\xA9.txt Men\xC3\xBC \xE2\x82\xAC 5\r\n");
    script.File(dir + "/descript.ion");
    script.Modal(mrOk);
    script.Box(mrOk);
    Main().MnuToolsImportDesc.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Long("caf\xE9.txt", "", "Men\xFC \x80 5")}));
}

TEST_F(ExtrasTest, ExportWritesTheFoldersDescriptIonKeepingItsOtherLinesAndAreas) {
    // readme.txt has its file as README.TXT and must be matched without regard to case. absent.txt
    // has no file in the folder and must not be written.
    OpenCatalog("cat.qve",
                {Long("a.txt", "", "New text"), Long("my file.doc", "DOCS", "With blanks"),
                 Long("readme.txt", "", "Lower case entry"), Long("absent.txt", "", "Not there"),
                 Long("same.txt", "", "Same")});
    const std::string dir =
        Folder("files", {"a.txt", "my file.doc", "README.TXT", "same.txt", "other.bin"});
    // The one byte above 0x7F stands in the area behind 0x04. The export takes the file as
    // Windows-1252 and does not ask for an encoding.
    WriteFile(dir + "/descript.ion", "other.bin Someone else's\n"
                                     "a.txt Old text\x04\xC2 area\n"
                                     "same.txt Same\n");
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        // Added are my file.doc and README.TXT, changed is a.txt, unchanged is same.txt. The line
        // of other.bin and the entry absent.txt count nowhere.
        EXPECT_EQ(box.Text, Info("descript.ion written in Windows-1252. Added: 2. Changed: 1. "
                                 "Unchanged: 1."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    // Old lines stay in place, and a.txt keeps its area behind the new text. New lines follow at
    // the end with the file's LF endings, the name with a blank in quotes and README.TXT spelled
    // as on disk.
    EXPECT_EQ(ReadFile(dir + "/descript.ion"), "other.bin Someone else's\n"
                                               "a.txt New text\x04\xC2 area\n"
                                               "same.txt Same\n"
                                               "\"my file.doc\" With blanks\n"
                                               "README.TXT Lower case entry\n");
    EXPECT_FALSE(Main().Modified);

    // Again: nothing to change, nothing written.
    struct stat before {};
    ::stat((dir + "/descript.ion").c_str(), &before);
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text,
                  Info("descript.ion holds these descriptions already; nothing written."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    struct stat after {};
    ::stat((dir + "/descript.ion").c_str(), &after);
    // The same inode shows that no new file has taken the old one's place.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ExtrasTest, ANewDescriptIonIsWrittenInTheEncodingChosenUtf8WithAMarkFirst) {
    // The catalog holds its names in the code page, the folder in UTF-8, so E9 here and C3 A9
    // there must be recognised as the same letter.
    OpenCatalog("cat.qve", {Long("caf\xE9.txt", "", "Cr\xE8me"), Long("a.txt", "", "plain")});
    const std::string dir = Folder("files", {"caf\xC3\xA9.txt", "a.txt"});
    // Cancel writes nothing.
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgNewDesc&>(form);
        EXPECT_EQ(dlg.LblCode.Caption(), "This folder has no descript.ion yet. Write it in:");
        // The choice offered at first. It is remembered once changed, so this check has to come
        // before the one that picks Windows-1252.
        EXPECT_EQ(dlg.TxtCode.ItemIndex(), TDlgNewDesc::ciUtf8Bom);
        return int(mrCancel);
    });
    Main().MnuToolsExportDesc.Click();
    EXPECT_FALSE(std::filesystem::exists(dir + "/descript.ion"));

    script.Folder(dir);
    script.Modal(mrOk);
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("descript.ion written in UTF-8 with BOM. Added: 2. Changed: 0. "
                                 "Unchanged: 0."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    // A new file gets CR LF line ends and its lines in name order, not in the order the entries
    // were given above.
    EXPECT_EQ(ReadFile(dir + "/descript.ion"),
              Bom + "a.txt plain\r\ncaf\xC3\xA9.txt Cr\xC3\xA8me\r\n");

    // A file of ASCII alone tells no encoding: asked again, with the catalog's accents.
    const std::string dos = Folder("dos", {"caf\xC3\xA9.txt", "a.txt", "\xE6\x97\xA5.txt"});
    // The third file's name has a character outside the code page, so no entry can match it; it is
    // passed over and not counted.
    WriteFile(dos + "/descript.ion", "a.txt old\r\n");
    script.Folder(dos);
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgNewDesc&>(form);
        EXPECT_EQ(dlg.LblCode.Caption(),
                  "Its descript.ion holds only ASCII, which tells no encoding. Write it in:");
        dlg.TxtCode.SetItemIndex(TDlgNewDesc::ciWin1252);
        return int(mrOk);
    });
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("descript.ion written in Windows-1252. Added: 1. Changed: 1. "
                                 "Unchanged: 0."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    // Each accented letter is now the single byte of Windows-1252, and there is no mark. The new
    // line follows the CR LF of the line already there.
    EXPECT_EQ(ReadFile(dos + "/descript.ion"), "a.txt plain\r\ncaf\xE9.txt Cr\xE8me\r\n");
    // The choice stays for the next new file.
    std::filesystem::remove(dir + "/descript.ion");
    // With its descript.ion removed the first folder counts as new again, so the dialog opens and
    // shows the choice made for the other folder.
    script.Folder(dir);
    script.Modal([&](TForm& form) {
        EXPECT_EQ(dynamic_cast<TDlgNewDesc&>(form).TxtCode.ItemIndex(), TDlgNewDesc::ciWin1252);
        return int(mrCancel);
    });
    Main().MnuToolsExportDesc.Click();
    EXPECT_TRUE(script.Done());
}

TEST_F(ExtrasTest, ExportKeepsTheEncodingOfAUtf8FileWithoutAMarkAndWritesTheFilesSpelling) {
    OpenCatalog("cat.qve",
                {Long("caf\xE9.txt", "", "new cr\xE8me"), Long("readme.txt", "", "readme new")});
    const std::string dir = Folder("files", {"caf\xC3\xA9.txt", "Readme.TXT"});
    // The UTF-8 name in the first line settles the encoding, although the C2 before the line end
    // in the second is no valid UTF-8. That first line names no file of the folder and must come
    // back byte for byte.
    WriteFile(dir + "/descript.ion", "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\n"
                                     "readme.txt from windows\x04\xC2\n");
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        // café.txt is added. The line of readme.txt is changed, in its text and in its spelling,
        // which becomes that of the file on disk, while its area stays.
        EXPECT_EQ(box.Text,
                  Info("descript.ion written in UTF-8. Added: 1. Changed: 1. Unchanged: 0."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    EXPECT_EQ(ReadFile(dir + "/descript.ion"), "\"h2 caf\xC3\xA9.txt\" india Cr\xC3\xA8me\n"
                                               "Readme.TXT readme new\x04\xC2\n"
                                               "caf\xC3\xA9.txt new cr\xC3\xA8me\n");
}

TEST_F(ExtrasTest, AFileThatIsNoDescriptIonIsRefusedByImportAndExport) {
    OpenCatalog("cat.qve", {Long("a.txt", "", "x")});
    const std::string dir = Folder("files", {"a.txt"});
    // The length is given because a string built from the literal alone would end at the NUL: 9
    // bytes up to the line feed, then 00, 01 and 02 make 12.
    WriteFile(dir + "/descript.ion", std::string("a.txt x\r\n\0\x01\x02", 12));
    const std::string text = dir + "/descript.ion is not a description file: it holds NUL bytes.";
    script.File(dir + "/descript.ion");
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, text);
        return int(mrOk);
    });
    Main().MnuToolsImportDesc.Click();
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, text);
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    // The refused export leaves the file as it was, to the byte.
    EXPECT_EQ(ReadFile(dir + "/descript.ion"), std::string("a.txt x\r\n\0\x01\x02", 12));
    EXPECT_EQ(ListLines().size(), 1u);
}

TEST_F(ExtrasTest, ExportToAFolderWithoutDescribedFilesWritesNothing) {
    OpenCatalog("cat.qvc", {Dos("README", "", "Read me")});
    const std::string dir = Folder("files", {"other.txt"});
    script.Folder(dir);
    // No answer for the choice of encoding is queued, although the folder has no descript.ion:
    // without anything to write, that question does not come.
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("No file of this folder has a description in the catalog."));
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    EXPECT_FALSE(std::filesystem::exists(dir + "/descript.ion"));
}

TEST_F(ExtrasTest, AnExportThatCannotBeWrittenIsShownAndLeavesTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes where a user cannot";
    OpenCatalog("cat.qvc", {Dos("README", "", "Read me")});
    const std::string dir = Folder("files", {"readme.txt"});
    WriteFile(dir + "/descript.ion", "readme.txt Old\r\n");
    ::chmod((dir + "/descript.ion").c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    // The folder is read-only as well as the file, since in a writable folder a read-only file can
    // still be replaced by a new one. File and description are both plain ASCII, and no encoding
    // is asked for.
    script.Folder(dir);
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, "Cannot create file " + dir + "/descript.ion");
        return int(mrOk);
    });
    Main().MnuToolsExportDesc.Click();
    ::chmod(dir.c_str(), 0755);
    // Mode 0755 is back by now, and the old line must have outlived the failed attempt.
    EXPECT_EQ(ReadFile(dir + "/descript.ion"), "readme.txt Old\r\n");
}

// ---------------------------------------------------------------------------------------
// CSV, and the menu's states

TEST_F(ExtrasTest, CsvExportWritesTheCatalogInTheOrderShown) {
    // Name order would put README first. By group SETUP leads, as A comes before B, so the output
    // shows which order was followed.
    OpenCatalog("cat.qvc", {Dos("README", "B", "Read, me"), Dos("SETUP", "A", "Installer")});
    Main().MnuOptionsGrpOrder.Click();
    // Returning true accepts the proposed name, the catalog's own with the extension csv, so the
    // file is written there.
    script.File([&](TFileDialog& dialog) {
        EXPECT_EQ(dialog.FileName, Path("cat.csv"));
        EXPECT_EQ(dialog.DefaultExt, "csv");
        EXPECT_TRUE(dialog.Options & ofOverwritePrompt);
        return true;
    });
    Main().MnuToolsExportCsv.Click();
    // The comma in "Read, me" puts that field in quotes; the others stay bare. No box is queued,
    // as there is nothing to report here.
    EXPECT_EQ(ReadFile(Path("cat.csv")), Bom + "Name,Group,Description\r\n"
                                               "SETUP,A,Installer\r\n"
                                               "README,B,\"Read, me\"\r\n");
    EXPECT_FALSE(Main().Modified);
}

TEST_F(ExtrasTest, CsvExportShowsWhatSpreadsheetsRefuseAndCountsIt) {
    OpenCatalog("cat.qve", {Long("a.txt", "", "Bell\x07 and \x81 and \x7F")});
    script.File(Path("cat.csv"));
    script.Box([&](const TMessageBox& box) {
        EXPECT_EQ(box.Text, Info("CSV written. Control characters and undefined bytes, which "
                                 "spreadsheets refuse, written as their Unicode pictures or as "
                                 "the replacement character: 3."));
        return int(mrOk);
    });
    Main().MnuToolsExportCsv.Click();
    // The three replaced bytes: 07 becomes U+2407 and 7F becomes U+2421, the pictures of these
    // control characters. 81 has no meaning in Windows-1252 and becomes U+FFFD.
    EXPECT_EQ(ReadFile(Path("cat.csv")),
              Bom + "Name,Group,Description\r\n"
                    "a.txt,,Bell\xE2\x90\x87 and \xEF\xBF\xBD and \xE2\x90\xA1\r\n");
}

TEST_F(ExtrasTest, TheExportsAreAvailableOnlyWhileTheCatalogHoldsEntries) {
    Main().MnuFileNewDos.Click();
    // The items get their state when the menu is about to show, so this must run before Enabled is
    // read, and once more after the next catalog is opened.
    AboutToShow(SubMenuOf(Main(), Main().MnuTools));
    EXPECT_TRUE(Main().MnuToolsAddFolder.Enabled());
    EXPECT_TRUE(Main().MnuToolsImportDesc.Enabled());
    EXPECT_FALSE(Main().MnuToolsExportDesc.Enabled());
    EXPECT_FALSE(Main().MnuToolsExportCsv.Enabled());
    OpenCatalog("cat.qvc", {Dos("README", "", "")});
    AboutToShow(SubMenuOf(Main(), Main().MnuTools));
    EXPECT_TRUE(Main().MnuToolsExportDesc.Enabled());
    EXPECT_TRUE(Main().MnuToolsExportCsv.Enabled());
}

} // namespace

} // namespace qiva::testing
