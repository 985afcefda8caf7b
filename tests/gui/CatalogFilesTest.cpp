// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "platform/base/SafeWrite.h"
#include "platform/base/SystemMemory.h"

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>

namespace qiva::testing {

using namespace platform;

namespace {

// Filter positions count from 1 in the tests below: 1 is the DOS kind, 2 the long-name kind.
const std::string Filter =
    "DOS name cat (*.qvc)|*.qvc|Long name cat (*.qve)|*.qve|All files (*.*)|*.*";

const std::string DosFnmHeader = "Filename Group    Description";
// The 8 letters and 33 spaces put Group at offset 41, against 9 in the DOS header.
const std::string LongFnmHeader = "Filename" + std::string(33, ' ') + "Group    Description";

// Drives the main window through its menu items, with real files in the test's own folder. Answers
// to message boxes and file dialogs are queued in script before the click that needs them, in the
// order they will come up. A step left unused fails the test in TearDown.
class CatalogFilesTest : public AppTest {
protected:
    // The step is queued first because the dialog asks for its answer during Click. With unsaved
    // changes the question would come before the dialog, so callers either have none or use the
    // script themselves.
    void Open(const std::string& path) {
        script.File(path);
        Main().MnuFileOpen.Click();
    }

    // A catalog on disk, opened, with a group file beside it.
    void OpenDos(const std::string& name, const std::vector<std::string>& lines,
                 const std::vector<std::string>& groups = {}) {
        // Serves long-name catalogs as well, since the program takes the kind from the extension.
        // The group file takes the catalog's stem, so cat.qve gets cat.qvg, and it is written even
        // when no groups are given, which replaces one left by an earlier case.
        WriteFile(Path(name), Crlf(lines));
        WriteFile(Path(std::filesystem::path(name).stem().string() + ".qvg"), Crlf(groups));
        Open(Path(name));
    }

    // Puts the line straight into the list box, so it must already have the layout and order the
    // list is showing. Modified has to be set by hand because no editing form is involved.
    void Change(const std::string& line) {
        Main().ListBox.Add(line);
        Main().Modified = true;
    }

    std::vector<std::string> Groups() { return Main().GroupList->ToVector(); }

    // The last box shown must be the default error box with this message.
    void ExpectErrorBox(const std::string& message) {
        // Stops the helper here when there is no box, as back() on an empty vector is undefined.
        ASSERT_FALSE(script.Boxes.empty());
        const TMessageBox& box = script.Boxes.back();
        EXPECT_EQ(box.Caption, "Scrivello");
        EXPECT_EQ(box.Type, TMsgDlgType::mtError);
        EXPECT_EQ(box.Text, message);
        EXPECT_EQ(box.Buttons, int(mbOK));
    }

    // An open that fails part of the way must still give back a visible list and the normal
    // cursor.
    void ExpectProtectedStepsRestored() {
        EXPECT_TRUE(Main().ListBox.Visible());
        EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    }

