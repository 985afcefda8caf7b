// SPDX-License-Identifier: GPL-3.0-or-later
// The group list editor as a person uses it: the scripted user works in the real dialog and
// its three small dialogs, and the tests look at GroupList, Modified and the dialog itself.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaEchg.h"
#include "dialogs/QivaGLst.h"
#include "dialogs/QivaGadd.h"
#include "dialogs/QivaGchg.h"
#include "dialogs/QivaGdel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace qiva::testing {

using namespace platform;

namespace {

using Names = std::vector<std::string>;

// Copies the items in the order the list shows them, so one comparison with a Names value checks
// content, order and repeated names together.
Names Shown(const TListBox& list) {
    Names names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i));
    return names;
}

// Opens a menu of the dialog's menu bar as the user would, so its opening handler runs.
void OpenMenu(TForm& form, TMenuItem& item) {
    // A failed assertion here returns from this helper only; the calling test goes on.
    QMenu* menu = SubMenuOf(form, item);
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, unlike exec(), and emits aboutToShow on the way. That signal is
    // what refreshes the items; hiding the menu again keeps it from taking later keys or clicks.
    menu->popup(QPoint(0, 0));
    menu->hide();
}

// Base of the group list tests. Each test fills GroupList, then EditGroups opens the real dialog
// and runs a step while it is open; inside the step the helpers drive the add, change and delete
// dialogs. GroupList and Modified are compared after EditGroups returns, when the dialog's result
// has taken effect.
class GroupListTest : public AppTest {
protected:
    // Fills the main window's list directly instead of through a command, so Modified stays false
    // and a later true can only come from the dialog.
    void SetGroups(const Names& names) {
        for (const std::string& name : names)
            Main().GroupList->Add(name);
    }

    Names Groups() { return Main().GroupList->ToVector(); }

    // Runs the group list command; the step works in the dialog and returns its result.
    void EditGroups(std::function<int(TDlgGrpLst&)> step) {
        // The answer is registered before the click because the command shows the dialog and the
        // step runs while it is open. The cast is to a reference, so a form of another type throws
        // std::bad_cast instead of being worked on by mistake.
        script.Modal([step](TForm& form) { return step(dynamic_cast<TDlgGrpLst&>(form)); });
        Main().MnuEditGrpList.Click();
    }

    // The commands of the dialog, answered by the small dialogs.
    void AddGroup(TDlgGrpLst& d, const std::string& typed, int result = mrOk) {
        script.Modal([typed, result](TForm& form) {
            auto& add = dynamic_cast<TDlgGrpAdd&>(form);
            // The field has to be empty on each opening; a name left from an earlier add would
            // show up here.
            EXPECT_EQ(add.TxtGroup.Text(), "");
            add.TxtGroup.SetText(typed);
            return result;
        });
        d.MnuEditAdd.Click();
    }

    // Needs a selected group, usually set by Select just before. It replaces the whole text of the
    // field, so the old name plays no part in what is typed.
    void RenameSelected(TDlgGrpLst& d, const std::string& typed, int result = mrOk) {
        script.Modal([typed, result](TForm& form) {
            dynamic_cast<TDlgGrpChg&>(form).TxtGroup.SetText(typed);
            return result;
        });
        // Calls the handler itself rather than clicking the item. The item's enabled state changes
        // only when its menu opens, and a disabled item ignores Click, so a click would depend on
        // what the menu last showed.
        d.MnuEditChgClick(nullptr);
    }

    void DeleteSelected(TDlgGrpLst& d, int result = mrOk) {
        // The dialog's content does not matter here, so only a result is given; mrCancel leaves
        // the group in place.
        script.Modal(result);
        d.MnuEditDelClick(nullptr);
    }

    // Selects the first item that equals the name exactly, case and trailing blanks included: in
    // {"docs", "DOCS"} the name "DOCS" selects index 1, and "MISC  " is not found as "MISC".
    static void Select(TDlgGrpLst& d, const std::string& name) {
        for (int i = 0; i < d.GrpList.Count(); ++i)
            if (d.GrpList.Items(i) == name) {
                d.GrpList.SetItemIndex(i);
                return;
            }
        // Records a failure without stopping the step; the selection stays as it was.
        ADD_FAILURE() << "no group " << name;
    }
};

