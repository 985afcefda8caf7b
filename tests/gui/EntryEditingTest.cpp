// SPDX-License-Identifier: GPL-3.0-or-later
// Add, Change and Delete as a person uses them: the scripted user fills the real dialogs,
// and the tests look at the catalog list, the Modified flag and the boxes shown.
#include "tests/gui/AppFixture.h"

#include "tests/gui/CatalogLines.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaEdel.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>

namespace qiva::testing {

using namespace platform;

namespace {

// Picks a group in the drop-down list as the user would, by its shown name.
void PickGroup(TEntryForm& dlg, const std::string& name) {
    // Matches the shown name exactly, blanks and letter case included. If it is missing, the
    // assertion returns from this helper before an index past the end is set, and the calling step
    // continues.
    const std::vector<std::string> items = dlg.TxtGrp.Items();
    const auto it = std::find(items.begin(), items.end(), name);
    ASSERT_NE(it, items.end()) << "no group item " << name;
    dlg.TxtGrp.SetItemIndex(int(it - items.begin()));
}

// Common ground for the Add, Change and Delete tests: opens catalogs, selects rows and builds the
// expected message texts. Dialog answers must be queued before the menu click that opens the
// dialog, since the click returns after the dialog has closed. A rejected input takes three
// answers: the dialog, the error box, and the dialog again.
class EntryEditingTest : public AppTest {
protected:
    // Opens a catalog file of these lines, with a group file when groups are given.
    void OpenCatalog(const std::string& name, const std::vector<std::string>& lines,
                     const std::vector<std::string>& groups = {}) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        WriteFile(Path(name), bytes);
        // The group file shares the catalog's stem: "cat.qvc" gives "cat.qvg". It is written
        // before the catalog is opened so that its names are there when the dialogs fill their
        // lists.
        if (!groups.empty()) {
            std::string names;
            for (const std::string& group : groups)
                names += group + "\r\n";
            WriteFile(Path(name.substr(0, name.rfind('.')) + ".qvg"), names);
        }
        script.File(Path(name));
        Main().MnuFileOpen.Click();
        // Checks that no line was dropped on loading, and below that the catalog starts
        // unmodified. Later checks of Modified therefore speak of the edit under test.
        ASSERT_EQ(Main().ListBox.Count(), int(lines.size()));
        ASSERT_FALSE(Main().Modified);
    }

    // Reads the index back, so a row outside the list fails here and not in a later, less clear
    // expectation.
    void Select(int row) {
        Main().ListBox.SetItemIndex(row);
        ASSERT_EQ(Main().ListBox.ItemIndex(), row);
    }

    // The program's boxes start with its name and a colon.
    std::string ErrorText(const std::string& text) { return ProgName() + ": " + text; }

    // The offending line stands in quotes between two carriage returns, for example Cannot add:,
    // then the line, then Entry already exists. The line must be given in the order the list
    // currently shows, name first or group first.
    std::string ExistsText(const std::string& verb, const std::string& line) {
        return ErrorText(verb + "\r\"" + line + "\"\rEntry already exists.");
    }
};

// ---------------------------------------------------------------------------------------
// The name field

struct NameFieldCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters and digits.
    const char* kind;
    // Chooses which of the two new-catalog commands the test runs; the other kind is used for the
    // first showing.
    bool dos;
    TEditCharCase charCase;
    int width;
    int maxLength;
    // Sent key by key, so it may hold more than the field accepts.
    const char* typed;
    // What is left of the typed text after the field's letter case and length limit have worked on
    // it.
    const char* shown;
    std::string line;
};

class NameFieldTest : public EntryEditingTest,
                      public ::testing::WithParamInterface<NameFieldCase> {};