    std::vector<std::string> FolderNames() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted by byte: upper case comes before
        // lower case, which puts CAT.QVE ahead of CAT.qvg.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---------------------------------------------------------------------------------------
// New

TEST_F(CatalogFilesTest, NewWithChangesAsksAndYesSavesAnUnnamedCatalogThroughTheSaveDialog) {
    // Nothing has been opened, so the catalog has no name and Yes has to go on to the save dialog.
    // That is why a file step follows the box step.
    Change(Dos("README", "", "Read me"));
    script.Box(mrYes).File(Path("first.qvc"));
    Main().MnuFileNewDos.Click();

    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Save changes?");
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(script.Boxes[0].Buttons, int(mbYesNoCancel));
    // The list was saved before it was emptied. The other order would leave a file of zero bytes.
    EXPECT_EQ(ReadFile(Path("first.qvc")), Crlf({Dos("README", "", "Read me")}));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(Main().Settings.FileName, "");
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CatalogFilesTest, NewWithChangesYesWritesANamedCatalogStraightAway) {
    OpenDos("cat.qvc", {Dos("A", "", "")});
    Change(Dos("B", "", ""));
    script.Box(mrYes);
    Main().MnuFileNewLng.Click();

    // Both lines are still in the DOS layout although New was asked for a long-name catalog: the
    // save is finished before the kind changes.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("A", "", ""), Dos("B", "", "")}));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(Main().Settings.CatType, ctLong);
}

TEST_F(CatalogFilesTest, NewWithChangesNoEmptiesEverythingWithoutWriting) {
    OpenDos("cat.qvc", {Dos("A", "G1", "")}, {"G1"});
    Change(Dos("B", "", ""));
    script.Box(mrNo);
    Main().MnuFileNewDos.Click();

    // No discards the change and leaves both files alone. Emptying the group list on screen must
    // not reach cat.qvg.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("A", "G1", "")}));
    EXPECT_EQ(ReadFile(Path("cat.qvg")), Crlf({"G1"}));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(Main().Settings.FileName, "");
    EXPECT_FALSE(Main().Modified);
}

// The command asks for a DOS catalog while a long-name one is open, so a kind switched before the
// answer would show up as ctDos here.
TEST_F(CatalogFilesTest, NewWithChangesCancelLeavesCatalogNameAndModifiedUntouched) {
    OpenDos("cat.qve", {}, {"G1"});
    Change(Long("Annual report", "G1", "x"));
    script.Box(mrCancel);
    Main().MnuFileNewDos.Click();

    EXPECT_EQ(ListLines(), std::vector<std::string>{Long("Annual report", "G1", "x")});
    EXPECT_EQ(Groups(), std::vector<std::string>{"G1"});
    EXPECT_EQ(Main().Settings.FileName, Path("cat.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_TRUE(Main().Modified);
    // The catalog was opened empty and the added line was not saved, so the file still has no
    // bytes.
    EXPECT_EQ(ReadFile(Path("cat.qve")), "");
}

// Each case starts from a catalog of the other kind, so the kind, header, extension and filter all
// have to change for the checks to pass.
TEST_F(CatalogFilesTest, NewSetsTheKindHeaderAndFileDialogDefaults) {
    struct Case {
        // A pointer to the menu item's member lets one loop click either New command.
        TMenuItem TMainWnd::*item;
        std::string start;
        std::uint8_t kind;
        std::string header;
        std::string ext;
        int filterIndex;
    };
    const Case cases[] = {
        {&TMainWnd::MnuFileNewDos, "cat.qve", ctDos, DosFnmHeader, "qvc", 1},
        {&TMainWnd::MnuFileNewLng, "cat.qvc", ctLong, LongFnmHeader, "qve", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        WriteFile(Path(c.start), "");
        WriteFile(Path("cat.qvg"), Crlf({"G1"}));
        Open(Path(c.start));
        // Makes sure a group was really loaded. Otherwise the later check for an empty group list
        // would prove nothing.
        ASSERT_EQ(Groups(), std::vector<std::string>{"G1"});

        (Main().*c.item).Click();
        EXPECT_EQ(Main().Settings.CatType, c.kind);
        EXPECT_EQ(Main().Header.Caption(), c.header);
        EXPECT_EQ(Main().DlgFileOpen.DefaultExt, c.ext);
        EXPECT_EQ(Main().DlgFileSave.DefaultExt, c.ext);
        EXPECT_EQ(Main().DlgFileOpen.FilterIndex, c.filterIndex);
        EXPECT_EQ(Main().DlgFileSave.FilterIndex, c.filterIndex);
        EXPECT_TRUE(Groups().empty());
        EXPECT_EQ(Main().Settings.FileName, "");
    }
}

// ---------------------------------------------------------------------------------------
// Open

TEST_F(CatalogFilesTest, OpenTakesTheKindFromTheExtension) {
    struct Case {
        std::string name;
        std::string line;
        std::uint8_t kind;
        std::string header;
    };
    // An extension of .qve in either case means long names. The other names, even one with no
    // extension, are read as DOS catalogs.
    const Case cases[] = {
        {"cat.QVE", Long("Annual report 1999.doc", "DOCS", "Board copy"), ctLong, LongFnmHeader},
        {"cat.txt", Dos("README", "DOCS", "Read me first"), ctDos, DosFnmHeader},
        {"noext", Dos("README", "DOCS", "Read me first"), ctDos, DosFnmHeader},
        {"cat.qvc", Dos("README", "DOCS", "Read me first"), ctDos, DosFnmHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path(c.name), Crlf({c.line}));
        // The file is not marked as changed after each open, so the next one goes straight to its
        // dialog with no question.
        Open(Path(c.name));
        EXPECT_EQ(Main().Settings.CatType, c.kind);
        EXPECT_EQ(Main().Settings.FileName, Path(c.name));
        EXPECT_EQ(ListLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(Main().Header.Caption(), c.header);
        EXPECT_EQ(Main().StatusTxt.Caption(), Path(c.name));
    }
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(CatalogFilesTest, OpenDialogShowsItsTitleFilterAndTheCurrentName) {
    OpenDos("cat.qve", {});
    // The function runs in place of the user while the dialog is open, so it sees the fields as
    // the program filled them. FilterIndex 2 and extension qve follow from the long-name catalog
    // opened just before.
    script.File([this](TFileDialog& d) {
        EXPECT_EQ(d.Kind, TFileDialogKind::fdOpen);
        EXPECT_EQ(d.Title, "Open");
        EXPECT_EQ(d.Filter, Filter);
        EXPECT_EQ(d.FilterIndex, 2);
        EXPECT_EQ(d.DefaultExt, "qve");
        EXPECT_EQ(d.FileName, Path("cat.qve"));
        EXPECT_EQ(d.Options, ofHideReadOnly | ofPathMustExist | ofCreatePrompt);
        // False stands for a cancelled dialog, so nothing is opened.
        return false;
    });
    Main().MnuFileOpen.Click();
}

// Answering No gives permission to drop the changes but does not drop them yet. When the dialog is
// then cancelled, the added line and the Modified flag must both still be there.
TEST_F(CatalogFilesTest, OpenCancelledLeavesEverythingAsItWas) {
    OpenDos("cat.qve", {Long("a", "G1", "")}, {"G1"});
    Change(Long("b", "", ""));
    script.Box(mrNo).FileCancel();
    Main().MnuFileOpen.Click();

    EXPECT_EQ(ListLines(), (std::vector<std::string>{Long("a", "G1", ""), Long("b", "", "")}));
    EXPECT_EQ(Groups(), std::vector<std::string>{"G1"});
    EXPECT_EQ(Main().Settings.FileName, Path("cat.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_TRUE(Main().Modified);
}

TEST_F(CatalogFilesTest, OpenWithChangesCancelledAtTheQuestionShowsNoDialog) {
    Change(Dos("A", "", ""));
    // No file step is queued, because Cancel has to end the command before the dialog is reached.
    script.Box(mrCancel);
    Main().MnuFileOpen.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("A", "", "")});
    EXPECT_TRUE(Main().Modified);
}

// Open asks about unsaved changes before it shows its dialog; only a save that went through,
// or No, lets it go on.
TEST_F(CatalogFilesTest, OpenAfterChangesFollowsTheAnswerBeforeItsDialog) {
    const std::string changed = Crlf({Dos("A", "", ""), Dos("B", "", "")});
    const std::string unchanged = Crlf({Dos("A", "", "")});
    // One row is one path through the question. The expected texts cover both places a save can
    // go: the catalog's own file, and saved.qvc for a catalog that had no name.
    struct Case {
        const char* what;
        bool named;
        bool modified;
        bool saveFails;
        // The steps before the open dialog; empty when there is no question.
        std::function<void(TScript&)> answer;
        // Whether the command gets as far as the open dialog. When false, no file step for
        // other.qvc is queued and the old catalog must stay.
        bool opens;
        // What the changed catalog's own file holds afterwards.
        std::string file;
        // What saved.qvc holds afterwards. ReadFile gives an empty string for a missing file, so
        // empty here means it was not written.
        std::string saved;
    };
    const Case cases[] = {
        {"no changes: no question", true, false, false, nullptr, true, unchanged, ""},
        {"Yes writes the catalog first", true, true, false, [](TScript& s) { s.Box(mrYes); }, true,
         changed, ""},
        {"No writes nothing", true, true, false, [](TScript& s) { s.Box(mrNo); }, true, unchanged,
         ""},
        {"Cancel stops before the dialog", true, true, false, [](TScript& s) { s.Box(mrCancel); },
         false, unchanged, ""},
        // The folder put in the group file's place is a change on disk: saved over anyway.
        {"Yes with a save that fails stops", true, true, true,
         [](TScript& s) { s.Box(mrYes).Box(mrYes).Box(mrOk); }, false, unchanged, ""},
        {"Yes on an unnamed catalog saves it under the name chosen", false, true, false,
         [this](TScript& s) { s.Box(mrYes).File(Path("saved.qvc")); }, true, "", changed},
        {"Yes with the save dialog cancelled stops", false, true, false,
         [](TScript& s) { s.Box(mrYes).FileCancel(); }, false, "", ""},
    };
    WriteFile(Path("other.qvc"), Crlf({Dos("OTHER", "", "")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed so that a file saved in one row cannot satisfy a later one.
        std::filesystem::remove(Path("saved.qvc"));
        if (c.named) {
            OpenDos("cat.qvc", {Dos("A", "", "")});
            // The group file is written first: a folder in its place fails the save.
            if (c.saveFails) {
                // The regular file has to go first, since a directory cannot be created over it.
                std::filesystem::remove(Path("cat.qvg"));
                std::filesystem::create_directory(Path("cat.qvg"));
            }
        } else {
            // New clears the name left by the row before. The first line is then added without
            // setting Modified, so the flag depends on the row alone.
            Main().MnuFileNewDos.Click();
            Main().ListBox.Add(Dos("A", "", ""));
        }
        // Name and lines are kept from before the click, to compare with when the command stops.
        const std::string name = Main().Settings.FileName;
        if (c.modified)
            Change(Dos("B", "", ""));
        const std::vector<std::string> shown = ListLines();
        // The script collects boxes over all rows, so the index of this row's first box is taken
        // before the click.
        const std::size_t boxes = script.Boxes.size();
        if (c.answer)
            c.answer(script);
        if (c.opens)
            script.File(Path("other.qvc"));
        Main().MnuFileOpen.Click();

        // A step left over here would be used up by the next row and make its failure misleading,
        // so the test stops.
        ASSERT_TRUE(script.Done());
        if (c.answer) {
            // Without this stop, the lines below would index past the end of the boxes.
            ASSERT_GT(script.Boxes.size(), boxes);
            EXPECT_EQ(script.Boxes[boxes].Text, ProgName() + ": Save changes?");
            EXPECT_EQ(script.Boxes[boxes].Buttons, int(mbYesNoCancel));
        } else {
            EXPECT_EQ(script.Boxes.size(), boxes);
        }
        if (c.named) {
            EXPECT_EQ(ReadFile(Path("cat.qvc")), c.file);
        }
        // The group file is the first one written, so the message names it and not the catalog.
        if (c.saveFails)
            ExpectErrorBox("Cannot create file " + Path("cat.qvg"));
        EXPECT_EQ(ReadFile(Path("saved.qvc")), c.saved);
        if (c.opens) {
            EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("OTHER", "", "")});
            EXPECT_EQ(Main().Settings.FileName, Path("other.qvc"));
            EXPECT_FALSE(Main().Modified);
        } else {
            // Whichever step stopped the command, the list, name and Modified flag must be as they
            // were before the click.
            EXPECT_EQ(ListLines(), shown);
            EXPECT_EQ(Main().Settings.FileName, name);
            EXPECT_TRUE(Main().Modified);
        }
        // Rows that stop leave Modified set, and the next row's open would then ask a question
        // nobody answers. The remove_all below takes away the group file or the folder put in its
        // place.
        Main().Modified = false;
        std::filesystem::remove_all(Path("cat.qvg"));
    }
}

// ---------------------------------------------------------------------------------------
// Reading

TEST_F(CatalogFilesTest, ReadsEveryLineEndAndStopsAtCtrlZ) {
    // The two lines are in file-name order, so the sorted list shows them in the order they have
    // in the file.
    const std::string a = Dos("A", "G", "one");
    const std::string b = Dos("B", "G", "two");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The length is given because a plain literal would end at the NUL and leave just the x.
    const std::string nul("x\0y", 3);
    // In the long-line case the fields before the description take 8 + 1 + 8 + 1 = 18 bytes. With
    // 300 letters the line is 318 bytes, and cutting it at 255 leaves 255 - 18 = 237 of them. The
    // empty line comes out first because the list is sorted, and Ctrl+Z drops the rest of the
    // file, not just the rest of its line.
    const Case cases[] = {
        {"last line without CR LF", a + "\r\n" + b, {a, b}},
        {"CR LF", a + "\r\n" + b + "\r\n", {a, b}},
        {"lone LF", a + "\n" + b + "\n", {a, b}},
        {"lone CR", a + "\r" + b + "\r", {a, b}},
        {"an empty line between", a + "\r\n\r\n" + b + "\r\n", {"", a, b}},
        {"Ctrl+Z ends the file", a + "\r\n" + b + "\x1a" + Dos("C", "", "") + "\r\n", {a, b}},
        {"a line over 255 bytes is cut",
         Dos("A", "", std::string(300, 'd')) + "\r\n" + b,
         {Dos("A", "", std::string(237, 'd')), b}},
        {"NUL is an ordinary byte", Dos("A", "", nul) + "\r\n", {Dos("A", "", nul)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("cat.qvc"), c.bytes);
        Open(Path("cat.qvc"));
        EXPECT_EQ(ListLines(), c.lines);
        // Cutting a line or dropping the text after Ctrl+Z does not count as a change by the user.
        EXPECT_FALSE(Main().Modified);
    }
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(CatalogFilesTest, OpenThenSaveGivesIdenticalBytesNulIncluded) {
    // Every literal holding a NUL is given its length, or it would be cut short. The byte e9
    // checks that values above 127 also pass through unchanged.
    const std::string catalog = Crlf({Dos("A", std::string("G\0H", 3), std::string("d\0e", 3)),
                                      Dos("B", "", std::string("\xe9\0", 2))});
    // The first 5 bytes are G, NUL, H, CR and LF. The two groups are already in the order the list
    // keeps, so saving them again can give the same bytes.
    const std::string groups = std::string("G\0H\r\n", 5) + "zz\r\n";
    WriteFile(Path("cat.qvc"), catalog);
    WriteFile(Path("cat.qvg"), groups);
    Open(Path("cat.qvc"));
    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("cat.qvc")), catalog);
    EXPECT_EQ(ReadFile(Path("cat.qvg")), groups);
}

// In file-name order both lines are kept in the order they were read. In group order, lines that
// differ just in case count as one and the first read stays.
TEST_F(CatalogFilesTest, LinesEqualButForCaseShowBothInFileNameOrderAndTheFirstInGroupOrder) {
    const std::string upper = Dos("README", "DOCS", "Read me");
    const std::string lower = Dos("readme", "docs", "read ME");
    WriteFile(Path("cat.qvc"), Crlf({lower, upper}));

    Open(Path("cat.qvc"));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{lower, upper}));

    // The setting is changed directly, which does not rearrange the list, so the catalog is opened
    // again to load it in group order.
    Main().Settings.ByGroup = true;
    Open(Path("cat.qvc"));
    EXPECT_EQ(ListLines(), std::vector<std::string>{DosByGrp("docs", "readme", "read ME")});
    Main().MnuFileSave.Click();
    // The file is written in the file-name layout even from a list in group order, and the line
    // that was not loaded is gone from it.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({lower}));
}

TEST_F(CatalogFilesTest, AMissingGroupFileGivesAnEmptyGroupListAndNoMessage) {
    // The first catalog brings a group, so an empty list after the second open shows that the old
    // groups were cleared.
    OpenDos("first.qvc", {}, {"G1"});
    ASSERT_EQ(Groups(), std::vector<std::string>{"G1"});
    WriteFile(Path("second.qvc"), Crlf({Dos("A", "G1", "")}));
    Open(Path("second.qvc"));
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("A", "G1", "")});
    EXPECT_TRUE(script.Boxes.empty());
}

// Relies on a file system that tells upper from lower case, since several rows put names in one
// folder that differ in nothing else.
TEST_F(CatalogFilesTest, GroupFileIsFoundIgnoringCaseAndWrittenBackUnderItsOwnName) {
    struct Case {
        const char* what;
        std::string catalog;
        std::vector<std::pair<std::string, std::string>> groupFiles; // name, one group
        std::vector<std::string> read;
        std::string written;
    };
    // The choice goes in steps. The catalog's stem with .qvg wins if it exists. Otherwise a single
    // case variant is taken. Among several, the one whose extension is cased like the catalog's
    // wins, so CAT.QVC prefers CAT.QVG and cat.qvc prefers Cat.qvg. If that still leaves two, none
    // is read and the save creates the stem with .qvg, here CAT.qvg.
    const Case cases[] = {
        {"legacy upper-case pair", "CAT.QVC", {{"CAT.QVG", "OLD"}}, {"OLD"}, "CAT.QVG"},
        {"another case variant", "cat.qvc", {{"Cat.Qvg", "OLD"}}, {"OLD"}, "Cat.Qvg"},
        {"exact name wins",
         "CAT.QVC",
         {{"CAT.QVG", "UPPER"}, {"CAT.qvg", "EXACT"}},
         {"EXACT"},
         "CAT.qvg"},
        {"two variants: the one cased as the catalog's extension",
         "CAT.QVC",
         {{"CAT.QVG", "ONE"}, {"cat.qvg", "TWO"}},
         {"ONE"},
         "CAT.QVG"},
        {"two variants of a lower-case catalog",
         "cat.qvc",
         {{"CAT.QVG", "ONE"}, {"Cat.qvg", "TWO"}},
         {"TWO"},
         "Cat.qvg"},
        {"two variants cased alike leave no single answer",
         "CAT.QVC",
         {{"cat.QVG", "ONE"}, {"Cat.QVG", "TWO"}},
         {},
         "CAT.qvg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Group files from the row before would be candidates in this one, so the folder is
        // emptied.
        for (const std::string& name : FolderNames())
            std::filesystem::remove(Path(name));
        WriteFile(Path(c.catalog), Crlf({Dos("A", "", "")}));
        for (const auto& [name, group] : c.groupFiles)
            WriteFile(Path(name), Crlf({group}));
        Open(Path(c.catalog));
        EXPECT_EQ(Groups(), c.read);

        // ZZ sorts after each group used in the table, which is why it can simply be appended to
        // the expected list.
        Main().GroupList->Add("ZZ");
        Main().MnuFileSave.Click();
        std::vector<std::string> expected = c.read;
        expected.push_back("ZZ");
        EXPECT_EQ(ReadFile(Path(c.written)), Crlf(expected));
        // A variant that was not chosen must keep its contents. Saving may not touch or merge it.
        for (const auto& [name, group] : c.groupFiles) {
            if (name != c.written) {
                EXPECT_EQ(ReadFile(Path(name)), Crlf({group})) << name;
            }
        }
    }
    EXPECT_TRUE(script.Boxes.empty());
}

TEST_F(CatalogFilesTest, ZeroByteCatalogAndGroupFileReadAsEmpty) {
    // Starts from a catalog with a line and a group, so empty lists afterwards show that the
    // zero-byte files were read and replaced the old contents.
    OpenDos("first.qvc", {Dos("A", "G1", "")}, {"G1"});
    WriteFile(Path("empty.qvc"), "");
    WriteFile(Path("empty.qvg"), "");
    Open(Path("empty.qvc"));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_TRUE(Groups().empty());
    EXPECT_FALSE(Main().Modified);
    EXPECT_TRUE(script.Boxes.empty());
}

// ---------------------------------------------------------------------------------------
// Failures

TEST_F(CatalogFilesTest, AnUnreadableGroupFileStopsTheOpenAndLeavesTheOldCatalogWhole) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Both exist under the group file's name but cannot be read as a file, which is different from
    // a missing group file. Neither depends on permission bits, so this also works for the
    // superuser.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a link to itself", [](const std::string& p) { std::filesystem::create_symlink(p, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the row before put there. For a link, remove_all takes away the link itself
        // and does not follow it.
        std::filesystem::remove_all(Path("x.qvg"));
        OpenDos("first.qvc", {Dos("A", "G1", "")}, {"G1"});
        Change(Dos("B", "", ""));
        WriteFile(Path("x.qvc"), Crlf({Dos("X", "", "")}));
        c.make(Path("x.qvg"));
        // The answers in order: No to saving the changes, the catalog to open, and OK on the error
        // box.
        script.Box(mrNo).File(Path("x.qvc")).Box(mrOk);
        Main().MnuFileOpen.Click();

        ExpectErrorBox("Cannot open file " + Path("x.qvg"));
        // The old catalog is still shown, so it keeps its groups, name and kind: saving now
        // writes it to its own file, never over the one that could not be read.
        EXPECT_EQ(Groups(), std::vector<std::string>{"G1"});
        EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "G1", ""), Dos("B", "", "")}));
        EXPECT_EQ(Main().Settings.FileName, Path("first.qvc"));
        EXPECT_EQ(Main().Settings.CatType, ctDos);
        EXPECT_EQ(Main().StatusTxt.Caption(), Path("first.qvc"));
        EXPECT_TRUE(Main().Modified);
        ExpectProtectedStepsRestored();
        Main().MnuFileSave.Click();
        // Had the failed open already taken over the name, this save would have put the old lines
        // into x.qvc.
        EXPECT_EQ(ReadFile(Path("x.qvc")), Crlf({Dos("X", "", "")}));
        EXPECT_EQ(ReadFile(Path("first.qvc")), Crlf({Dos("A", "G1", ""), Dos("B", "", "")}));
    }
}