// ---------------------------------------------------------------------------------------
// Leaving the dialog

class NoEditTest;

// One way to work in the dialog without changing a group. The action gets the test object as well
// as the dialog, because the helpers that answer the small dialogs are members of the test.
struct NoEditCase {
    const char* name;
    std::function<void(NoEditTest&, TDlgGrpLst&)> act;
};

// The using declarations make the protected helpers public here. The actions in the case table are
// free lambdas, not members, and could not call them otherwise.
class NoEditTest : public GroupListTest, public ::testing::WithParamInterface<NoEditCase> {
public:
    using GroupListTest::AddGroup;
    using GroupListTest::DeleteSelected;
    using GroupListTest::RenameSelected;
    using GroupListTest::Select;
};

TEST_P(NoEditTest, OkAfterNoEditLeavesGroupListAndModifiedAlone) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "TEXT"}));
        // The same list is expected on both sides of the action, so an edit that slips through is
        // seen in the dialog before OK can merge or reorder anything.
        GetParam().act(*this, d);
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "TEXT"}));
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), (Names{"DOCS", "TEXT"}));
    // The dialog was closed with OK, yet OK alone does not count as a change; some edit must have
    // been confirmed first.
    EXPECT_FALSE(Main().Modified);
}

const NoEditCase NoEditCases[] = {
    {"Nothing", [](NoEditTest&, TDlgGrpLst&) {}},
    {"BlankAdd", [](NoEditTest& t, TDlgGrpLst& d) { t.AddGroup(d, "   "); }},
    {"CancelledAdd", [](NoEditTest& t, TDlgGrpLst& d) { t.AddGroup(d, "NEW", mrCancel); }},
    {"BlankRename",
     [](NoEditTest& t, TDlgGrpLst& d) {
         t.Select(d, "TEXT");
         t.RenameSelected(d, "  ");
     }},
    {"CancelledRename",
     [](NoEditTest& t, TDlgGrpLst& d) {
         t.Select(d, "TEXT");
         t.RenameSelected(d, "NEW", mrCancel);
     }},
    {"CancelledDelete",
     [](NoEditTest& t, TDlgGrpLst& d) {
         t.Select(d, "TEXT");
         t.DeleteSelected(d, mrCancel);
     }},
    {"NoSelection",
     [](NoEditTest&, TDlgGrpLst& d) {
         // With nothing selected both handlers must return without showing a dialog, so no answer
         // is registered for one. They are called directly, which tests their own check and not
         // the disabled menu items.
         d.GrpList.SetItemIndex(-1);
         d.MnuEditChgClick(nullptr);
         d.MnuEditDelClick(nullptr);
     }},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, NoEditTest, ::testing::ValuesIn(NoEditCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GroupListTest, CancelLosesTheEditsAndTheNextOpeningShowsTheOldNames) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        AddGroup(d, "NEW");
        Select(d, "DOCS");
        DeleteSelected(d);
        // The list goes from DOCS, TEXT to DOCS, NEW, TEXT and, with DOCS deleted, to NEW, TEXT.
        // The edits are thus visible in the dialog before Cancel drops them.
        EXPECT_EQ(Shown(d.GrpList), (Names{"NEW", "TEXT"}));
        return int(mrCancel);
    });
    EXPECT_EQ(Groups(), (Names{"DOCS", "TEXT"}));
    EXPECT_FALSE(Main().Modified);
    // The second opening proves that the dialog fills its list from GroupList again and does not
    // keep the cancelled names.
    EditGroups([](TDlgGrpLst& d) {
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "TEXT"}));
        return int(mrCancel);
    });
}

// ---------------------------------------------------------------------------------------
// Add

struct AddCase {
    const char* name;
    const char* typed;
    // The dialog's list right after the add, still with any duplicate.
    Names shown;
    // Index of the new name in shown; the add leaves it selected.
    int selected;
    // GroupList after OK, where names that differ only in case have become one.
    Names kept;
};

class AddGroupTest : public GroupListTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddGroupTest, AddedNameIsKeptAsTypedAndDuplicatesOnlyOnce) {
    const AddCase& c = GetParam();
    SetGroups({"DOCS"});
    EditGroups([&](TDlgGrpLst& d) {
        AddGroup(d, c.typed);
        EXPECT_EQ(Shown(d.GrpList), c.shown);
        EXPECT_EQ(d.GrpList.ItemIndex(), c.selected);
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), c.kept);
    // Holds for the duplicate cases too: GroupList ends as {"DOCS"}, just as it began, but a
    // confirmed add still sets Modified.
    EXPECT_TRUE(Main().Modified);
}