TEST_P(NameFieldTest, AddAndChangePrepareTheNameFieldForTheCatalogKind) {
    const NameFieldCase& c = GetParam();
    // A showing in the other kind first: the field is prepared anew every time.
    (c.dos ? Main().MnuFileNewLng : Main().MnuFileNewDos).Click();
    // This showing is there for its side effect: it leaves the field set up for the wrong kind, so
    // the checks below fail if the next showing keeps old settings.
    script.Modal(mrCancel);
    Main().MnuEditAdd.Click();
    (c.dos ? Main().MnuFileNewDos : Main().MnuFileNewLng).Click();
    // Takes the common base class so that the same three expectations serve both Add and Change.
    auto check = [&c](TEntryForm& dlg) {
        EXPECT_EQ(dlg.TxtFnm.CharCase(), c.charCase);
        EXPECT_EQ(dlg.TxtFnm.Width(), c.width);
        EXPECT_EQ(dlg.TxtFnm.MaxLength(), c.maxLength);
    };
    // Captures by reference are sound here because the dialog runs inside the click below, while
    // check and c still exist.
    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        check(dlg);
        // Real key presses pass through the field's input handling. With the Dos case "readme.txt"
        // has ten characters, eight fit, and upper case makes "README.T".
        QTest::keyClicks(WidgetOf(dlg, dlg.TxtFnm), QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.TxtFnm.Text(), c.shown);
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    // Must hold before row 0 is selected for Change; it also shows that the stored name equals the
    // one displayed.
    ASSERT_EQ(ListLines(), std::vector<std::string>{c.line});
    Select(0);

    script.Modal([&](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        check(dlg);
        // Change loads the stored name into a field prepared the same way, so nothing may be cut
        // or recased a second time.
        EXPECT_EQ(dlg.TxtFnm.Text(), c.shown);
        return int(mrCancel);
    });
    Main().MnuEditChange.Click();
}

// The Dos case cuts and recases its input, while the Long case has ten characters against a limit
// of forty and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NameFieldTest,
    ::testing::Values(NameFieldCase{"Dos", true, TEditCharCase::ecUpperCase, 120, 8, "readme.txt",
                                    "README.T", Dos("README.T", "", "")},
                      NameFieldCase{"Long", false, TEditCharCase::ecNormal, 440, 40, "ReadMe.txt",
                                    "ReadMe.txt", Long("ReadMe.txt", "", "")}),
    [](const auto& test) { return std::string(test.param.kind); });

// ---------------------------------------------------------------------------------------
// Add

TEST_F(EntryEditingTest, AddRejectsANameOfBlanksAndShowsTheDialogAgainAsLeft) {
    // Puts the group straight into the program's list, so the drop-down has something to pick
    // without a group file.
    Main().GroupList->Add("DOCS");
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        // Blanks alone are not empty text, so the rejection shows that the name is trimmed before
        // the test for emptiness.
        dlg.TxtFnm.SetText("   ");
        PickGroup(dlg, "DOCS");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    // Answers the error box, which comes between the two showings of the dialog.
    script.Box(mrOk);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        // The untrimmed blanks return as typed, and so do group and description: a rejected input
        // costs the user nothing.
        EXPECT_EQ(dlg.TxtFnm.Text(), "   ");
        EXPECT_EQ(dlg.TxtGrp.Text(), "DOCS");
        EXPECT_EQ(dlg.TxtDsc.Text(), "Read me first");
        return int(mrCancel);
    });
    Main().MnuEditAdd.Click();

    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ErrorText("Need non-empty Name field"));
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(script.Boxes[0].Buttons, int(mbOK));
    // Two showings from one menu click, which means the dialog came back by itself after the box.
    EXPECT_EQ(script.ModalForms, (std::vector<std::string>{"Add", "Add"}));
    EXPECT_EQ(Main().ListBox.Count(), 0);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(EntryEditingTest, CancelledAddChangesNothing) {
    OpenCatalog("cat.qvc", {Dos("README", "", "")});
    Select(0);
    script.Modal([](TForm& form) {
        // Text is entered before cancelling, so the test would notice if the input were stored
        // despite the cancel.
        dynamic_cast<TDlgAdd&>(form).TxtFnm.SetText("OTHER");
        return int(mrCancel);
    });
    Main().MnuEditAdd.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("README", "", "")});
    // The selection made before the dialog must outlast it.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_FALSE(Main().Modified);
}

struct DuplicateCase {
    const char* name;
    const char* group;
    const char* dsc;
    // Splits the test in two: accepted input shows the dialog once, refused input adds a box and a
    // second showing.
    bool accepted;
};

// Runs the add test for new lines that differ from one existing entry in a single respect or not
// at all.
class AddDuplicateTest : public EntryEditingTest,
                         public ::testing::WithParamInterface<DuplicateCase> {};