TEST_F(CatalogFilesTest, ACatalogThatIsThereButCannotBeReadIsNeverWrittenOver) {
    // The superuser can read a file with no permission bits, so the open would succeed and the
    // test would mean nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    OpenDos("first.qvc", {Dos("A", "", "")});
    WriteFile(Path("locked.qvc"), Crlf({Dos("SECRET", "", "")}));
    std::filesystem::permissions(Path("locked.qvc"), std::filesystem::perms::none);
    script.File(Path("locked.qvc")).Box(mrOk);
    Main().MnuFileOpen.Click();
    ExpectErrorBox("Cannot open file " + Path("locked.qvc"));
    // The old name stays, so a later save goes to first.qvc and cannot replace the locked file.
    EXPECT_EQ(Main().Settings.FileName, Path("first.qvc"));
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("A", "", "")});
    // Reading is allowed again so that the test can look at the contents.
    std::filesystem::permissions(Path("locked.qvc"), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadFile(Path("locked.qvc")), Crlf({Dos("SECRET", "", "")}));
}

// Unlike a catalog that exists but cannot be read, a missing one is taken on: its name, kind and
// group file replace the old ones and the list is emptied, after the error has been shown.
TEST_F(CatalogFilesTest, AMissingCatalogKeepsItsNameAndKindAndTheNextSaveCreatesIt) {
    OpenDos("first.qvc", {Dos("A", "", "")});
    Change(Dos("B", "", ""));
    WriteFile(Path("missing.qvg"), Crlf({"G1"}));
    script.Box(mrNo).File(Path("missing.qve")).Box(mrOk);
    Main().MnuFileOpen.Click();

    ExpectErrorBox("Cannot open file " + Path("missing.qve"));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(Groups(), std::vector<std::string>{"G1"});
    EXPECT_EQ(Main().Settings.FileName, Path("missing.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_TRUE(Main().Modified);
    ExpectProtectedStepsRestored();

    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("missing.qve")), "");
    // ReadFile returns an empty string for a missing file as well, so the line above cannot show
    // on its own that the save created one.
    EXPECT_TRUE(std::filesystem::exists(Path("missing.qve")));
    EXPECT_EQ(ReadFile(Path("missing.qvg")), Crlf({"G1"}));
}