// The new name is sorted in and lands behind an equal one, so "docs" gets index 1 after "DOCS" and
// is the one dropped on OK. Leading blanks count in the order, which puts "  MISC" at index 0;
// trailing blanks are kept as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddGroupTest,
    ::testing::Values(AddCase{"LowerCase", "text", {"DOCS", "text"}, 1, {"DOCS", "text"}},
                      AddCase{"Duplicate", "DOCS", {"DOCS", "DOCS"}, 1, {"DOCS"}},
                      AddCase{"DuplicateInOtherCase", "docs", {"DOCS", "docs"}, 1, {"DOCS"}},
                      AddCase{"LeadingBlanks", "  MISC", {"  MISC", "DOCS"}, 0, {"  MISC", "DOCS"}},
                      AddCase{
                          "TrailingBlanks", "MISC  ", {"DOCS", "MISC  "}, 1, {"DOCS", "MISC  "}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GroupListTest, OfEqualNamesTheSpellingFirstInTheDialogsListStays) {
    SetGroups({"DOCS"});
    EditGroups([this](TDlgGrpLst& d) {
        AddGroup(d, "docs");
        Select(d, "DOCS");
        RenameSelected(d, "Docs");
        // Adding gives DOCS, docs. The rename takes DOCS out and places Docs behind its equal, so
        // docs is now first and is the spelling that OK keeps, although it was added later.
        EXPECT_EQ(Shown(d.GrpList), (Names{"docs", "Docs"}));
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), (Names{"docs"}));
}

// ---------------------------------------------------------------------------------------
// Change and delete

TEST_F(GroupListTest, RenameShowsTheNameWithoutTrailingBlanksAndPlacesTheNewName) {
    SetGroups({"DOCS", "MISC  ", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        Select(d, "MISC  ");
        script.Modal([](TForm& form) {
            auto& chg = dynamic_cast<TDlgGrpChg&>(form);
            // The stored name is "MISC  "; the field gets it without the trailing blanks.
            EXPECT_EQ(chg.TxtGroup.Text(), "MISC");
            chg.TxtGroup.SetText("ZIP");
            return int(mrOk);
        });
        d.MnuEditChgClick(nullptr);
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "TEXT", "ZIP"}));
        // The renamed group moves to its sorted place, from index 1 to 2, and the selection moves
        // with it.
        EXPECT_EQ(d.GrpList.ItemIndex(), 2);
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), (Names{"DOCS", "TEXT", "ZIP"}));
    EXPECT_TRUE(Main().Modified);
}

// A rename confirmed without typing: group is the name in the list, shown is what the field must
// hold, and kept is GroupList after both dialogs are closed with OK.
struct UneditedRenameCase {
    const char* name;
    const char* group;
    const char* shown;
    Names kept;
};

class UneditedRenameTest : public GroupListTest,
                           public ::testing::WithParamInterface<UneditedRenameCase> {};

// A confirmed rename counts as an edit even if the name comes out the same, unlike the cancelled
// and blank ones of NoEditTest. In the SameName case GroupList still reads DOCS, TEXT and Modified
// is true; in the next one "MISC  " is written back as "MISC".
TEST_P(UneditedRenameTest, RenameWithoutEditAndOkTwiceRewritesTheListAndSetsModified) {
    const UneditedRenameCase& c = GetParam();
    SetGroups({"DOCS", c.group});
    EditGroups([this, &c](TDlgGrpLst& d) {
        Select(d, c.group);
        script.Modal([&c](TForm& form) {
            EXPECT_EQ(dynamic_cast<TDlgGrpChg&>(form).TxtGroup.Text(), c.shown);
            return int(mrOk);
        });
        d.MnuEditChgClick(nullptr);
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), c.kept);
    EXPECT_TRUE(Main().Modified);
}

