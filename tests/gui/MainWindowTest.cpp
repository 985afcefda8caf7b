// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as its user meets it: the menus, popup menu and tool bar that the window
// really shows, what each entry point runs, and the dialogs the commands bring up.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaGLst.h"
#include "platform/ui/FolderDialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace qiva::testing {

using namespace platform;

namespace {

// Stands in for the person: notes what each command shows and cancels it.
class TProbe : public TScriptedUser {
public:
    // Prompts in the order they appeared, one entry each with a fixed prefix such as "box " or
    // "form ". Effect copies this list and adds to it, so the wording here is what the expected
    // strings in the tables are written against.
    std::vector<std::string> Seen;
    // Holds modal forms alone, so its indexes don't run parallel to Seen. The forms aren't owned
    // here; the pointers serve to compare identities and to ask for a form's window.
    std::vector<const TForm*> Forms;
    // What to do in a form, by caption, before cancelling it.
    std::map<std::string, std::function<void(TForm&)>> Within;

    // Carriage returns become spaces, so that a box text of several lines still compares as one
    // line. The "box " prefix tells a message from a form or a file dialog.
    int MessageBox(const TMessageBox& box) override {
        std::string text = box.Text;
        std::replace(text.begin(), text.end(), '\r', ' ');
        Seen.push_back("box " + text);
        return mrCancel;
    }
    bool FileDialog(TFileDialog& dialog) override {
        // Two outcomes are told apart: a kind other than fdOpen is noted as a save dialog.
        Seen.push_back(dialog.Kind == TFileDialogKind::fdOpen ? "open dialog" : "save dialog");
        return false;
    }
    bool FontDialog(TFontDialog&) override {
        Seen.push_back("font dialog");
        return false;
    }
    bool FolderDialog(TFolderDialog&) override {
        Seen.push_back("folder dialog");
        return false;
    }

protected:
    // The form is noted before its action runs. That action may open another modal form, which
    // comes back into this function, so the outer form stands before the inner one: "form Group
    // list", then "form Add group". Noting it afterwards would turn the order round and make
    // Forms.back() the outer form.
    int AnswerModal(TForm& form) override {
        Seen.push_back("form " + form.Caption());
        Forms.push_back(&form);
        if (const auto act = Within.find(form.Caption()); act != Within.end())
            act->second(form);
        // The action's work in the form doesn't change the answer: the form is cancelled either
        // way.
        return mrCancel;
    }
};

// An empty list gives an empty string, which the tables use for "nothing to be seen". Two parts
// such as "a" and "b" give "a, b", so a command with an unexpected second effect fails its
// comparison instead of passing on the first.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// Separators are shown as "-" so that their places can be checked too. Other texts keep their "&"
// marks, which puts the access keys under test along with the words.
std::string Text(const QAction* action) {
    return action->isSeparator() ? std::string("-") : action->text().toStdString();
}

// The portable form doesn't depend on the platform or the user's language, so it can be compared
// with fixed strings such as "Ctrl+Shift+Z". An action without a shortcut gives an empty string,
// and one with several gives its primary one.
std::string ShortcutText(const QAction* action) {
    return action->shortcut().toString(QKeySequence::PortableText).toStdString();
}

// Most table tests here rest on Effect: it puts the window into StartState, runs one choice under
// a TProbe and tells in one string what came of it. Menu items, shortcuts, popup items and buttons
// can then be held against the same kind of text.
class MainWindowTest : public AppTest {
protected:
    // Activation is granted by the window system some time after it is asked for, and shortcuts
    // work in the active window, so this waits before keys are sent. A failed ASSERT leaves just
    // this helper; the calling test is marked as failed but goes on.
    void ShowActive() {
        Main().Show();
        QApplication::setActiveWindow(WindowOf(Main()));
        WindowOf(Main())->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(Main())));
    }

    // A long name catalog of two entries, the first selected, nothing changed, and a search
    // remembered that finds nothing more: every command can run, and each shows what it did.
    void StartState() {
        // The file is written anew each time, because the command tried before may have saved over
        // it.
        WriteFile(Path("cat.qve"), MakeLongLine("Alpha") + "\n" + MakeLongLine("Beta") + "\n");
        // The defaults have an empty file name, so they must be put back before the catalog is
        // opened. Done afterwards, this would wipe the name that opening has just stored. It also
        // undoes the options that the command before may have switched.
        Main().Settings = DefaultSettings;
        // The answer is laid ready before the click, since the open dialog asks for it while Click
        // is still running.
        script.File(Path("cat.qve"));
        Main().MnuFileOpen.Click();
        Main().ListBox.SetItemIndex(0);
        Main().UpdateToolbar();
        // "Zeta" is neither of the two entries, so Find again ends in the message that NoMore
        // builds. Both fields are needed: the kind of the last search and the name it looked for.
        Main().LastFind = TFindKind::fkName;
        Main().LastFnm = "Zeta";
        ShowActive();
        Main().ListBox.SetFocus();
        // Cleared as the last step, so that Effect reports just the help calls of the command
        // under test.
        help.Calls.clear();
    }

    static std::string MakeLongLine(const std::string& name) {
        // MakeLine isn't told the catalog type, so the type is set first. The setting outlasts
        // this call: whoever builds a line here leaves the long name type in force.
        SetCatType(ctLong);
        return MakeLine(name, "DOCS", "about " + name);
    }

    // What choosing an entry point did, as its user sees it.
    std::string Effect(const std::function<void()>& choose) {
        // Starting over on each call makes the rows of a table independent: a command that closed
        // the window or began a new catalog has no influence on the next one.
        StartState();
        // This is a copy, whereas "after" below is a reference to the live settings. A reference
        // here as well would compare the settings with themselves and find no change.
        const TSettings before = Main().Settings;
        const std::string file = ReadFile(Path("cat.qve"));
        // The probe comes after StartState on purpose. StartState needs the fixture's script to
        // answer its open dialog with a file; a probe already in place would cancel that dialog
        // and no catalog would be loaded.
        TProbe probe;
        choose();
        std::vector<std::string> seen = probe.Seen;
        // Help calls are listed after the prompts whatever their real order was, so the result
        // says what happened but not whether help came before a dialog.
        for (const THelpCall& call : help.Calls)
            seen.push_back(call.Command == HELP_INDEX ? std::string("help index")
                                                      : "help topic " + std::to_string(call.Data));
        const TSettings& after = Main().Settings;
        // Pairs of member pointer and name let one loop compare the switches. An option is
        // reported just when its value differs from before, with its new value: ByGroup going from
        // false to true gives "group order on".
        const std::pair<bool TSettings::*, const char*> options[] = {
            {&TSettings::ByGroup, "group order"}, {&TSettings::Toolbar, "tool bar"},
            {&TSettings::Header, "header"},       {&TSettings::Statusbar, "status bar"},
            {&TSettings::Hints, "hints"},         {&TSettings::SavePos, "save position"},
        };
        for (const auto& [field, name] : options)
            if (after.*field != before.*field)
                seen.push_back(std::string(name) + (after.*field ? " on" : " off"));
        // The start state has a file name and two rows, so the lack of both means that a new
        // catalog was begun. Its kind is read from the settings after the command.
        if (after.FileName.empty() && Main().ListBox.Count() == 0)
            seen.push_back(after.CatType == ctDos ? "new DOS name catalog"
                                                  : "new long name catalog");
        // A save is recognised by changed file contents. StartState writes bare line feeds, and
        // the rows for Save expect "saved" though no entry was edited, so this relies on the saved
        // form differing from what StartState wrote.
        if (ReadFile(Path("cat.qve")) != file)
            seen.push_back("saved");
        // Closing hides the window but leaves the form alive, which is why it can still be asked
        // here and why the next StartState can show it again.
        if (!Main().Visible())
            seen.push_back("closed");
        return Join(seen);
    }

    // The items of a menu as shown, with the path of menus above them.
    struct TShownItem {
        // For example "&File > &New > &Dos name catalog"; a separator ends in " > -".
        std::string path;
        std::string shortcut;
        QAction* action;
        // The menus to open to reach the item, outermost first, so back() is the menu that holds
        // it. Empty for the items of the menu bar itself.
        std::vector<QMenu*> menus;
    };
    // Goes depth first and lists an item before the items of its submenu, which is the order of
    // the expected table. The list of menus is taken by value, so each level adds its own menu
    // without disturbing its caller's list.
    static void Walk(QMenu* menu, const std::string& path, std::vector<QMenu*> menus,
                     std::vector<TShownItem>& out) {
        menus.push_back(menu);
        for (QAction* action : menu->actions()) {
            const std::string item = path + " > " + Text(action);
            out.push_back({item, ShortcutText(action), action, menus});
            if (action->menu())
                Walk(action->menu(), item, menus, out);
        }
    }
    std::vector<TShownItem> MainMenuShown() {
        std::vector<TShownItem> items;
        QMenuBar* bar = MenuBarOf(Main());
        // Without a menu bar the list stays empty, and the caller's check of the size or count
        // reports it.
        if (!bar)
            return items;
        for (QAction* top : bar->actions()) {
            items.push_back({Text(top), ShortcutText(top), top, {}});
            Walk(top->menu(), Text(top), {}, items);
        }
        return items;
    }

    // What Find again shows in the start state.
    static std::string NoMore() {
        // Built at run time because the program name is part of the text. The quoted name must
        // stay the same as LastFnm in StartState.
        return "box " + ProgName() + ": No files matching \"Zeta\" after current row";
    }
};