TEST_F(CatalogFilesTest, AWriteThatCannotCreateItsFileShowsTheErrorAndKeepsTheOldFile) {
    // A regular file used as a folder: no path below it can be created, whatever the user's
    // permissions.
    WriteFile(Path("afile"), "not a folder");
    WriteFile(Path("cat.qvc"), Crlf({Dos("OLD", "", "")}));
    std::filesystem::create_directory(Path("cat.qvg"));
    std::filesystem::create_directory(Path("dir.qvc"));
    struct Case {
        const char* what;
        std::string catalog;
        std::string failing;
    };
    // The last column follows from the order of writing. The group file goes first, so it is the
    // one named in the first two rows. In the third, dir.qvg can be written and the failure comes
    // with dir.qvc, which is a folder.
    const Case cases[] = {
        {"a folder that is a file", Path("afile") + "/cat.qvc", Path("afile") + "/cat.qvg"},
        {"the group file is a folder", Path("cat.qvc"), Path("cat.qvg")},
        {"the catalog is a folder", Path("dir.qvc"), Path("dir.qvc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is set directly, since two of these paths could not be opened as catalogs in
        // the first place.
        Main().Settings.FileName = c.catalog;
        Main().ListBox.Clear();
        Change(Dos("NEW", "", ""));
        script.Box(mrOk);
        Main().MnuFileSave.Click();

        ExpectErrorBox("Cannot create file " + c.failing);
        // The flag must survive a failed save, or the user could leave without being asked about
        // the new line.
        EXPECT_TRUE(Main().Modified);
        EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    }
    EXPECT_EQ(ReadFile(Path("afile")), "not a folder");
    // The group file failed before the catalog was touched, so the old catalog is intact.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("OLD", "", "")}));
    // The group file goes first and stays written when the catalog then fails.
    EXPECT_EQ(ReadFile(Path("dir.qvg")), "");
    // Needed beside the check above, because ReadFile also gives an empty string for a file that
    // is not there.
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("dir.qvg")));
    // No temporary file is left behind.
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"afile", "cat.qvc", "cat.qvg", "dir.qvc", "dir.qvg"}));
}