// Adds a second README beside an existing one. The name alone is no obstacle: a different group or
// description makes another entry, while a difference in letter case does not.
TEST_P(AddDuplicateTest, AddRejectsOnlyALineEqualButForLetterCase) {
    const DuplicateCase& c = GetParam();
    const std::string existing = Dos("README", "DOCS", "Read me first");
    OpenCatalog("cat.qvc", {existing}, {"DOCS", "TEXT"});
    // The name is the same in each case, so acceptance depends on group and description.
    const std::string line = Dos("README", c.group, c.dsc);
    script.Modal([&c](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("README");
        PickGroup(dlg, c.group);
        dlg.TxtDsc.SetText(c.dsc);
        return int(mrOk);
    });
    // No box is queued on this path, and the empty box list confirms that none was shown.
    if (c.accepted) {
        Main().MnuEditAdd.Click();
        EXPECT_TRUE(script.Boxes.empty());
        EXPECT_EQ(Main().ListBox.Count(), 2);
        // The new line is looked up through the selection, since its sorted place differs from
        // case to case.
        EXPECT_EQ(Main().ListBox.Items(Main().ListBox.ItemIndex()), line);
        EXPECT_TRUE(Main().Modified);
        return;
    }
    script.Box(mrOk);
    script.Modal([&c](TForm& form) {
        // The dialog returns with the refused description in the letter case the user gave it.
        EXPECT_EQ(dynamic_cast<TDlgAdd&>(form).TxtDsc.Text(), c.dsc);
        return int(mrCancel);
    });
    Main().MnuEditAdd.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    // The message quotes the refused line, not the existing one it collides with.
    EXPECT_EQ(script.Boxes[0].Text, ExistsText("Cannot add:", line));
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(ListLines(), std::vector<std::string>{existing});
    EXPECT_FALSE(Main().Modified);
}

// Against "Read me first", the text "READ ME first" counts as equal and is refused, whereas "Read
// me later" is a new entry. The same description under TEXT instead of DOCS is accepted as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDuplicateTest,
    ::testing::Values(DuplicateCase{"SameLine", "DOCS", "Read me first", false},
                      DuplicateCase{"DescriptionInOtherCase", "DOCS", "READ ME first", false},
                      DuplicateCase{"OtherGroup", "TEXT", "Read me first", true},
                      DuplicateCase{"OtherDescription", "DOCS", "Read me later", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EntryEditingTest, AddOffersTheGroupListAndStartsWithNoGroup) {
    for (const char* name : {"TEXT", "DOCS", "misc"})
        Main().GroupList->Add(name);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        // The order passes over letter case: by character codes "misc" would come after "TEXT",
        // but here it stands between "DOCS" and "TEXT". The names were added in a different order.
        EXPECT_EQ(dlg.TxtGrp.Items(), (std::vector<std::string>{"DOCS", "misc", "TEXT"}));
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), -1);
        dlg.TxtFnm.SetText("A");
        PickGroup(dlg, "misc");
        return int(mrOk);
    });
    // The pick of the first Add must not carry over into the next one.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        // Name and group must both be blank again. The second entry is stored without a group
        // below, so a leftover "misc" would show there too.
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), -1);
        EXPECT_EQ(dlg.TxtGrp.Text(), "");
        EXPECT_EQ(dlg.TxtFnm.Text(), "");
        dlg.TxtFnm.SetText("B");
        return int(mrOk);
    });
    // Two clicks use up the two queued steps, one for each Add.
    Main().MnuEditAdd.Click();
    Main().MnuEditAdd.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "misc", ""), Dos("B", "", "")}));
    // A was selected after the first Add; index 1 shows that the selection moved on to the newest
    // entry, B.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_TRUE(Main().Modified);
    // The tool bar follows: the first entry makes the catalog searchable.
    EXPECT_TRUE(Main().BtnEditChange.Enabled());
    EXPECT_TRUE(Main().BtnSearchFindFnm.Enabled());
}