// A group file may hold names longer than the field; showing one must not cut it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UneditedRenameTest,
    ::testing::Values(
        UneditedRenameCase{"SameName", "TEXT", "TEXT", {"DOCS", "TEXT"}},
        UneditedRenameCase{"TrailingBlanksDropped", "MISC  ", "MISC", {"DOCS", "MISC"}},
        UneditedRenameCase{
            "NameLongerThanTheField", "TEXTFILES", "TEXTFILES", {"DOCS", "TEXTFILES"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GroupListTest, DeleteShowsTheNameAndLeavesNoGroupSelected) {
    SetGroups({"DOCS", "MISC  ", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        Select(d, "MISC  ");
        script.Modal([](TForm& form) {
            EXPECT_EQ(dynamic_cast<TDlgGrpDel&>(form).TxtGroup.Caption(), "MISC");
            // The group name stands in a label, which never takes the focus, so the form's
            // accessible description has to carry it as well.
            EXPECT_EQ(AccessibleDescriptionOf(form), "Group: MISC");
            return int(mrOk);
        });
        d.MnuEditDelClick(nullptr);
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "TEXT"}));
        EXPECT_EQ(d.GrpList.ItemIndex(), -1);
        // The buttons are updated at idle, not by the deletion itself, so they can be checked only
        // after this call.
        Application.Idle();
        EXPECT_FALSE(d.BtnChange.Enabled());
        EXPECT_FALSE(d.BtnDelete.Enabled());
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), (Names{"DOCS", "TEXT"}));
    EXPECT_TRUE(Main().Modified);
}

// True renames the group that the entry uses, false deletes it; the entry must come out the same
// either way.
struct EntriesCase {
    const char* name;
    bool rename;
};

class EntriesAloneTest : public GroupListTest, public ::testing::WithParamInterface<EntriesCase> {};

TEST_P(EntriesAloneTest, RenamingOrDeletingAGroupLeavesTheEntriesAlone) {
    const std::string line = "README   TEXT     Read me";
    WriteFile(Path("cat.qvc"), line + "\r\n");
    // The group file shares the catalog's base name and folder, and opening cat.qvc loads it too,
    // as the assertion on Groups() confirms before any editing starts.
    WriteFile(Path("cat.qvg"), "DOCS\r\nTEXT\r\n");
    script.File(Path("cat.qvc"));
    Main().MnuFileOpen.Click();
    ASSERT_EQ(Groups(), (Names{"DOCS", "TEXT"}));

    EditGroups([this](TDlgGrpLst& d) {
        Select(d, "TEXT");
        if (GetParam().rename)
            RenameSelected(d, "MISC");
        else
            DeleteSelected(d);
        return int(mrOk);
    });
    // The entry still says TEXT although the group list now holds DOCS and MISC, or DOCS alone.
    EXPECT_EQ(ListLines(), Names{line});
    EXPECT_TRUE(Main().Modified);

    // Changed with OK, the entry keeps the group the list no longer holds.
    Main().ListBox.SetItemIndex(0);
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgChange&>(form);
        // The field must show the entry's own group even though the list offers no such name; a
        // blank or replaced text would be written back by OK.
        EXPECT_EQ(dlg.TxtGrp.Text(), "TEXT");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    Main().MnuEditChange.Click();
    EXPECT_EQ(ListLines(), Names{"README   TEXT     Read me first"});
}

INSTANTIATE_TEST_SUITE_P(Cases, EntriesAloneTest,
                         ::testing::Values(EntriesCase{"Rename", true},
                                           EntriesCase{"Delete", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GroupListTest, DoubleClickOnANameRenamesIt) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        auto* view = qobject_cast<QListView*>(WidgetOf(d, d.GrpList));
        // Row 1 is TEXT. The rectangle is in viewport coordinates, which is why the mouse events
        // go to the viewport and not to the view.
        const QRect row = view->visualRect(view->model()->index(1, 0));
        script.Modal([](TForm& form) {
            auto& chg = dynamic_cast<TDlgGrpChg&>(form);
            EXPECT_EQ(chg.TxtGroup.Text(), "TEXT");
            chg.TxtGroup.SetText("MISC");
            return int(mrOk);
        });
        // A person's double click: the first press selects the row, the second opens it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        // The change dialog opens and closes within this call, so the list can be compared on the
        // next line.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(Shown(d.GrpList), (Names{"DOCS", "MISC"}));
        return int(mrOk);
    });
    EXPECT_EQ(Groups(), (Names{"DOCS", "MISC"}));
}