TEST_F(MainWindowTest, CreatesTheMainWindowFirstWithItsCaption) {
    ASSERT_NE(MainWnd, nullptr);
    EXPECT_EQ(Application.MainForm(), MainWnd);
    EXPECT_EQ(Main().Caption(), "Scrivello");
    EXPECT_EQ(WindowOf(Main())->windowTitle(), "Scrivello");
}

TEST_F(MainWindowTest, EachDialogIsAFormOfItsOwnReachedByItsCommand) {
    TMainWnd& m = Main();
    // The inner function holds a reference to the menu item itself, which belongs to the window,
    // and not to the parameter, which is gone once the outer function returns.
    const auto menu = [](TMenuItem& item) { return [&item] { item.Click(); }; };
    const struct {
        const char* caption;
        std::function<void()> open;
        // The group list's own dialogs open from inside it.
        std::function<void(TDlgGrpLst&)> inGroupList;
    } cases[] = {
        {"Add", menu(m.MnuEditAdd), nullptr},
        {"Change", menu(m.MnuEditChange), nullptr},
        {"Delete", menu(m.MnuEditDelete), nullptr},
        {"Group list", menu(m.MnuEditGrpList), nullptr},
        {"Find file", menu(m.MnuSearchFindFnm), nullptr},
        {"Find group", menu(m.MnuSearchFindGrp), nullptr},
        {"Find text", menu(m.MnuSearchFindTxt), nullptr},
        {"About this program", menu(m.MnuHelpAbout), nullptr},
        {"Add group", menu(m.MnuEditGrpList), [](TDlgGrpLst& d) { d.MnuEditAdd.Click(); }},
        {"Change group", menu(m.MnuEditGrpList),
         [](TDlgGrpLst& d) {
             // Row 0 is the "DOCS" group that the loop below puts in before the command runs;
             // changing or deleting needs a selected row.
             d.GrpList.SetItemIndex(0);
             d.MnuEditChg.Click();
         }},
        {"Delete group", menu(m.MnuEditGrpList),
         [](TDlgGrpLst& d) {
             d.GrpList.SetItemIndex(0);
             d.MnuEditDel.Click();
         }},
    };
    // Forms are told apart by address. Eleven captions must give eleven different forms, so a form
    // reused under another caption makes the set too small.
    std::set<const TForm*> forms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        StartState();
        // Done after StartState, which opens a catalog, so that the group list holds exactly one
        // known group whatever was loaded.
        Main().GroupList->Clear();
        Main().GroupList->Add("DOCS");
        TProbe probe;
        if (c.inGroupList)
            probe.Within["Group list"] = [&c](TForm& form) {
                // The cast is to a reference, so a form of another type under this caption throws
                // instead of being used wrongly.
                c.inGroupList(dynamic_cast<TDlgGrpLst&>(form));
            };
        c.open();
        ASSERT_FALSE(probe.Seen.empty());
        EXPECT_EQ(probe.Seen.back(), std::string("form ") + c.caption);
        // A dialog inside the group list leaves two notes, the group list and then the dialog; the
        // others leave one. More would mean an unexpected message or form.
        EXPECT_EQ(probe.Seen.size(), c.inGroupList ? 2u : 1u);
        const TForm* form = probe.Forms.back();
        EXPECT_NE(form, MainWnd);
        EXPECT_NE(WindowOf(*form), nullptr);
        forms.insert(form);
    }
    EXPECT_EQ(forms.size(), std::size(cases));
}

