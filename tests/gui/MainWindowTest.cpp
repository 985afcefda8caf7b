// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaEAdd.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>

namespace qiva::testing {

using namespace platform;

namespace {

class MainWindowTest : public AppTest {
protected:
    void ShowActive() {
        Main().Show();
        QApplication::setActiveWindow(Main().Widget());
        Main().Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main().Widget()));
    }
};

TEST_F(MainWindowTest, CreatesTheMainWindowFirstWithItsCaption) {
    ASSERT_NE(MainWnd, nullptr);
    EXPECT_EQ(Application.MainForm(), MainWnd);
    EXPECT_EQ(Main().Caption(), "Scrivello");
    EXPECT_EQ(Application.Forms().size(), 12u);
}

TEST_F(MainWindowTest, AddsAnEntryThroughTheScriptedUser) {
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgAdd&>(form);
        dlg.TxtFnm.SetText("readme");
        dlg.TxtDsc.SetText("Read me first");
        return int(mrOk);
    });
    Main().MnuEditAdd.Click();
    ASSERT_EQ(Main().ListBox.Count(), 1);
    EXPECT_EQ(Main().ListBox.Items(0), "README            Read me first");
    EXPECT_EQ(Main().ListBox.ItemIndex(), 0);
    EXPECT_TRUE(Main().Modified);
}

// ---------------------------------------------------------------------------------------
// Menus, tool bar and popups as the form gives them