// ---------------------------------------------------------------------------------------
// Save and Save as

TEST_F(CatalogFilesTest, SaveOfANewCatalogAsksForANameAndLaterSavesWriteStraightToIt) {
    Main().MnuFileNewLng.Click();
    Change(Long("Annual report 1999.doc", "DOCS", "Board copy"));
    Main().GroupList->Add("DOCS");
    // Checks the fields the program set, then picks a name as a user would. The filter and
    // extension are those of the long-name kind chosen with New.
    script.File([this](TFileDialog& d) {
        EXPECT_EQ(d.Kind, TFileDialogKind::fdSave);
        EXPECT_EQ(d.Title, "");
        EXPECT_EQ(d.Filter, Filter);
        EXPECT_EQ(d.FilterIndex, 2);
        EXPECT_EQ(d.DefaultExt, "qve");
        EXPECT_EQ(d.FileName, "");
        EXPECT_EQ(d.Options, ofHideReadOnly | ofPathMustExist);
        // An upper-case name shows two things at once: the kind is still recognised as long names,
        // and a new group file gets a lower-case extension, CAT.qvg.
        d.FileName = Path("CAT.QVE");
        return true;
    });
    Main().MnuFileSave.Click();

    EXPECT_EQ(ReadFile(Path("CAT.QVE")),
              Crlf({Long("Annual report 1999.doc", "DOCS", "Board copy")}));
    EXPECT_EQ(ReadFile(Path("CAT.qvg")), Crlf({"DOCS"}));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"CAT.QVE", "CAT.qvg"}));
    EXPECT_EQ(Main().Settings.FileName, Path("CAT.QVE"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_FALSE(Main().Modified);
    EXPECT_TRUE(script.Boxes.empty());

    // No file step is queued for the second save, because the catalog now has a name and must be
    // written without a dialog.
    Change(Long("b", "", ""));
    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("CAT.QVE")),
              Crlf({Long("Annual report 1999.doc", "DOCS", "Board copy"), Long("b", "", "")}));
    EXPECT_FALSE(Main().Modified);
}