TEST_F(MainWindowTest, AddsAnEntryThroughTheScriptedUser) {
    // The answer is given in advance because Click doesn't return until the dialog has been
    // answered.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("readme");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    ASSERT_EQ(Main().ListBox.Count(), 1);
    // The typed name comes back in capitals. The name takes 9 columns, and the group, left empty,
    // another 9, so 12 blanks follow the 6 letters of README.
    EXPECT_EQ(Main().ListBox.Items(0), "README            Read me first");
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_TRUE(Main().Modified);
}

// ---------------------------------------------------------------------------------------
// Menus, tool bar and popups as the window shows them

TEST_F(MainWindowTest, MenuBarShowsEveryItemWithItsShortcutAndEachRunsItsCommand) {
    const std::string noMore = NoMore();
    // A mark for the "runs" column that Effect doesn't produce. Such a row expects the item to be
    // disabled and, when triggered all the same, to have no effect.
    const std::string disabled = "(disabled)";
    const struct {
        const char* item;
        const char* shortcut;
        std::string runs;
    } shown[] = {
        {"&File", "", ""},
        {"&File > &New", "", ""},
        {"&File > &New > &Dos name catalog", "", "new DOS name catalog"},
        {"&File > &New > &Long name catalog", "", "new long name catalog"},
        {"&File > &Open...", "F3", "open dialog"},
        {"&File > &Save", "F2", "saved"},
        {"&File > Save &as...", "", "save dialog"},
        {"&File > -", "", ""},
        {"&File > E&xit", "Alt+X", "closed"},
        {"&Edit", "", ""},
        // Nothing done yet: nothing to undo or redo.
        {"&Edit > &Undo", "Ctrl+Z", disabled},
        {"&Edit > &Redo", "Ctrl+Shift+Z", disabled},
        {"&Edit > -", "", ""},
        {"&Edit > &Add", "Ins", "form Add"},
        {"&Edit > &Change", "Enter", "form Change"},
        {"&Edit > &Delete", "Del", "form Delete"},
        {"&Edit > -", "", ""},
        {"&Edit > &Group list", "F4", "form Group list"},
        {"&Search", "", ""},
        {"&Search > &Find name...", "Ctrl+F", "form Find file"},
        {"&Search > Find &group...", "Ctrl+G", "form Find group"},
        {"&Search > Find &text...", "Ctrl+T", "form Find text"},
        {"&Search > -", "", ""},
        {"&Search > Find &again", "Ctrl+A", noMore},
        {"&Options", "", ""},
        {"&Options > Group &order", "Ctrl+O", "group order on"},
        {"&Options > -", "", ""},
        {"&Options > &Tool bar", "", "tool bar off"},
        {"&Options > &Header", "", "header off"},
        {"&Options > &Status bar", "", "status bar off"},
        {"&Options > H&ints", "", "hints off"},
        {"&Options > Save &position", "", "save position off"},
        {"&Options > &Font...", "", "font dialog"},
        {"&Tools", "", ""},
        {"&Tools > Add from &folder...", "", "folder dialog"},
        {"&Tools > -", "", ""},
        {"&Tools > &Import descript.ion...", "", "open dialog"},
        {"&Tools > &Export descript.ion...", "", "folder dialog"},
        {"&Tools > -", "", ""},
        {"&Tools > Export as &CSV...", "", "save dialog"},
        {"&Tools > -", "", ""},
        {"&Tools > Select a&ll", "", ""},
        {"&Tools > Set &group...", "", "form Set group"},
        {"&Tools > C&opy", "Ctrl+C", ""},
        {"&Tools > -", "", ""},
        {"&Tools > Fil&ter", "Ctrl+L", ""},
        {"&Tools > Co&mpare with folder...", "", "folder dialog"},
        {"&Help", "", ""},
        {"&Help > &Index", "F1", "help index"},
        {"&Help > G&eneral information", "", "help topic 20"},
        {"&Help > &Main datafile", "", "help topic 30"},
        {"&Help > &Group datafile", "", "help topic 40"},
        {"&Help > -", "", ""},
        {"&Help > &About...", "", "form About this program"},
    };
    const std::vector<TShownItem> items = MainMenuShown();
    // Must stop the test on a difference, since the loop uses one index for both lists.
    ASSERT_EQ(items.size(), std::size(shown));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(shown[i].item);
        const TShownItem& item = items[i];
        EXPECT_EQ(item.path, shown[i].item);
        EXPECT_EQ(item.shortcut, shown[i].shortcut);
        if (item.action->isSeparator() || item.action->menu())
            continue;
        // Chosen as a person does: its menus open first, so their handlers set the states.
        EXPECT_EQ(Effect([&item, &shown, i, &disabled] {
                      for (QMenu* menu : item.menus)
                          AboutToShow(menu);
                      // An ASSERT inside this function leaves just the function: the item isn't
                      // triggered, and Effect still returns a result to compare.
                      ASSERT_EQ(item.action->isEnabled(), shown[i].runs != disabled);
                      item.action->trigger();
                  }),
                  shown[i].runs == disabled ? std::string() : shown[i].runs);
    }
}