TEST_F(EntryEditingTest, ClearGroupButtonLeavesTheEntryWithoutGroup) {
    Main().GroupList->Add("DOCS");
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("README");
        // A group is picked first so that the button has something to clear; otherwise the
        // expectations would hold without it.
        PickGroup(dlg, "DOCS");
        dlg.BtnClearGrp.Click();
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), -1);
        EXPECT_EQ(dlg.TxtGrp.Text(), "");
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("README", "", "")});
}

TEST_F(EntryEditingTest, TheClearGroupPictureIsNamedForAScreenReaderInAddAndChange) {
    // Both dialogs are inspected without being shown, through the base class that holds the
    // button.
    for (TEntryForm* dlg :
         {static_cast<TEntryForm*>(DlgAdd), static_cast<TEntryForm*>(DlgChange)}) {
        SCOPED_TRACE(dlg->Caption());
        QWidget* button = WidgetOf(*dlg, dlg->BtnClearGrp);
        // This check and the one on the interface stop the test before a null pointer is used.
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        // The button shows a picture and has no caption to read out, so the name has to be set for
        // accessibility.
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Clear group");
    }
}

struct StoredFieldsCase {
    const char* name;
    const char* fnm;
    const char* grp;
    // A std::string, because one case joins two runs of characters and is no plain literal.
    std::string dsc;
    // The whole list is expected to be this one line.
    std::string line;
};

// Runs one Add per case and compares the dialog's input with the line that ends up in the catalog.
class StoredFieldsTest : public EntryEditingTest,
                         public ::testing::WithParamInterface<StoredFieldsCase> {};

// Trimming and cutting belong to the storing step: the dialog keeps the raw text, and the line in
// the list shows the result.
TEST_P(StoredFieldsTest, AddStoresTheFieldsWithoutOuterBlanksAndCutToTheirColumns) {
    const StoredFieldsCase& c = GetParam();
    // The group goes in unaltered, with its blanks or its ninth letter, and PickGroup finds it by
    // that same spelling.
    Main().GroupList->Add(c.grp);
    script.Modal([&c](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText(c.fnm);
        PickGroup(dlg, c.grp);
        dlg.TxtDsc.SetText(c.dsc);
        // The field must hold the full text, trailing blanks included. Any loss seen in the list
        // then comes from storing and not from the field.
        EXPECT_EQ(dlg.TxtDsc.Text(), c.dsc);
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{c.line});
}

// "DOCUMENTS" has nine letters and the column eight, so "DOCUMENT" is stored. Blanks inside a text
// stay, even two in a row. In the last case 190 letters and ten blanks are entered and the 190
// letters remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFieldsTest,
    ::testing::Values(StoredFieldsCase{"LeadingBlanks", "  README", "  DOCS", "   Read me",
                                       Dos("README", "DOCS", "Read me")},
                      StoredFieldsCase{"InnerBlanksStay", "READ ME", "MY DOCS", "Read  me",
                                       Dos("READ ME", "MY DOCS", "Read  me")},
                      StoredFieldsCase{"LongGroupNameCut", "README", "DOCUMENTS", "x",
                                       Dos("README", "DOCUMENT", "x")},
                      StoredFieldsCase{"FullDescriptionLosesTrailingBlanks", "README", "DOCS",
                                       std::string(190, 'd') + std::string(10, ' '),
                                       Dos("README", "DOCS", std::string(190, 'd'))}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------
// Change

TEST_F(EntryEditingTest, ChangeShowsTheSelectedEntryAndOkWithoutEditsChangesNothing) {
    OpenCatalog("cat.qvc", {Dos("A", "", "first"), Dos("README", "DOCS", "Read me first")},
                {"DOCS", "TEXT"});
    // Row 1 and not row 0, so a dialog that loaded the first entry by mistake would be noticed.
    Select(1);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        EXPECT_EQ(dlg.TxtFnm.Text(), "README");
        EXPECT_EQ(dlg.TxtGrp.Items(), (std::vector<std::string>{"DOCS", "TEXT"}));
        // The entry's group is found in the list and selected there, not merely displayed as text.
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), 0);
        EXPECT_EQ(dlg.TxtDsc.Text(), "Read me first");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    // The unchanged line equals an existing one, namely itself. It must not be refused as a
    // duplicate, nor may it set Modified.
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "", "first"),
                                                     Dos("README", "DOCS", "Read me first")}));
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_FALSE(Main().Modified);
}