TEST_F(CatalogFilesTest, SaveOfANewCatalogCancelledWritesNothing) {
    Change(Dos("A", "", ""));
    script.FileCancel();
    Main().MnuFileSave.Click();
    // The group file is normally written first, so an empty folder shows that the cancel came
    // before any writing.
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_TRUE(Main().Modified);
    EXPECT_EQ(Main().Settings.FileName, "");
}

TEST_F(CatalogFilesTest, SaveAsLongToDosTruncatesNamesAfterTheQuestionInEitherOrder) {
    for (const bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup ? "group order" : "file-name order");
        // Set before the catalog is opened, because the order is applied while the lines are
        // loaded.
        Main().Settings.ByGroup = byGroup;
        OpenDos("cat.qve",
                {Long("Annual report 1999.doc", "DOCS", "Board copy"),
                 Long("setup.exe", "", "Installer")},
                {"DOCS"});
        // The dialog comes first and the question second, since the kind of the new file is not
        // known until its name has been chosen.
        script.File(Path("cat.qvc")).Box(mrOk);
        Main().MnuFileSaveAs.Click();

        ASSERT_EQ(script.Boxes.size(), 1u);
        EXPECT_EQ(script.Boxes[0].Text, "OK to truncate filename fields?");
        EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(script.Boxes[0].Buttons, int(mbOKCancel));
        // The script keeps its boxes between passes, and the check for exactly one box would fail
        // in the second.
        script.Boxes.clear();

        // A name is cut to its first 8 characters and put in upper case, with the dot counted as a
        // character. Annual report 1999.doc becomes ANNUAL R, and setup.exe becomes SETUP.EX.
        const std::vector<std::string> dos = {Dos("ANNUAL R", "DOCS", "Board copy"),
                                              Dos("SETUP.EX", "", "Installer")};
        // The file has the same bytes in both passes: the order shown on screen does not affect
        // the layout that is saved.
        EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf(dos));
        EXPECT_EQ(ReadFile(Path("cat.qvg")), Crlf({"DOCS"}));
        EXPECT_EQ(Main().Settings.CatType, ctDos);
        EXPECT_EQ(Main().Settings.FileName, Path("cat.qvc"));
        EXPECT_EQ(Main().DlgFileSave.DefaultExt, "qvc");
        EXPECT_EQ(Main().DlgFileOpen.FilterIndex, 1);
        if (byGroup) {
            // The line without a group sorts ahead of DOCS, so the two lines change places
            // compared with the file.
            EXPECT_EQ(ListLines(),
                      (std::vector<std::string>{DosByGrp("", "SETUP.EX", "Installer"),
                                                DosByGrp("DOCS", "ANNUAL R", "Board copy")}));
            EXPECT_EQ(Main().Header.Caption(), "Group    Filename Description");
        } else {
            EXPECT_EQ(ListLines(), dos);
            EXPECT_EQ(Main().Header.Caption(), DosFnmHeader);
        }
        EXPECT_FALSE(Main().Modified);
        // Nothing of the conversion may be left behind in this list once the save is over.
        EXPECT_TRUE(Main().FnmList->Empty());
    }
}