// ---------------------------------------------------------------------------------------
// Command states

TEST_F(GroupListTest, ChangeAndDeleteButtonsFollowTheSelectionAtIdle) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([](TDlgGrpLst& d) {
        // The dialog opens with no group selected, so the first idle must turn Change and Delete
        // off while Add and Font stay on.
        EXPECT_EQ(d.GrpList.ItemIndex(), -1);
        Application.Idle();
        EXPECT_FALSE(d.BtnChange.Enabled());
        EXPECT_FALSE(d.BtnDelete.Enabled());
        EXPECT_TRUE(d.BtnAdd.Enabled());
        EXPECT_TRUE(d.BtnFont.Enabled());

        // Setting the index alone does not touch the buttons; each change of selection needs an
        // idle pass before they are read.
        d.GrpList.SetItemIndex(1);
        Application.Idle();
        EXPECT_TRUE(d.BtnChange.Enabled());
        EXPECT_TRUE(d.BtnDelete.Enabled());

        d.GrpList.SetItemIndex(-1);
        Application.Idle();
        EXPECT_FALSE(d.BtnChange.Enabled());
        EXPECT_FALSE(d.BtnDelete.Enabled());
        return int(mrCancel);
    });
}

TEST_F(GroupListTest, MenuAndPopupItemsFollowTheSelectionWhenTheirMenuOpens) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        // They start enabled and change only when their menu opens.
        EXPECT_TRUE(d.MnuEditChg.Enabled());
        EXPECT_TRUE(d.PopDelete.Enabled());
        // The menu bar's menu and the popup menu refresh their own items, so both have to be
        // opened before the four are checked.
        OpenMenu(d, d.MnuEdit);
        AboutToShow(PopupOf(d.PopupMenu));
        for (TMenuItem* item : {&d.MnuEditChg, &d.MnuEditDel, &d.PopChange, &d.PopDelete})
            EXPECT_FALSE(item->Enabled()) << item->Caption();
        EXPECT_TRUE(d.MnuEditAdd.Enabled());
        EXPECT_TRUE(d.PopAdd.Enabled());
        EXPECT_TRUE(d.MnuOptionsFont.Enabled());

        d.GrpList.SetItemIndex(0);
        // A group is selected now, but the item keeps the state from the last opening until its
        // menu opens again.
        EXPECT_FALSE(d.MnuEditChg.Enabled());
        // A disabled item does not run: no dialog may show here.
        d.MnuEditChg.Click();
        d.PopDelete.Click();

        OpenMenu(d, d.MnuEdit);
        AboutToShow(PopupOf(d.PopupMenu));
        for (TMenuItem* item : {&d.MnuEditChg, &d.MnuEditDel, &d.PopChange, &d.PopDelete})
            EXPECT_TRUE(item->Enabled()) << item->Caption();
        // The items are enabled again, so this click does open a dialog and needs an answer.
        script.Modal(mrCancel);
        d.PopDelete.Click();
        return int(mrCancel);
    });
    // A single "Delete group" is the one from the last click; had either click on a disabled item
    // run, another title would stand in the list.
    EXPECT_EQ(script.ModalForms, (Names{"Group list", "Delete group"}));
}

// Enter is Change's shortcut and the OK button's key: its menu refreshed first, it runs
// Change exactly while a group is selected, whatever the menu showed when it last opened.
TEST_F(GroupListTest, EnterRunsChangeWhileAGroupIsSelectedAndOkWhileNoneIs) {
    SetGroups({"DOCS", "TEXT"});
    EditGroups([this](TDlgGrpLst& d) {
        QWidget* list = WidgetOf(d, d.GrpList);
        // The key reaches the window's shortcuts only once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(WindowOf(d)));
        d.GrpList.SetFocus();
        OpenMenu(d, d.MnuEdit);
        // First half: the menu was last opened with nothing selected, so Change is still disabled
        // when TEXT is selected below. Enter must open the change dialog all the same.
        EXPECT_FALSE(d.MnuEditChg.Enabled());
        d.GrpList.SetItemIndex(1);
        script.Modal([](TForm& form) {
            EXPECT_EQ(dynamic_cast<TDlgGrpChg&>(form).TxtGroup.Text(), "TEXT");
            return int(mrCancel);
        });
        QTest::keyClick(list, Qt::Key_Return);
        // Enter went to Change alone; had it also pressed OK, a result would be set here.
        EXPECT_EQ(d.ModalResult(), mrNone);

        // Second half, the other way round: Change is left enabled by the menu, then the selection
        // is removed. Enter must now act as OK and open no dialog.
        OpenMenu(d, d.MnuEdit);
        EXPECT_TRUE(d.MnuEditChg.Enabled());
        d.GrpList.SetItemIndex(-1);
        QTest::keyClick(list, Qt::Key_Return);
        // Passes on the result that the key left in the dialog instead of choosing one.
        return d.ModalResult();
    });
    EXPECT_EQ(script.ModalForms, (Names{"Group list", "Change group"}));
    EXPECT_FALSE(Main().Modified);
}