struct MoveCase {
    const char* name;
    // Row of the entry before the change; newIndex is its row afterwards.
    int selected;
    const char* newName;
    // The complete list after the change. The moved line keeps its old description, which tells
    // which entry it was.
    std::vector<std::string> lines;
    int newIndex;
};

// Covers moves in both directions, to either end and without a change of row.
class ChangeMoveTest : public EntryEditingTest, public ::testing::WithParamInterface<MoveCase> {};

// Checks that a change removes the old line as well as inserting the new one, and that the
// selection ends on the new line.
TEST_P(ChangeMoveTest, ChangeReplacesTheOldLineByTheNewOneAtItsSortedPlace) {
    const MoveCase& c = GetParam();
    OpenCatalog("cat.qvc", {Dos("B", "", "b"), Dos("M", "", "m"), Dos("X", "", "x")});
    Select(c.selected);
    script.Modal([&c](TForm& form) {
        dynamic_cast<TDlgChange&>(form).TxtFnm.SetText(c.newName);
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ListLines(), c.lines);
    // The row counts after the old line is gone. B renamed to N lands between M and X at row 1;
    // with B still present it would be row 2.
    EXPECT_EQ(Main().ListBox.ItemIndex(), c.newIndex);
    EXPECT_TRUE(Main().Modified);
    EXPECT_TRUE(Main().BtnEditChange.Enabled());
}

// The starting list is B, M, X with descriptions b, m, x. InPlace renames M to N, which still
// sorts between its neighbours and so stays on row 1, yet counts as a modification.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeMoveTest,
    ::testing::Values(
        MoveCase{"Down", 0, "N", {Dos("M", "", "m"), Dos("N", "", "b"), Dos("X", "", "x")}, 1},
        MoveCase{"ToTheEnd", 0, "Z", {Dos("M", "", "m"), Dos("X", "", "x"), Dos("Z", "", "b")}, 2},
        MoveCase{"Up", 2, "C", {Dos("B", "", "b"), Dos("C", "", "x"), Dos("M", "", "m")}, 1},
        MoveCase{"ToTheTop", 2, "A", {Dos("A", "", "x"), Dos("B", "", "b"), Dos("M", "", "m")}, 0},
        MoveCase{"InPlace", 1, "N", {Dos("B", "", "b"), Dos("N", "", "m"), Dos("X", "", "x")}, 1}),
    [](const auto& test) { return std::string(test.param.name); });

struct RejectedChangeCase {
    const char* name;
    // Chooses the file extension and with it the kind of catalog, so old and other must be built
    // in the matching line format.
    bool dos;
    std::string old;
    // A second entry. In AnotherEntry it is the line collided with; in the other cases it just has
    // to survive.
    std::string other;
    const char* fnm;
    const char* dsc;
    // Message without the program's name, which the test puts in front.
    std::string box;
};

// Collects the ways in which OK in the change dialog is refused.
class RejectedChangeTest : public EntryEditingTest,
                           public ::testing::WithParamInterface<RejectedChangeCase> {};

// A refusal may neither remove the old line nor lose the input. The entry has to remain in its
// row, selected and unmodified, while the dialog comes back with what was typed.
TEST_P(RejectedChangeTest, RejectedChangeKeepsTheOldEntryAndShowsTheInputAgain) {
    const RejectedChangeCase& c = GetParam();
    OpenCatalog(c.dos ? "cat.qvc" : "cat.qve", {c.old, c.other});
    // Looks the row up by its text, so the test doesn't depend on how the two lines sort.
    const int row = Main().ListBox.IndexOf(c.old);
    Select(row);
    script.Modal([&c](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        dlg.TxtFnm.SetText(c.fnm);
        dlg.TxtDsc.SetText(c.dsc);
        return int(mrOk);
    });
    script.Box(mrOk);
    script.Modal([&c](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // The second showing must hold the refused values, not those of the stored entry.
        EXPECT_EQ(dlg.TxtFnm.Text(), c.fnm);
        EXPECT_EQ(dlg.TxtDsc.Text(), c.dsc);
        return int(mrCancel);
    });
    Main().MnuEditChange.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": " + c.box);
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Main().ListBox.Count(), 2);
    // Compares with the exact old text, so a silent change of letter case would be caught as well.
    EXPECT_EQ(Main().ListBox.Items(row), c.old);
    EXPECT_EQ(Main().ListBox.ItemIndex(), row);
    EXPECT_FALSE(Main().Modified);
}