TEST_F(MainWindowTest, EachShortcutInTheListRunsWhatItsItemRuns) {
    std::map<std::string, std::string> byShortcut;
    for (const TShownItem& item : MainMenuShown())
        if (!item.shortcut.empty())
            byShortcut[item.shortcut] = Effect([&item] { item.action->trigger(); });
    // Two items with the same shortcut would share one entry of the map and bring the count below
    // 17.
    ASSERT_EQ(byShortcut.size(), 17u);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shortcut;
    } keys[] = {
        {Qt::Key_F3, Qt::NoModifier, "F3"},
        {Qt::Key_F2, Qt::NoModifier, "F2"},
        {Qt::Key_X, Qt::AltModifier, "Alt+X"},
        {Qt::Key_Insert, Qt::NoModifier, "Ins"},
        // The main Enter key as well as the keypad's.
        {Qt::Key_Return, Qt::NoModifier, "Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        {Qt::Key_Delete, Qt::NoModifier, "Del"},
        {Qt::Key_F4, Qt::NoModifier, "F4"},
        {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
        {Qt::Key_G, Qt::ControlModifier, "Ctrl+G"},
        {Qt::Key_T, Qt::ControlModifier, "Ctrl+T"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"},
        {Qt::Key_F1, Qt::NoModifier, "F1"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
        {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Shift+Z"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
        {Qt::Key_L, Qt::ControlModifier, "Ctrl+L"},
    };
    // There are 19 key rows for 17 shortcuts, since Enter and Ctrl+Shift+Z are each reached by two
    // keys. The set drops the repeats, so the sizes agree just when each shortcut of the menu has
    // been pressed.
    std::set<std::string> pressed;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.shortcut);
        pressed.insert(k.shortcut);
        EXPECT_EQ(Effect([this, &k] {
                      // The key goes to the list, where the focus is in normal use, so this also
                      // shows that the list doesn't swallow the shortcut.
                      QTest::keyClick(WidgetOf(Main(), Main().ListBox), k.key, k.modifiers);
                  }),
                  byShortcut[k.shortcut]);
    }
    EXPECT_EQ(pressed.size(), byShortcut.size());
}

TEST_F(MainWindowTest, F1OnEveryItemOfAMenuOpensThatMenusTopic) {
    const std::map<std::string, int> topics = {{"&File", 41},    {"&Edit", 42},  {"&Search", 43},
                                               {"&Options", 44}, {"&Tools", 60}, {"&Help", 45}};
    // Items beyond the design have topics of their own.
    const std::map<std::string, int> own = {{"&Edit > &Undo add", 61},
                                            {"&Edit > &Redo add", 61},
                                            {"&Tools > Select a&ll", 62},
                                            {"&Tools > Set &group...", 62},
                                            {"&Tools > C&opy", 62},
                                            {"&Tools > Fil&ter", 63},
                                            {"&Tools > Co&mpare with folder...", 64}};
    // A disabled item takes no highlight, so these need a state that enables them: steps to
    // undo and to redo, a row selected.
    SetCatType(ctLong);
    // Two steps are made so that undoing one leaves one to undo and one to redo. The step's name
    // appears in the menu texts, hence "&Undo add" and "&Redo add" in the table above.
    for (const char* name : {"Alpha", "Beta"}) {
        TCatalogEdit edit;
        edit.Name = "add";
        edit.AddLines.Add(MakeLine(name, "", ""));
        Main().ApplyEdit(edit);
    }
    Main().MnuEditUndo.Click();
    Main().ListBox.SetItemIndex(0);
    ShowActive();
    int items = 0;
    for (const TShownItem& item : MainMenuShown()) {
        if (item.menus.empty() || item.action->isSeparator())
            continue;
        SCOPED_TRACE(item.path);
        ++items;
        // The innermost menu is opened directly, even for a submenu, because F1 acts on the
        // highlighted item of the menu that gets the key.
        QMenu* menu = item.menus.back();
        menu->popup(WindowOf(Main())->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(item.action);
        help.Calls.clear();
        QTest::keyClick(menu, Qt::Key_F1);
        // An item's own topic goes first. Otherwise the text before the first " > " decides:
        // "&File > &New > &Dos name catalog" gives "&File" and topic 41. A menu in neither table
        // makes at() throw.
        const int topic = own.count(item.path)
                              ? own.at(item.path)
                              : topics.at(item.path.substr(0, item.path.find(" > ")));
        EXPECT_EQ(help.Calls, std::vector<THelpCall>{(THelpCall{"QIVA.HLP", HELP_CONTEXT, topic})});
        for (QMenu* open : item.menus)
            open->hide();
    }
    // Guards against a loop that passes because it skipped items. Submenu titles such as "&New"
    // count; menu bar titles and separators don't.
    EXPECT_EQ(items, 38);
}

TEST_F(MainWindowTest, ListPopupShowsItsItemsInTwoColumnsAndEachRunsItsCommand) {
    const std::string noMore = NoMore();
    const struct {
        const char* text;
        const char* shortcut;
        std::string runs;
    } shown[] = {
        {"Add", "Ins", "form Add"},
        {"Change", "Enter", "form Change"},
        {"Delete", "Del", "form Delete"},
        {"Group list", "F4", "form Group list"},
        // "Group order" begins the second column; a separator stands in for it.
        {"-", "", ""},
        {"Group order", "Ctrl+O", "group order on"},
        {"Find name", "Ctrl+F", "form Find file"},
        {"Find group", "Ctrl+G", "form Find group"},
        {"Find text", "Ctrl+T", "form Find text"},
        {"Find again", "Ctrl+A", noMore},
    };
    QMenu* popup = PopupOf(Main().PopMnuListBox);
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> actions = popup->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(shown)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(shown[i].text);
        QAction* action = actions[i];
        EXPECT_EQ(Text(action), shown[i].text);
        EXPECT_EQ(ShortcutText(action), shown[i].shortcut);
        if (action->isSeparator())
            continue;
        EXPECT_EQ(Effect([popup, action] {
                      AboutToShow(popup);
                      ASSERT_TRUE(action->isEnabled());
                      action->trigger();
                  }),
                  shown[i].runs);
        // The popup carries no help topic.
        ShowActive();
        popup->popup(WindowOf(Main())->mapToGlobal(QPoint(40, 60)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        popup->setActiveAction(action);
        help.Calls.clear();
        QTest::keyClick(popup, Qt::Key_F1);
        EXPECT_TRUE(help.Calls.empty());
        popup->hide();
    }

    QMenu* header = PopupOf(Main().PopMnuHeader);
    ASSERT_NE(header, nullptr);
    std::vector<std::string> headerItems;
    for (QAction* action : header->actions())
        headerItems.push_back(Text(action));
    EXPECT_EQ(headerItems, (std::vector<std::string>{"Group order", "Filename order"}));
}

TEST_F(MainWindowTest, ToolBarButtonsStandInTheirPlacesWithTheirHintsAndRunTheirCommands) {
    const std::string noMore = NoMore();
    const struct {
        int left;
        const char* hint;
        bool toggle;
        std::string runs;
    } shown[] = {
        {5, "Exit", false, "closed"},
        {25, "Save", false, "saved"},
        {50, "Add", false, "form Add"},
        {70, "Change", false, "form Change"},
        {90, "Delete", false, "form Delete"},
        {115, "Toggle group order display", true, "group order on"},
        {135, "Edit group list", false, "form Group list"},
        {160, "Find name", false, "form Find file"},
        {180, "Find text", false, "form Find text"},
        {200, "Find group", false, "form Find group"},
        {220, "Find again", false, noMore},
        {245, "Hints", true, "hints off"},
        {265, "Font", false, "font dialog"},
        {290, "Help", false, "help index"},
    };
    QWidget* toolbar = WidgetOf(Main(), Main().Toolbar);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->height(), 24);
    QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>();
    // findChildren promises no order by position, so the buttons are sorted from left to right to
    // match the table.
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    ASSERT_EQ(buttons.size(), qsizetype(std::size(shown)));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(shown[i].hint);
        QToolButton* button = buttons[i];
        // Buttons of 20 by 20 leave 2 pixels above and below in the bar of 24. Neighbours are 20
        // apart and groups 25, as in 5, 25, then 50.
        EXPECT_EQ(button->geometry(), QRect(shown[i].left, 2, 20, 20));
        EXPECT_EQ(button->toolTip().toStdString(), shown[i].hint);
        EXPECT_EQ(button->isCheckable(), shown[i].toggle);
        EXPECT_EQ(Effect([button] { QTest::mouseClick(button, Qt::LeftButton); }), shown[i].runs);
    }
}

// ---------------------------------------------------------------------------------------
// Life of the window

TEST_F(MainWindowTest, CreationDerivesTheProgramNamesFromTheProgramFile) {
    const QFileInfo real(QCoreApplication::applicationFilePath());
    const QFileInfo exe(QString::fromStdString(Application.ExeName()));
    EXPECT_EQ(exe.absoluteFilePath(), real.absoluteFilePath());
    // baseName stops at the first dot, while the settings file below uses completeBaseName, which
    // stops at the last. A program called main_window_test would give MAIN_WIN, cut to 8
    // characters.
    const std::string expectedName = exe.baseName().toUpper().left(8).toStdString();
    EXPECT_EQ(ProgName(), expectedName);
    EXPECT_EQ(ProgName(), "MAIN_WIN");
    // The program's rule: the whole path, however long, with the extension replaced. The
    // fixture has it applied in the test's own folder.
    EXPECT_EQ(IniFileName(), Path(exe.completeBaseName().toStdString() + ".INI"));
    SetSettingsPlace(nullptr);
    const std::string program = exe.absoluteFilePath().toStdString();
    EXPECT_EQ(SettingsFileFor(program), SettingsFileOf(program));
}

TEST_F(MainWindowTest, CreationStartsFromTheDefaultSettings) {
    EXPECT_EQ(Main().Settings, DefaultSettings);
    // The values are written out here, so that a change to DefaultSettings has to be made
    // knowingly in both places.
    TSettings table;
    table.FileName = "";
    table.CatType = ctDos;
    table.ByGroup = false;
    table.Toolbar = table.Header = table.Statusbar = table.Hints = table.SavePos = true;
    table.Top = 0;
    table.Left = 0;
    table.Height = 640;
    table.Width = 1000;
    EXPECT_EQ(DefaultSettings, table);
    EXPECT_FALSE(Main().Shown);
    EXPECT_FALSE(Main().Modified);
    EXPECT_EQ(Main().LastFind, TFindKind::fkNone);
    ASSERT_NE(Main().GroupList, nullptr);
    ASSERT_NE(Main().FnmList, nullptr);
    ASSERT_NE(Main().GrpListFont, nullptr);
    EXPECT_EQ(Main().GroupList->Count(), 0);
    EXPECT_EQ(Main().FnmList->Count(), 0);
}

TEST_F(MainWindowTest, DestroyingTheMainWindowReleasesTheHelpEngineOnce) {
    // Main() must not be used after this, so the rest of the test looks at the recorded help calls
    // and at Application.
    Application.DestroyForms();
    ForgetAllForms();
    ASSERT_FALSE(help.Calls.empty());
    EXPECT_EQ(help.Calls.back(), (THelpCall{"QIVA.HLP", HELP_QUIT, 0}));
    const auto quits = [this] {
        return std::count_if(help.Calls.begin(), help.Calls.end(),
                             [](const THelpCall& c) { return c.Command == HELP_QUIT; });
    };
    EXPECT_EQ(quits(), 1);
    // Destroying again, as the fixture does, finds nothing and sends nothing.
    Application.DestroyForms();
    EXPECT_EQ(quits(), 1);
    EXPECT_EQ(Application.MainForm(), nullptr);
}

TEST_F(MainWindowTest, ExitClosesTheWindowFromEveryEntryPoint) {
    const struct {
        const char* name;
        std::function<void()> exit;
    } cases[] = {
        {"menu", [this] { Main().MnuFileExit.Click(); }},
        {"Alt+X", [this] { QTest::keyClick(WindowOf(Main()), Qt::Key_X, Qt::AltModifier); }},
        {"tool bar", [this] { Main().BtnFileExit.Click(); }},
        {"close box", [this] { WindowOf(Main())->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way out hides the window, so it is shown again before the next one is tried.
        ShowActive();
        ASSERT_TRUE(Main().Visible());
        c.exit();
        EXPECT_FALSE(Main().Visible());
        EXPECT_TRUE(script.Boxes.empty());
    }
}

TEST_F(MainWindowTest, ExitAsksToSaveChangesAndCancelKeepsTheWindow) {
    ShowActive();
    Main().Modified = true;
    script.Box(mrCancel);
    Main().MnuFileExit.Click();
    EXPECT_TRUE(Main().Visible());
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Save changes?");
    // Cancel left the changes marked, so the second exit asks again and needs an answer of its
    // own; No lets the window close.
    script.Box(mrNo);
    Main().BtnFileExit.Click();
    EXPECT_FALSE(Main().Visible());
}

} // namespace
} // namespace qiva::testing