TEST_F(MainWindowTest, MainMenuItemsHaveTheirCaptionsShortcutsAndHelpContexts) {
    const struct {
        TMenuItem TMainWnd::*item;
        int depth;
        const char* caption;
        const char* shortcut;
        QKeySequence key;
        int ownContext;
        int helpContext;
    } rows[] = {
        {&TMainWnd::MnuFile, 0, "&File", "", {}, 41, 41},
        {&TMainWnd::MnuFileNew, 1, "&New", "", {}, 41, 41},
        {&TMainWnd::MnuFileNewDos, 2, "&Dos name catalog", "", {}, 0, 41},
        {&TMainWnd::MnuFileNewLng, 2, "&Long name catalog", "", {}, 0, 41},
        {&TMainWnd::MnuFileOpen, 1, "&Open...", "F3", QKeySequence(Qt::Key_F3), 41, 41},
        {&TMainWnd::MnuFileSave, 1, "&Save", "F2", QKeySequence(Qt::Key_F2), 41, 41},
        {&TMainWnd::MnuFileSaveAs, 1, "Save &as...", "", {}, 41, 41},
        {&TMainWnd::MnuFileSep1, 1, "-", "", {}, 41, 41},
        {&TMainWnd::MnuFileExit, 1, "E&xit", "Alt+X", QKeySequence(Qt::ALT | Qt::Key_X), 41, 41},
        {&TMainWnd::MnuEdit, 0, "&Edit", "", {}, 42, 42},
        {&TMainWnd::MnuEditAdd, 1, "&Add", "Ins", QKeySequence(Qt::Key_Insert), 42, 42},
        {&TMainWnd::MnuEditChange, 1, "&Change", "Enter", QKeySequence(Qt::Key_Enter), 42, 42},
        {&TMainWnd::MnuEditDelete, 1, "&Delete", "Del", QKeySequence(Qt::Key_Delete), 42, 42},
        {&TMainWnd::MnuEditSep1, 1, "-", "", {}, 42, 42},
        {&TMainWnd::MnuEditGrpList, 1, "&Group list", "F4", QKeySequence(Qt::Key_F4), 42, 42},
        {&TMainWnd::MnuSearch, 0, "&Search", "", {}, 43, 43},
        {&TMainWnd::MnuSearchFindFnm, 1, "&Find name...", "Ctrl+F",
         QKeySequence(Qt::CTRL | Qt::Key_F), 43, 43},
        {&TMainWnd::MnuSearchFindGrp, 1, "Find &group...", "Ctrl+G",
         QKeySequence(Qt::CTRL | Qt::Key_G), 0, 43},
        {&TMainWnd::MnuSearchFindTxt, 1, "Find &text...", "Ctrl+T",
         QKeySequence(Qt::CTRL | Qt::Key_T), 0, 43},
        {&TMainWnd::MnuSearchSep1, 1, "-", "", {}, 0, 43},
        {&TMainWnd::MnuSearchFindAgain, 1, "Find &again", "Ctrl+A",
         QKeySequence(Qt::CTRL | Qt::Key_A), 43, 43},
        {&TMainWnd::MnuOptions, 0, "&Options", "", {}, 44, 44},
        {&TMainWnd::MnuOptionsGrpOrder, 1, "Group &order", "Ctrl+O",
         QKeySequence(Qt::CTRL | Qt::Key_O), 0, 44},
        {&TMainWnd::MnuOptionsSep1, 1, "-", "", {}, 0, 44},
        {&TMainWnd::MnuOptionsToolbar, 1, "&Tool bar", "", {}, 44, 44},
        {&TMainWnd::MnuOptionsHeader, 1, "&Header", "", {}, 0, 44},
        {&TMainWnd::MnuOptionsStatusBar, 1, "&Status bar", "", {}, 0, 44},
        {&TMainWnd::MnuOptionsHints, 1, "H&ints", "", {}, 44, 44},
        {&TMainWnd::MnuOptionsSavePos, 1, "Save &position", "", {}, 0, 44},
        {&TMainWnd::MnuOptionsFont, 1, "&Font...", "", {}, 0, 44},
        {&TMainWnd::MnuHelp, 0, "&Help", "", {}, 45, 45},
        {&TMainWnd::MnuHelpIndex, 1, "&Index", "F1", QKeySequence(Qt::Key_F1), 0, 45},
        {&TMainWnd::MnuHelpGeneral, 1, "G&eneral information", "", {}, 0, 45},
        {&TMainWnd::MnuHelpMainData, 1, "&Main datafile", "", {}, 0, 45},
        {&TMainWnd::MnuHelpGroupData, 1, "&Group datafile", "", {}, 0, 45},
        {&TMainWnd::MnuHelpSep1, 1, "-", "", {}, 0, 45},
        {&TMainWnd::MnuHelpAbout, 1, "&About...", "", {}, 45, 45},
    };

    // The menu tree, in the order a reader sees it, with each item's depth.
    std::vector<std::pair<const TMenuItem*, int>> tree;
    std::function<void(const TMenuItem&, int)> walk = [&](const TMenuItem& item, int depth) {
        tree.emplace_back(&item, depth);
        for (const TMenuItem* child : item.Items())
            walk(*child, depth + 1);
    };
    for (const TMenuItem* top : Main().MainMenu.Items())
        walk(*top, 0);
    ASSERT_EQ(tree.size(), std::size(rows));

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const TMenuItem& item = Main().*r.item;
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(tree[i].first, &item);
        EXPECT_EQ(tree[i].second, r.depth);
        EXPECT_EQ(item.Caption(), r.caption);
        EXPECT_EQ(item.Action()->text(),
                  item.IsSeparator() ? QString() : QString::fromLatin1(r.caption));
        EXPECT_EQ(item.IsSeparator(), std::string(r.caption) == "-");
        EXPECT_EQ(item.ShortCut(), r.shortcut);
        EXPECT_EQ(item.Action()->shortcut(), r.key);
        EXPECT_EQ(item.HelpContext(), r.ownContext);
        EXPECT_EQ(item.EffectiveHelpContext(), r.helpContext);
    }
    // The main Enter key means Change as well as the keypad's.
    EXPECT_TRUE(Main().MnuEditChange.Action()->shortcuts().contains(QKeySequence(Qt::Key_Return)));
}