// An entry collides even with itself when the new line differs from it in letter case alone: "Read
// me" cannot become "READ ME", nor ReadMe.txt become README.TXT. In AnotherEntry the new values
// match the second line exactly, and a name of two blanks is refused as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedChangeTest,
    ::testing::Values(
        RejectedChangeCase{"DescriptionCaseOnly", true, Dos("README", "", "Read me"),
                           Dos("X", "", ""), "README", "READ ME",
                           "Cannot change to:\r\"" + Dos("README", "", "READ ME") +
                               "\"\rEntry already exists."},
        RejectedChangeCase{"LongNameCaseOnly", false, Long("ReadMe.txt", "", "Read me"),
                           Long("X", "", ""), "README.TXT", "Read me",
                           "Cannot change to:\r\"" + Long("README.TXT", "", "Read me") +
                               "\"\rEntry already exists."},
        RejectedChangeCase{
            "AnotherEntry", true, Dos("README", "", "Read me"), Dos("X", "", "x"), "X", "x",
            "Cannot change to:\r\"" + Dos("X", "", "x") + "\"\rEntry already exists."},
        RejectedChangeCase{"NameOfBlanks", true, Dos("README", "", "Read me"), Dos("X", "", ""),
                           "  ", "Read me", "Need non-empty Name field"}),
    [](const auto& test) { return std::string(test.param.name); });

struct OtherCaseCase {
    const char* name;
    // The stored line, in a spelling that the dialog will not reproduce.
    std::string old;
    std::vector<std::string> groups;
    // The line that results when the dialog's displayed values are put together unedited.
    std::string shown;
};

// Covers entries whose name or group the dialog displays in another letter case than the catalog
// holds.
class StoredInOtherCaseTest : public EntryEditingTest,
                              public ::testing::WithParamInterface<OtherCaseCase> {};

// Pressing OK at once normally changes nothing. Here the displayed values give a line that differs
// from the stored one in letter case, so it isn't recognised as unchanged and meets the duplicate
// check instead.
TEST_P(StoredInOtherCaseTest, OkWithoutEditsIsRejectedWhenTheDialogShowsAnotherCase) {
    const OtherCaseCase& c = GetParam();
    OpenCatalog("cat.qvc", {c.old}, c.groups);
    Select(0);
    // Three answers for one click: OK without edits, the error box, then Cancel when the dialog
    // returns.
    script.Modal(mrOk);
    script.Box(mrOk);
    script.Modal(mrCancel);
    Main().MnuEditChange.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ExistsText("Cannot change to:", c.shown));
    // The stored spelling stays as it was; displaying the entry must not rewrite it.
    EXPECT_EQ(ListLines(), std::vector<std::string>{c.old});
    EXPECT_FALSE(Main().Modified);
}

// The name field of a Dos catalog turns "readme" into "README". In the second case the list offers
// "Docs" for the stored "DOCS": the two are matched without regard to case, and the list's
// spelling is the one displayed.
INSTANTIATE_TEST_SUITE_P(Cases, StoredInOtherCaseTest,
                         ::testing::Values(OtherCaseCase{"LowerCaseDosName",
                                                         Dos("readme", "", "x"),
                                                         {"DOCS"},
                                                         Dos("README", "", "x")},
                                           OtherCaseCase{"GroupSpelledOtherwise",
                                                         Dos("README", "DOCS", "x"),
                                                         {"Docs"},
                                                         Dos("README", "Docs", "x")}),
                         [](const auto& test) { return std::string(test.param.name); });

struct UnlistedGroupCase {
    const char* name;
    const char* pick; // empty: leave the group alone
    // Carried out after the pick, so a case may ask for both.
    bool clear;
    // The group expected in the line afterwards; empty means none.
    const char* stored;
};

// Starts from an entry whose group, OLD, does not occur in the group file.
class UnlistedGroupTest : public EntryEditingTest,
                          public ::testing::WithParamInterface<UnlistedGroupCase> {};