TEST_F(CatalogFilesTest, SaveAsLongToDosDeclinedWritesNothingAndKeepsTheOldName) {
    OpenDos("cat.qve", {Long("Annual report", "", "")});
    Change(Long("b", "", ""));
    // The name has been chosen by the time the question is declined, so the program must not have
    // taken it over yet.
    script.File(Path("cat.qvc")).Box(mrCancel);
    Main().MnuFileSaveAs.Click();

    EXPECT_FALSE(std::filesystem::exists(Path("cat.qvc")));
    EXPECT_EQ(ReadFile(Path("cat.qve")), Crlf({Long("Annual report", "", "")}));
    EXPECT_EQ(Main().Settings.FileName, Path("cat.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{Long("Annual report", "", ""), Long("b", "", "")}));
    EXPECT_TRUE(Main().Modified);

    // The next Save still writes the long lines under the long name.
    Main().MnuFileSave.Click();
    // If the kind had changed in spite of the Cancel, these lines would have been cut to
    // 8-character names.
    EXPECT_EQ(ReadFile(Path("cat.qve")), Crlf({Long("Annual report", "", ""), Long("b", "", "")}));
}

TEST_F(CatalogFilesTest, SaveAsDosToLongWidensTheNamesWithoutAQuestion) {
    OpenDos("cat.qvc", {Dos("README", "DOCS", "Read me first")}, {"DOCS"});
    script.File(Path("cat.qve"));
    Main().MnuFileSaveAs.Click();

    // Widening loses nothing, so there is no question as there is in the other direction.
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ReadFile(Path("cat.qve")), Crlf({Long("README", "DOCS", "Read me first")}));
    EXPECT_EQ(ListLines(), std::vector<std::string>{Long("README", "DOCS", "Read me first")});
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_EQ(Main().Header.Caption(), LongFnmHeader);
    // Save as makes a second catalog and leaves the first in its old layout.
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("README", "DOCS", "Read me first")}));
}

// A Save as to the other kind that cannot write leaves what converting first and writing
// after leaves: the list converted, the new name and kind, the changes not saved. One that
// finds no room to convert leaves everything as it was, the old name too.
TEST_F(CatalogFilesTest, SaveAsToTheOtherKindThatFailsLeavesWhatConvertingThenWritingLeaves) {
    struct Case {
        const char* what;
        bool toLong;
        int failingWrite; // the n-th write call fails; 0: no room for the conversion
    };
    // Write 1 is the group file and write 2 the catalog, as each takes one write call and the
    // group file goes first. The value 0 makes memory fail instead, before anything is written.
    const Case cases[] = {
        {"to long names, the catalog fails", true, 2},
        {"to long names, the group file fails", true, 1},
        {"to long names, no room", true, 0},
        {"to DOS names, the catalog fails", false, 2},
    };
    for (const Case& c : cases) {
        for (const bool byGroup : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byGroup ? ", group order" : ", file-name order"));
            // Files from the pass before would spoil the check that the target does not exist, so
            // the folder is emptied.
            for (const auto& entry : std::filesystem::directory_iterator(Path("")))
                std::filesystem::remove_all(entry.path());
            Main().Settings.ByGroup = byGroup;
            // Each pass ends with unsaved changes. Without this reset the open below would stop at
            // a question.
            Main().Modified = false;
            const std::string from = c.toLong ? "cat.qvc" : "cat.qve";
            const std::string to = c.toLong ? "cat.qve" : "cat.qvc";
            const std::vector<std::string> old =
                c.toLong ? std::vector<std::string>{Dos("README", "DOCS", "Read me")}
                         : std::vector<std::string>{Long("Annual report", "DOCS", "Board")};
            OpenDos(from, old, {"DOCS"});
            // The line goes straight into the list box, so it needs the layout of the order now
            // shown, with the group in front when sorted by group.
            if (byGroup)
                Change(c.toLong ? DosByGrp("", "SETUP", "x") : LongByGrp("", "setup.exe", "x"));
            else
                Change(c.toLong ? Dos("SETUP", "", "x") : Long("setup.exe", "", "x"));
            const std::vector<std::string> before = ListLines();
            const std::string header = Main().Header.Caption();
            // The lines a conversion must give, in file-name order. In group order the line with
            // no group moves to the front and the columns change, so the expected list is replaced
            // below.
            std::vector<std::string> converted =
                c.toLong ? std::vector<std::string>{Long("README", "DOCS", "Read me"),
                                                    Long("SETUP", "", "x")}
                         : std::vector<std::string>{Dos("ANNUAL R", "DOCS", "Board"),
                                                    Dos("SETUP.EX", "", "x")};
            if (byGroup)
                converted = c.toLong
                                ? std::vector<std::string>{LongByGrp("", "SETUP", "x"),
                                                           LongByGrp("DOCS", "README", "Read me")}
                                : std::vector<std::string>{DosByGrp("", "SETUP.EX", "x"),
                                                           DosByGrp("DOCS", "ANNUAL R", "Board")};

            int writes = 0;
            // The counter goes up on write calls alone, because the comparison with Write comes
            // first. The chosen call gets EIO and 0 lets the others through. In the memory case
            // every allocation that asks the hook is refused.
            if (c.failingWrite > 0)
                platform::SetFaultHook([&](platform::TSysCall call) {
                    return call == platform::TSysCall::Write && ++writes == c.failingWrite ? EIO
                                                                                           : 0;
                });
            else
                platform::SetAllocFaultHook([](std::size_t) { return true; });
            script.File(Path(to));
            // Going to DOS names brings the question about cutting names before the error box, so
            // that direction needs one more answer.
            if (!c.toLong)
                script.Box(mrOk);
            script.Box(mrOk);
            Main().MnuFileSaveAs.Click();
            // Both hooks are taken out before anything is checked. The write hook refers to local
            // variables of this pass and would also go on counting later writes.
            platform::SetFaultHook({});
            platform::SetAllocFaultHook({});

            // The message names the file whose write failed: the group file for write 1, the new
            // catalog for write 2.
            if (c.failingWrite > 0)
                ExpectErrorBox("Write error on file " + Path(c.failingWrite == 1 ? "cat.qvg" : to));
            else
                ExpectErrorBox(std::bad_alloc().what());
            script.Boxes.clear();
            EXPECT_TRUE(Main().Modified);
            EXPECT_EQ(ReadFile(Path(from)), Crlf(old));
            // A failed write must not leave a partial catalog under the new name.
            EXPECT_FALSE(std::filesystem::exists(Path(to)));
            // With no room to convert, nothing has been changed yet: lines, name, kind and header
            // are compared with their values from before the command.
            if (c.failingWrite == 0) {
                EXPECT_EQ(ListLines(), before);
                EXPECT_EQ(Main().Settings.FileName, Path(from));
                EXPECT_EQ(Main().Settings.CatType, c.toLong ? ctDos : ctLong);
                EXPECT_EQ(Main().Header.Caption(), header);
                continue;
            }
            // After a failed write the list and the new name match in kind, so another save can
            // write them as they are.
            EXPECT_EQ(ListLines(), converted);
            EXPECT_EQ(Main().Settings.FileName, Path(to));
            EXPECT_EQ(Main().Settings.CatType, c.toLong ? ctLong : ctDos);
            EXPECT_NE(Main().Header.Caption(), header);
        }
    }
}