TEST_F(MainWindowTest, ShortcutKeysInTheListRunTheirMenuItems) {
    TMainWnd& m = Main();
    const struct {
        TMenuItem* item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {&m.MnuFileOpen, Qt::Key_F3, Qt::NoModifier},
        {&m.MnuFileSave, Qt::Key_F2, Qt::NoModifier},
        {&m.MnuFileExit, Qt::Key_X, Qt::AltModifier},
        {&m.MnuEditAdd, Qt::Key_Insert, Qt::NoModifier},
        {&m.MnuEditChange, Qt::Key_Return, Qt::NoModifier},
        {&m.MnuEditChange, Qt::Key_Enter, Qt::KeypadModifier},
        {&m.MnuEditDelete, Qt::Key_Delete, Qt::NoModifier},
        {&m.MnuEditGrpList, Qt::Key_F4, Qt::NoModifier},
        {&m.MnuSearchFindFnm, Qt::Key_F, Qt::ControlModifier},
        {&m.MnuSearchFindGrp, Qt::Key_G, Qt::ControlModifier},
        {&m.MnuSearchFindTxt, Qt::Key_T, Qt::ControlModifier},
        {&m.MnuSearchFindAgain, Qt::Key_A, Qt::ControlModifier},
        {&m.MnuOptionsGrpOrder, Qt::Key_O, Qt::ControlModifier},
        {&m.MnuHelpIndex, Qt::Key_F1, Qt::NoModifier},
    };
    // Only which item a key reaches counts here, not what its command does.
    std::map<const TMenuItem*, int> runs;
    for (const auto& r : rows)
        r.item->OnClick = [&runs, item = r.item](TComponent*) { ++runs[item]; };
    m.ListBox.Add(MakeLine("ALPHA", "", "first"));
    m.ListBox.SetItemIndex(0);
    ShowActive();
    m.ListBox.SetFocus();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item->Caption());
        runs.clear();
        QTest::keyClick(m.ListBox.Widget(), r.key, r.modifiers);
        EXPECT_EQ(runs, (std::map<const TMenuItem*, int>{{r.item, 1}}));
    }
}

TEST_F(MainWindowTest, ToolBarButtonsStandAtTheirPlacesWithTheirHints) {
    const struct {
        TSpeedButton TMainWnd::*button;
        int left;
        const char* hint;
        bool toggle;
    } rows[] = {
        {&TMainWnd::BtnFileExit, 5, "Exit", false},
        {&TMainWnd::BtnFileSave, 25, "Save", false},
        {&TMainWnd::BtnEditAdd, 50, "Add", false},
        {&TMainWnd::BtnEditChange, 70, "Change", false},
        {&TMainWnd::BtnEditDelete, 90, "Delete", false},
        {&TMainWnd::BtnOptionsGrpOrder, 115, "Toggle group order display", true},
        {&TMainWnd::BtnEditGrpList, 135, "Edit group list", false},
        {&TMainWnd::BtnSearchFindFnm, 160, "Find name", false},
        {&TMainWnd::BtnSearchFindTxt, 180, "Find text", false},
        {&TMainWnd::BtnSearchFindGrp, 200, "Find group", false},
        {&TMainWnd::BtnSearchFindAgain, 220, "Find again", false},
        {&TMainWnd::BtnOptionsHints, 245, "Hints", true},
        {&TMainWnd::BtnOptionsFont, 265, "Font", false},
        {&TMainWnd::BtnHelpInfo, 290, "Help", false},
    };
    EXPECT_EQ(Main().Toolbar.Height(), 24);
    EXPECT_EQ(Main().Toolbar.Widget()->findChildren<QToolButton*>().size(), qsizetype(14));
    for (const auto& r : rows) {
        const TSpeedButton& b = Main().*r.button;
        SCOPED_TRACE(r.hint);
        EXPECT_EQ(b.Widget()->parentWidget(), Main().Toolbar.Widget());
        EXPECT_EQ(b.Left(), r.left);
        EXPECT_EQ(b.Top(), 2);
        EXPECT_EQ(b.Width(), 20);
        EXPECT_EQ(b.Height(), 20);
        EXPECT_EQ(b.Hint(), r.hint);
        EXPECT_EQ(b.Widget()->toolTip(), QString::fromLatin1(r.hint));
        EXPECT_EQ(static_cast<QToolButton*>(b.Widget())->isCheckable(), r.toggle);
    }
}