// ---------------------------------------------------------------------------------------
// Help and hints

TEST_F(GroupListTest, HelpButtonAndF1ShowTheGroupDataTopic) {
    EditGroups([](TDlgGrpLst& d) {
        d.BitBtn1.Click();
        // The key reaches the window's shortcuts only once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(WindowOf(d)));
        QTest::keyClick(WidgetOf(d, d.GrpList), Qt::Key_F1);
        return int(mrCancel);
    });
    // The same call is expected twice, first from the button and then from F1.
    const THelpCall topic{"QIVA.HLP", HELP_CONTEXT, 40};
    EXPECT_EQ(help.Calls, (std::vector<THelpCall>{topic, topic}));
}

class HintsTest : public GroupListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintsTest, DialogHintsFollowTheMainWindowsHintsOption) {
    const bool hints = GetParam();
    // The command toggles the option, so it is clicked only if the setting differs from the wanted
    // one.
    if (Main().Settings.Hints != hints)
        Main().MnuOptionsHints.Click();
    ASSERT_EQ(Main().Settings.Hints, hints);
    EditGroups([hints](TDlgGrpLst& d) {
        EXPECT_EQ(d.ShowHint(), hints);
        QWidget* button = WidgetOf(d, d.BtnAdd);
        const QPoint at = button->rect().center();
        // Sending the tooltip event directly avoids moving the mouse and waiting for the hover
        // delay. The event needs the position both within the button and on the screen.
        QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
        EXPECT_EQ(QToolTip::text(), hints ? QString("Add") : QString());
        // The tooltip is shared by the whole application; hiding it keeps "Add" from being read by
        // a later check.
        QToolTip::hideText();
        return int(mrCancel);
    });
}

// The parameter is a plain bool without a name of its own, so the test name is made from its
// value.
INSTANTIATE_TEST_SUITE_P(OnOff, HintsTest, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "On" : "Off"); });

// ---------------------------------------------------------------------------------------
// The list font

TEST_F(GroupListTest, ListStartsWithTheGroupListFontOfTheMainWindow) {
    // Must stop the test if it fails, because the next line dereferences the pointer.
    ASSERT_NE(Main().GrpListFont, nullptr);
    // The dialog is read without being opened, so the font has to be in place before its first
    // showing.
    EXPECT_EQ(DlgGrpLst->GrpList.Font(), *Main().GrpListFont);
}

TEST_F(GroupListTest, FontCommandOffersTheListFontAndTakesTheChosenOne) {
    const TFont chosen("Courier New", -20, clNavy);
    EditGroups([this, &chosen](TDlgGrpLst& d) {
        const TFont before = d.GrpList.Font();
        script.Font([&](TFontDialog& dialog) {
            // The font dialog must start from the list's current font; returning true then accepts
            // the chosen one.
            EXPECT_EQ(dialog.Font, before);
            dialog.Font = chosen;
            return true;
        });
        d.BtnFont.Click();
        EXPECT_EQ(d.GrpList.Font(), chosen);
        return int(mrOk);
    });
}