// A group can be in use without being listed. Changing another field must not drop it, but a pick
// or the clear button has to replace it.
TEST_P(UnlistedGroupTest, AGroupMissingFromTheListStaysUnlessPickedOrCleared) {
    const UnlistedGroupCase& c = GetParam();
    OpenCatalog("cat.qvc", {Dos("README", "OLD", "x")}, {"DOCS"});
    Select(0);
    script.Modal([&c](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // No list item is selected, yet the text shows the stored group. Code that reads the index
        // alone would take this entry for one without a group.
        EXPECT_EQ(dlg.TxtGrp.ItemIndex(), -1);
        EXPECT_EQ(dlg.TxtGrp.Text(), "OLD");
        // Tests the first character, so the empty string means that no pick is made.
        if (*c.pick)
            PickGroup(dlg, c.pick);
        if (c.clear)
            dlg.BtnClearGrp.Click();
        // Gives the Kept case a real edit; without it the line would be unchanged and the group
        // would not be stored anew.
        dlg.TxtDsc.SetText("changed");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("README", c.stored, "changed")});
}

// PickedThenCleared first selects DOCS and then clears, and must end without a group: the button
// may not fall back to OLD.
INSTANTIATE_TEST_SUITE_P(Cases, UnlistedGroupTest,
                         ::testing::Values(UnlistedGroupCase{"Kept", "", false, "OLD"},
                                           UnlistedGroupCase{"Picked", "DOCS", false, "DOCS"},
                                           UnlistedGroupCase{"Cleared", "", true, ""},
                                           UnlistedGroupCase{"PickedThenCleared", "DOCS", true,
                                                             ""}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EntryEditingTest, ChangeAfterAnUnlistedGroupShowsTheNextEntrysOwnGroup) {
    OpenCatalog("cat.qvc", {Dos("A", "OLD", "a"), Dos("B", "", "b")}, {"DOCS"});
    Select(0);
    // Shows the entry with the unlisted group once and cancels, which leaves OLD in the dialog's
    // hands for the next showing.
    script.Modal(mrCancel);
    Main().MnuEditChange.Click();
    Select(1);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // B has no group. If OLD were still there, the OK below would store it, and both the list
        // and the Modified flag would tell.
        EXPECT_EQ(dlg.TxtGrp.Text(), "");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "OLD", "a"), Dos("B", "", "b")}));
    EXPECT_FALSE(Main().Modified);
}

// ---------------------------------------------------------------------------------------
// Delete

TEST_F(EntryEditingTest, DeleteShowsTheEntryAndOkRemovesItLeavingNoRowSelected) {
    // The name is stored in lower case, while the dialog is expected to show it in upper case.
    OpenCatalog("cat.qvc", {Dos("A", "", "a"), Dos("readme", "DOCS", "Read me first")});
    Select(1);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgDelete&>(form);
        EXPECT_EQ(dlg.TxtFnm.Caption(), "README");
        EXPECT_EQ(dlg.TxtGrp.Caption(), "DOCS");
        EXPECT_EQ(dlg.TxtDsc.Caption(), "Read me first");
        // The fields are labels, which a screen reader passes by: the window tells them.
        EXPECT_EQ(AccessibleDescriptionOf(form),
                  "Name: README, Group: DOCS, Description: Read me first");
        return int(mrOk);
    });
    Main().MnuEditDelete.Click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("A", "", "a")});
    // The selection does not pass to a neighbour, so a second Delete cannot hit the next entry by
    // accident. Change and Delete are disabled to match.
    EXPECT_EQ(Main().ListBox.ItemIndex(), -1);
    EXPECT_TRUE(Main().Modified);
    EXPECT_FALSE(Main().BtnEditChange.Enabled());
    EXPECT_FALSE(Main().BtnEditDelete.Enabled());
}

TEST_F(EntryEditingTest, CancelledDeleteChangesNothing) {
    OpenCatalog("cat.qvc", {Dos("A", "", "a"), Dos("B", "", "b")});
    Select(1);
    script.Modal(mrCancel);
    Main().MnuEditDelete.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Dos("A", "", "a"), Dos("B", "", "b")}));
    // The row stays selected, unlike after a confirmed delete.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);
    EXPECT_FALSE(Main().Modified);
}