TEST_F(MainWindowTest, PopupMenusHoldTheirItems) {
    const struct {
        TMenuItem TMainWnd::*item;
        const char* caption;
        const char* shortcut;
    } listRows[] = {
        {&TMainWnd::PopAdd, "Add", "Ins"},
        {&TMainWnd::PopChange, "Change", "Enter"},
        {&TMainWnd::PopDelete, "Delete", "Del"},
        {&TMainWnd::PopGrpList, "Group list", "F4"},
        {&TMainWnd::PopGrpOrder, "Group order", "Ctrl+O"},
        {&TMainWnd::PopFindFnm, "Find name", "Ctrl+F"},
        {&TMainWnd::PopFindGrp, "Find group", "Ctrl+G"},
        {&TMainWnd::PopFindTxt, "Find text", "Ctrl+T"},
        {&TMainWnd::PopFindAgain, "Find again", "Ctrl+A"},
    };
    const auto& items = Main().PopMnuListBox.Items();
    ASSERT_EQ(items.size(), std::size(listRows));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(listRows[i].caption);
        EXPECT_EQ(items[i], &(Main().*listRows[i].item));
        EXPECT_EQ(items[i]->Caption(), listRows[i].caption);
        EXPECT_EQ(items[i]->ShortCut(), listRows[i].shortcut);
        EXPECT_EQ(items[i]->EffectiveHelpContext(), 0);
    }
    // "Group order" begins the second column; a separator stands in for it.
    const QList<QAction*> actions = Main().PopMnuListBox.Menu()->actions();
    ASSERT_EQ(actions.size(), qsizetype(10));
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5], Main().PopGrpOrder.Action());
    EXPECT_EQ(Main().ListBox.PopupMenu(), &Main().PopMnuListBox);

    const auto& header = Main().PopMnuHeader.Items();
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(header[0], &Main().PopHdrGrpOrder);
    EXPECT_EQ(header[0]->Caption(), "Group order");
    EXPECT_EQ(header[1], &Main().PopHdrFnmOrder);
    EXPECT_EQ(header[1]->Caption(), "Filename order");
    EXPECT_EQ(Main().Header.PopupMenu(), &Main().PopMnuHeader);
}

// ---------------------------------------------------------------------------------------
// Life of the window

TEST_F(MainWindowTest, CreationDerivesTheProgramNamesFromTheProgramFile) {
    const QFileInfo real(QCoreApplication::applicationFilePath());
    const QFileInfo exe(QString::fromStdString(Application.ExeName()));
    EXPECT_EQ(exe.absoluteFilePath(), real.absoluteFilePath());
    const std::string expectedName = exe.baseName().toUpper().left(8).toStdString();
    EXPECT_EQ(ProgName(), expectedName);
    EXPECT_EQ(ProgName(), "MAIN_WIN");
    // The program's rule: the whole path, however long, with the extension replaced. The
    // fixture has it applied in the test's own folder.
    EXPECT_EQ(IniFileName(), Path(exe.completeBaseName().toStdString() + ".INI"));
    SetSettingsPlace(nullptr);
    const std::string expectedIni =
        (exe.absolutePath() + "/" + exe.completeBaseName() + ".INI").toStdString();
    EXPECT_EQ(SettingsFileFor(exe.absoluteFilePath().toStdString()), expectedIni);
}

TEST_F(MainWindowTest, CreationStartsFromTheDefaultSettings) {
    EXPECT_EQ(Main().Settings, DefaultSettings);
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
    EXPECT_TRUE(Application.Forms().empty());
}

TEST_F(MainWindowTest, ExitClosesTheWindowFromEveryEntryPoint) {
    const struct {
        const char* name;
        std::function<void()> exit;
    } cases[] = {
        {"menu", [this] { Main().MnuFileExit.Click(); }},
        {"Alt+X", [this] { QTest::keyClick(Main().Widget(), Qt::Key_X, Qt::AltModifier); }},
        {"tool bar", [this] { Main().BtnFileExit.Click(); }},
        {"close box", [this] { Main().Widget()->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    script.Box(mrNo);
    Main().BtnFileExit.Click();
    EXPECT_FALSE(Main().Visible());
}

} // namespace
} // namespace qiva::testing