TEST_F(GroupListTest, AppliedFontSurvivesCancelOfTheFontDialogAndOfTheGroupList) {
    const TFont applied("Courier New", -18, clBlack, TFontStyles{true});
    EditGroups([this, &applied](TDlgGrpLst& d) {
        script.Font([&](TFontDialog& dialog) {
            dialog.Font = applied;
            // Stands for a press of Apply: the handler takes the font from the dialog passed to it
            // while that dialog is still open.
            dialog.OnApply(&dialog);
            EXPECT_EQ(d.GrpList.Font(), applied) << "Apply acts while the dialog is open";
            // A further choice that is never applied; returning false cancels the dialog, and the
            // list must stay at the applied font.
            dialog.Font = TFont("Courier New", -30);
            return false;
        });
        d.MnuOptionsFont.Click();
        EXPECT_EQ(d.GrpList.Font(), applied);
        return int(mrCancel);
    });
    // Cancel of the group list drops edits to the names but not the font, so the next opening
    // still has it.
    EditGroups([&applied](TDlgGrpLst& d) {
        EXPECT_EQ(d.GrpList.Font(), applied);
        return int(mrCancel);
    });
}

// At a large font the names are wider than the dialog's list: it scrolls sideways and its
// rows stay high enough for accents and underscores.
TEST_F(GroupListTest, AtALargeFontNamesStayWholeAndReachable) {
    // The bytes are Latin-1, \xC9 being an E with an acute accent. T and the underscore are not
    // hex digits, so each escape ends where it should.
    SetGroups({"\xC9T\xC9_WIDE", "DOCS"});
    EditGroups([this](TDlgGrpLst& d) {
        script.Font([](TFontDialog& dialog) {
            dialog.Font = TFont("Courier New", -32, clBlack);
            return true;
        });
        d.MnuOptionsFont.Click();
        auto* view = qobject_cast<QListView*>(WidgetOf(d, d.GrpList));
        // Lets the event loop lay out the list with the new font before row sizes and scroll range
        // are read.
        QTest::qWait(50);
        const QFontMetrics metrics(view->font());
        const QRect row = view->visualRect(view->model()->index(0, 0));
        EXPECT_GE(row.height(), metrics.ascent() + metrics.descent());
        QScrollBar* bar = view->horizontalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        // Taken again after scrolling, since the rectangle moves with the view and its left edge
        // is now negative. With a left of -100, a name 300 pixels wide would need a viewport of at
        // least 200 for its end to be visible.
        const QRect wide = view->visualRect(view->model()->index(0, 0));
        EXPECT_LE(wide.left() + metrics.horizontalAdvance(QString::fromLatin1("\xC9T\xC9_WIDE")),
                  view->viewport()->width());
        return int(mrCancel);
    });
}

// At the font the list starts with, names that fit its width show without a scroll bar, in
// the proportional face that stands in for the design's and in a fixed-pitch one.
TEST_F(GroupListTest, NamesThatFitShowWithoutASidewaysScrollBar) {
    SetGroups({"ABCDEF"});
    // The start-up font has to come first: a font chosen in one opening stays in the dialog for
    // the next, even after Cancel.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed pitch" : "the start-up font");
        EditGroups([this, fixed](TDlgGrpLst& d) {
            if (fixed) {
                script.Font([](TFontDialog& dialog) {
                    dialog.Font = TFont("Courier New", -13, clBlack);
                    return true;
                });
                d.MnuOptionsFont.Click();
            }
            auto* view = qobject_cast<QListView*>(WidgetOf(d, d.GrpList));
            QTest::qWait(50);
            const QFontMetrics metrics(view->font());
            // Checks the premise of the test: the name is narrower than the viewport by more than
            // 8 pixels, so a scroll range in the next check could not be blamed on its length.
            EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("ABCDEF")),
                      view->viewport()->width() - 8)
                << "the case needs a name that fits";
            // A maximum of 0 means that there is nothing to scroll to.
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            return int(mrCancel);
        });
    }
}

// ---------------------------------------------------------------------------------------
// The entry dialogs

TEST_F(GroupListTest, GroupsMadeInTheEditorAreOfferedAtOnceByTheEntryDialogs) {
    SetGroups({"DOCS"});
    EditGroups([this](TDlgGrpLst& d) {
        AddGroup(d, "text");
        return int(mrOk);
    });
    script.Modal([](TForm& form) {
        // The names come from the GroupList just written by OK, with nothing saved or reopened in
        // between, and in the same order and spelling.
        EXPECT_EQ(dynamic_cast<TDlgAdd&>(form).TxtGrp.Items(), (Names{"DOCS", "text"}));
        return int(mrCancel);
    });
    Main().MnuEditAdd.Click();
}

} // namespace
} // namespace qiva::testing