TEST_F(EntryEditingTest, ChangeAndDeleteWithoutSelectedRowDoNothingAndShowNothing) {
    OpenCatalog("cat.qvc", {Dos("A", "", "a")});
    // Opening a catalog selects nothing, which is the starting state this test needs.
    ASSERT_EQ(Main().ListBox.ItemIndex(), -1);
    Main().MnuEditChange.Click();
    Main().MnuEditDelete.Click();
    // Calls the handlers directly as well. They have to check for a selected row themselves and
    // cannot lean on the state of the menu item.
    Main().MnuEditChangeClick(nullptr);
    Main().MnuEditDeleteClick(nullptr);
    // No answers were queued, so neither a dialog nor a box may have appeared.
    EXPECT_TRUE(script.ModalForms.empty());
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ListLines(), std::vector<std::string>{Dos("A", "", "a")});
    EXPECT_FALSE(Main().Modified);
}

// ---------------------------------------------------------------------------------------
// Group order

TEST_F(EntryEditingTest, InGroupOrderLinesAndMessagesAreInGroupOrder) {
    OpenCatalog("cat.qvc", {Dos("B", "TEXT", "b")}, {"DOCS", "TEXT"});
    // Switches the display so that the group stands first. The same entry then reads TEXT, B, b,
    // and the expected lines from here on are built with DosByGrp.
    Main().MnuOptionsGrpOrder.Click();
    ASSERT_EQ(ListLines(), std::vector<std::string>{DosByGrp("TEXT", "B", "b")});

    // Makes a dialog step from three values. The inner function copies the pointers because the
    // parameters are gone by the time the dialog runs; the texts are literals and live on.
    auto fill = [](const char* fnm, const char* grp, const char* dsc) {
        return [=](TForm& form) {
            auto& dlg = dynamic_cast<TEntryForm&>(form);
            dlg.TxtFnm.SetText(fnm);
            PickGroup(dlg, grp);
            dlg.TxtDsc.SetText(dsc);
            return int(mrOk);
        };
    };
    // README sorts after B by name, but DOCS comes before TEXT, so in this order the new entry
    // takes row 0.
    script.Modal(fill("README", "DOCS", "Read me"));
    Main().MnuEditAdd.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{DosByGrp("DOCS", "README", "Read me"),
                                                     DosByGrp("TEXT", "B", "b")}));
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);

    // Differs from the existing TEXT entry in the letter case of the description alone, so it is
    // refused here just as in name order.
    script.Modal(fill("B", "TEXT", "B"));
    script.Box(mrOk);
    script.Modal(mrCancel);
    Main().MnuEditAdd.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    // The quoted line starts with the group too, matching what the user sees in the list.
    EXPECT_EQ(script.Boxes[0].Text, ExistsText("Cannot add:", DosByGrp("TEXT", "B", "B")));

    // Moving README to TEXT puts it after B within that group.
    Select(0);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // The line now begins with the group, yet name, group and description must still reach
        // their own fields.
        EXPECT_EQ(dlg.TxtFnm.Text(), "README");
        EXPECT_EQ(dlg.TxtGrp.Text(), "DOCS");
        EXPECT_EQ(dlg.TxtDsc.Text(), "Read me");
        PickGroup(dlg, "TEXT");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{DosByGrp("TEXT", "B", "b"),
                                                     DosByGrp("TEXT", "README", "Read me")}));
    // The change of group moves the entry from row 0 to row 1, and the selection goes with it.
    EXPECT_EQ(Main().ListBox.ItemIndex(), 1);

    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // The group is TEXT since the last change, so name B and description b make README a copy
        // of the other entry.
        dlg.TxtFnm.SetText("B");
        dlg.TxtDsc.SetText("b");
        return int(mrOk);
    });
    script.Box(mrOk);
    script.Modal(mrCancel);
    Main().MnuEditChange.Click();
    // The script keeps the boxes of the whole test, so the refusal of Change is the second one,
    // after that of Add.
    ASSERT_EQ(script.Boxes.size(), 2u);
    EXPECT_EQ(script.Boxes[1].Text, ExistsText("Cannot change to:", DosByGrp("TEXT", "B", "b")));
}

} // namespace
} // namespace qiva::testing
