// SPDX-License-Identifier: GPL-3.0-or-later
// Help from the Help menu, the tool bar, F1 in the menus, the window and the group list
// dialog; and the about box.
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaAbou.h"
#include "dialogs/QivaEAdd.h"
#include "dialogs/QivaGLst.h"
#include "platform/base/HelpFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qiva::testing {

using namespace platform;

namespace {

class HelpAboutTest : public AppTest {
protected:
    // A failed ASSERT_TRUE returns from this helper alone, so the caller carries on with a window
    // that is not active.
    static void MakeActive(QWidget* window) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void ShowActive() {
        Main().Show();
        MakeActive(WindowOf(Main()));
    }

    // The number is the topic's context number, and the file name is bare, without a directory.
    // Index() passes 0 because the index needs no topic.
    static THelpCall Context(int context) { return {"QIVA.HLP", HELP_CONTEXT, context}; }
    static THelpCall Index() { return {"QIVA.HLP", HELP_INDEX, 0}; }
};

// The help tells what the list's pop-up menu shows: its items in their order, in one column,
// with the separator where it is drawn.
TEST_F(HelpAboutTest, HelpDescribesTheListPopupAsTheProgramDrawsIt) {
    const std::optional<THelpFile> file = ReadHelpFile(QIVA_HELP_SOURCE);
    // Stops the test before file is dereferenced; the path is printed to show which help source
    // could not be read.
    ASSERT_TRUE(file) << QIVA_HELP_SOURCE;
    const THelpTopic* topic = file->FindTopic(51);
    ASSERT_NE(topic, nullptr);
    std::string text;
    // The wanted text is the block after the heading, so the loop stops one short of the end.
    // Writing the bound as i + 1 < size also keeps an empty body from wrapping round, as size() -
    // 1 would.
    for (std::size_t i = 0; i + 1 < topic->Body.size(); ++i)
        if (topic->Body[i].Kind == THelpBlock::TKind::Heading &&
            file->PlainText(topic->Body[i].Texts[0]) == "The list's pop-up menu")
            text = file->PlainText(topic->Body[i + 1].Texts[0]);
    // An empty text means the heading was not found or nothing stands under it. Without this stop
    // the check for "column" below would pass on nothing.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("column"), std::string::npos) << text;
    // Each search starts where the last match ended, so the words must come in menu order. In
    // "Add, separator", Add is found at 0 and moves the start to 3; separator is then found at 5
    // and moves it to 14.
    std::size_t at = 0;
    for (QAction* action : PopupOf(Main().PopMnuListBox)->actions()) {
        // Qt marks an item's access key with '&' in the action text, which the help's prose does
        // not have.
        const std::string word =
            action->isSeparator() ? "separator" : action->text().remove('&').toStdString();
        const std::size_t found = text.find(word, at);
        EXPECT_NE(found, std::string::npos) << "\"" << word << "\" in its place in: " << text;
        // A missing word leaves the start where it was, so the items after it are still checked
        // and one gap does not fail them all.
        if (found != std::string::npos)
            at = found + word.size();
    }
}

TEST_F(HelpAboutTest, HelpCommandsOpenTheirTopics) {
    TMainWnd& m = Main();
    // Each row pairs a way of asking for help with the single request it must make. The last row
    // calls the menu handler with the list box as sender, which is no help menu item and must fall
    // back to the index.
    const struct {
        const char* name;
        std::function<void()> choose;
        THelpCall expected;
    } cases[] = {
        {"General information", [&] { m.MnuHelpGeneral.Click(); }, Context(20)},
        {"Main datafile", [&] { m.MnuHelpMainData.Click(); }, Context(30)},
        {"Group datafile", [&] { m.MnuHelpGroupData.Click(); }, Context(40)},
        {"Index", [&] { m.MnuHelpIndex.Click(); }, Index()},
        {"tool bar button", [&] { m.BtnHelpInfo.Click(); }, Index()},
        {"other sender", [&] { m.MnuHelpClick(&m.ListBox); }, Index()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        help.Calls.clear();
        c.choose();
        // Comparing whole lists also catches a second request, not just a wrong one.
        EXPECT_EQ(help.Calls, std::vector<THelpCall>{c.expected});
        EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    }
}

// The topic belongs to the menu and not to the item: the three search items in the table all
// expect 43.
TEST_F(HelpAboutTest, F1OnAHighlightedMenuItemOpensItsMenusTopic) {
    ShowActive();
    TMainWnd& m = Main();
    const struct {
        TMenuItem* item;
        int context;
    } cases[] = {
        {&m.MnuSearchFindGrp, 43}, {&m.MnuSearchFindFnm, 43}, {&m.MnuSearchFindAgain, 43},
        {&m.MnuFileOpen, 41},      {&m.MnuFileNew, 41},       {&m.MnuFileNewDos, 41},
        {&m.MnuEditDelete, 42},    {&m.MnuOptionsFont, 44},   {&m.MnuOptionsHints, 44},
        {&m.MnuHelpIndex, 45},     {&m.MnuHelpAbout, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->Caption());
        help.Calls.clear();
        QMenu* menu = MenuHolding(ActionOf(m, *c.item));
        ASSERT_NE(menu, nullptr);
        // popup() returns at once, where exec() would block, so the test can go on to highlight an
        // item and press F1.
        menu->popup(WindowOf(m)->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(ActionOf(m, *c.item));
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(help.Calls, std::vector<THelpCall>{Context(c.context)});
        // F1 must close the menu by itself. The hide() after it only matters when this check
        // fails, so that the next row does not start with a menu still open.
        EXPECT_FALSE(menu->isVisible());
        menu->hide();
    }
}

TEST_F(HelpAboutTest, F1ElsewhereInTheMainWindowOpensTheIndex) {
    ShowActive();
    for (QWidget* target :
         {WidgetOf(Main(), Main().ListBox), WidgetOf(Main(), Main().Header), WindowOf(Main())}) {
        help.Calls.clear();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(help.Calls, std::vector<THelpCall>{Index()});
    }
}

TEST_F(HelpAboutTest, F1InTheListPopupShowsNothing) {
    ShowActive();
    QMenu* menu = PopupOf(Main().PopMnuListBox);
    menu->popup(WindowOf(Main())->mapToGlobal(QPoint(40, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // An item is highlighted first, as in the menu bar test, so the silence is not due to an empty
    // selection.
    menu->setActiveAction(ActionOf(Main().PopMnuListBox, Main().PopAdd));
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_TRUE(help.Calls.empty());
    menu->hide();
}

TEST_F(HelpAboutTest, GroupListDialogHelpOpensTheGroupDatafileTopic) {
    // The cast to a reference throws if some other form opens, which fails the test at once. F1 in
    // the list and the click on BitBtn1 each ask for topic 40, hence the two equal entries
    // expected at the end.
    script.Modal([](TForm& form) {
        auto& dlg = dynamic_cast<TDlgGrpLst&>(form);
        MakeActive(WindowOf(dlg));
        QTest::keyClick(WidgetOf(dlg, dlg.GrpList), Qt::Key_F1);
        dlg.BitBtn1.Click();
        return int(mrCancel);
    });
    Main().MnuEditGrpList.Click();
    EXPECT_EQ(help.Calls, (std::vector<THelpCall>{Context(40), Context(40)}));
}

TEST_F(HelpAboutTest, F1InADialogWithoutATopicShowsNothing) {
    ShowActive();
    script.Modal([](TForm& form) {
        MakeActive(WindowOf(form));
        QTest::keyClick(WidgetOf(form, dynamic_cast<TDlgAdd&>(form).TxtFnm), Qt::Key_F1);
        return int(mrCancel);
    });
    Main().MnuEditAdd.Click();
    EXPECT_TRUE(help.Calls.empty());
}

// ---------------------------------------------------------------------------------------
// The about box

struct TAboutTexts {
    std::string description, progIdn, copyright, email, website;
    bool operator==(const TAboutTexts&) const = default;
};

// The captions are matched to the fields by position, so the order here must follow the
// declaration in TAboutTexts. All five are strings, and a swap would still compile.
TAboutTexts Read(const TAboutBox& box) {
    return {box.Description.Caption(), box.ProgIdn.Caption(), box.Copyright.Caption(),
            box.Email.Caption(), box.Website.Caption()};
}

TEST_F(HelpAboutTest, AboutBoxShowsTheProgramAndItsMaker) {
    TAboutTexts shown;
    bool okHasFocus = false;
    std::pair<int, int> clientSize;
    QPoint centre;
    script.Modal([&](TForm& form) {
        auto& box = dynamic_cast<TAboutBox&>(form);
        shown = Read(box);
        // focusWidget() names the child that has the focus within its window, so this check holds
        // even if the window system has not made the box active.
        okHasFocus = WindowOf(box)->focusWidget() == WidgetOf(box, box.OKButton);
        clientSize = {box.ClientWidth(), box.ClientHeight()};
        centre = WindowOf(box)->frameGeometry().center();
        return int(mrOk);
    });
    Main().MnuHelpAbout.Click();
    EXPECT_EQ(script.ModalForms, std::vector<std::string>{"About this program"});
    EXPECT_EQ(shown.description, "Scrivello");
    EXPECT_EQ(shown.progIdn, "QIVA v1.7 (16 bit)");
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(shown.copyright.rfind("Copyright", 0), 0u) << shown.copyright;
    EXPECT_NE(shown.copyright.find("Scrivello"), std::string::npos) << shown.copyright;
    EXPECT_NE(shown.email.find('@'), std::string::npos) << shown.email;
    EXPECT_EQ(shown.email.find(' '), std::string::npos) << shown.email;
    EXPECT_EQ(shown.website.rfind("http", 0), 0u) << shown.website;
    EXPECT_TRUE(okHasFocus);
    EXPECT_EQ(clientSize, std::make_pair(346, 260));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The window frame is known only once the box is up, so allow its width.
    EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 4) << centre.x();
    EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 4) << centre.y();
    // The form object outlives the dialog: closing hides it, and AboutBox can still be asked.
    EXPECT_FALSE(AboutBox->Visible());
}

TEST_F(HelpAboutTest, AboutBoxShowsTheSameTextsOnEveryOpening) {
    TAboutTexts first, second;
    // The first texts are read before the labels are spoiled. This handler closes the box through
    // its OK button and gives no result of its own; the second handler serves the second opening.
    script.Modal([&](TForm& form) {
        auto& box = dynamic_cast<TAboutBox&>(form);
        first = Read(box);
        // Whatever happened to the labels meanwhile, the next opening sets them afresh.
        for (TLabel* label :
             {&box.Description, &box.ProgIdn, &box.Copyright, &box.Email, &box.Website})
            label->SetCaption("stale");
        box.OKButton.Click();
        return int(mrNone);
    });
    script.Modal([&](TForm& form) {
        second = Read(dynamic_cast<TAboutBox&>(form));
        return int(mrCancel);
    });
    Main().MnuHelpAbout.Click();
    Main().MnuHelpAbout.Click();
    // Pins the first reading to a real value, so that two equally wrong readings cannot pass as
    // the same.
    EXPECT_EQ(first.description, "Scrivello");
    EXPECT_EQ(second, first);
}

TEST_F(HelpAboutTest, ClickingTheMailAndWebLinesChangesNothing) {
    script.Modal([&](TForm& form) {
        auto& box = dynamic_cast<TAboutBox&>(form);
        const TAboutTexts before = Read(box);
        // Both routes are tried, a mouse click on the label's widget and a direct call of its
        // handler. Neither may alter the texts, close the box or set a modal result.
        QTest::mouseClick(WidgetOf(box, box.Email), Qt::LeftButton);
        QTest::mouseClick(WidgetOf(box, box.Website), Qt::LeftButton);
        box.EmailClick(&box.Email);
        box.WebsiteClick(&box.Website);
        EXPECT_EQ(Read(box), before);
        EXPECT_TRUE(box.Visible());
        EXPECT_EQ(box.ModalResult(), mrNone);
        return int(mrOk);
    });
    Main().MnuHelpAbout.Click();
    EXPECT_TRUE(help.Calls.empty());
    EXPECT_TRUE(script.Boxes.empty());
    // The one form is the about box itself, so the clicks opened no further dialog.
    EXPECT_EQ(script.ModalForms.size(), 1u);
}

} // namespace
} // namespace qiva::testing