TEST_F(CatalogFilesTest, SaveAsToTheSameKindWritesUnderTheNewNameWithItsGroupFile) {
    OpenDos("old.qvc", {Dos("README", "DOCS", "x")}, {"DOCS"});
    // The folder has to exist beforehand, as the dialog is opened with ofPathMustExist.
    std::filesystem::create_directory(Path("sub"));
    script.File([this](TFileDialog& d) {
        EXPECT_EQ(d.FileName, Path("old.qvc"));
        // The new name lies in another folder and has an upper-case extension. The group file must
        // follow it there, and the kind must stay DOS, so no conversion or question takes place.
        d.FileName = Path("sub/new.QVC");
        return true;
    });
    Main().MnuFileSaveAs.Click();

    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ReadFile(Path("sub/new.QVC")), Crlf({Dos("README", "DOCS", "x")}));
    EXPECT_EQ(ReadFile(Path("sub/new.qvg")), Crlf({"DOCS"}));
    EXPECT_EQ(Main().Settings.FileName, Path("sub/new.QVC"));
    EXPECT_EQ(Main().Settings.CatType, ctDos);
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("README", "DOCS", "x")});
}

TEST_F(CatalogFilesTest, WritesCrLfAfterEveryLineAndTheGroupsInListOrder) {
    // The lines are out of order, end in a lone LF, and the last has no line end at all. Saving
    // puts them in order and gives each one CR LF.
    WriteFile(Path("cat.qvc"), Dos("B", "", "last") + "\n" + Dos("A", "", "first"));
    Open(Path("cat.qvc"));
    // The group list sorts without regard to case and refuses a name it already has in another
    // case: ALPHA is dropped because Alpha came first.
    for (const char* group : {"gamma", "Alpha", "beta", "ALPHA"})
        Main().GroupList->Add(group);
    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("A", "", "first"), Dos("B", "", "last")}));
    EXPECT_EQ(ReadFile(Path("cat.qvg")), Crlf({"Alpha", "beta", "gamma"}));
}

TEST_F(CatalogFilesTest, AnEmptyCatalogWritesZeroByteFiles) {
    for (const bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup ? "group order" : "file-name order");
        Main().Settings.ByGroup = byGroup;
        Main().MnuFileNewDos.Click();
        // New clears the name, so this save goes through the dialog in both passes.
        script.File(Path("empty.qvc"));
        Main().MnuFileSave.Click();
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"empty.qvc", "empty.qvg"}));
        // Asking for the size also requires the file to exist, as file_size throws when it does
        // not.
        EXPECT_EQ(std::filesystem::file_size(Path("empty.qvc")), 0u);
        EXPECT_EQ(std::filesystem::file_size(Path("empty.qvg")), 0u);
        // Removed so that the second pass has to create both files again.
        std::filesystem::remove(Path("empty.qvc"));
        std::filesystem::remove(Path("empty.qvg"));
    }
}

TEST_F(CatalogFilesTest, SaveKeepsTheOldFilesPermissions) {
    OpenDos("cat.qvc", {Dos("A", "", "")});
    ::chmod(Path("cat.qvc").c_str(), 0640);
    Change(Dos("B", "", ""));
    Main().MnuFileSave.Click();
    // The mode 0640 gives the group read access and others none. It differs from what a newly
    // created file usually gets, so a save that lost the old mode would be noticed.
    EXPECT_EQ(std::filesystem::status(Path("cat.qvc")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(ReadFile(Path("cat.qvc")), Crlf({Dos("A", "", ""), Dos("B", "", "")}));
}

// ---------------------------------------------------------------------------------------
// Exit

TEST_F(CatalogFilesTest, ExitWithChangesFollowsTheAnswer) {
    struct Case {
        int answer;
        bool closes;
        bool written;
    };
    // Yes closes and writes, No closes without writing, and Cancel does neither.
    const Case cases[] = {{mrYes, true, true}, {mrNo, true, false}, {mrCancel, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Writes the file again with its single line, so that a save made in one row does not
        // carry over to the next.
        OpenDos("cat.qvc", {Dos("A", "", "")});
        // The window has to be shown in each row, because a row that closed it leaves it hidden.
        Main().Show();
        Change(Dos("B", "", ""));
        script.Box(c.answer);
        Main().MnuFileExit.Click();

        EXPECT_EQ(script.Boxes.back().Text, ProgName() + ": Save changes?");
        EXPECT_EQ(Main().Visible(), !c.closes);
        EXPECT_EQ(ReadFile(Path("cat.qvc")), c.written ? Crlf({Dos("A", "", ""), Dos("B", "", "")})
                                                       : Crlf({Dos("A", "", "")}));
        // No and Cancel leave the flag set, and the open in the next row would then ask a question
        // with no answer queued.
        Main().Modified = false;
    }
}

TEST_F(CatalogFilesTest, ExitWhoseSaveFailsKeepsTheWindowOpen) {
    WriteFile(Path("afile"), "");
    Main().Settings.FileName = Path("afile") + "/cat.qvc";
    Main().Show();
    Change(Dos("A", "", ""));
    // Two answers: Yes to saving, then OK on the error. The window must stay, since closing it
    // would lose the changes that could not be written.
    script.Box(mrYes).Box(mrOk);
    Main().MnuFileExit.Click();

    ExpectErrorBox("Cannot create file " + Path("afile") + "/cat.qvg");
    EXPECT_TRUE(Main().Visible());
    EXPECT_TRUE(Main().Modified);
}

// No answers are queued at all, so a question asked here would have nothing to reply to it.
TEST_F(CatalogFilesTest, ExitWithoutChangesClosesAskingNothing) {
    OpenDos("cat.qvc", {Dos("A", "", "")});
    Main().Show();
    Main().MnuFileExit.Click();
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(script.Boxes.empty());
}

} // namespace
} // namespace qiva::testing
