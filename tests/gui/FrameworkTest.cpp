// SPDX-License-Identifier: GPL-3.0-or-later
// The window framework on real widgets: the scripted user, message boxes, the one dispatch
// point, menu items, form creation, modal results and the code page at the edit.
#include "platform/base/FileErrors.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/FontChooser.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/QtBridge.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/Script.h"
#include "tests/support/Widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

using testkit::ActionOf;
using testkit::TScript;
using testkit::WidgetOf;
using testkit::WindowOf;

// The tests drive forms through the real Qt widgets behind them. A TScript standing in for the
// user holds queued steps, and ShowModal, MessageDlg and the common dialogs ask it for an answer,
// so a step has to be queued before the call that opens the dialog. Results are then read from the
// platform control, from the Qt widget or action behind it, and from the script's record of boxes
// and failures. The Application object is shared between tests: the fixture sets its title and
// initializes it first, and destroys its forms afterwards. The creation logs and probe form
// statics are shared as well, and FormCreationTest resets them.
const char* const AppTitle = "Framework Title";

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test because the error boxes raised by the dispatch point carry this
        // title as their caption, and several tests compare against it.
        Application.Title = AppTitle;
        // Static because Qt's application object keeps a reference to argc for as long as it
        // lives; a local would be gone once SetUp returns. SetUp runs for each test, so Initialize
        // has to bear being called again in the same process.
        static int argc = 0;
        Application.Initialize(argc, nullptr);
    }
    // Forms made with CreateForm belong to the application and would otherwise live on into the
    // next test. Forms declared as locals in a test body are already gone by now.
    void TearDown() override { Application.DestroyForms(); }

    // A fixture member, so it exists before SetUp initializes the application and is still there
    // while TearDown destroys the forms.
    testkit::THelpRecorder help;

    // Makes a shown window the active one, so its shortcuts answer keys.
    static void Activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        // Activation is asynchronous, so this runs the event loop until the window is active; a
        // key sent earlier could find its shortcut dead. ASSERT_TRUE leaves only this helper: on
        // failure the calling test still carries on, with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

// The smallest dialog that can be confirmed or cancelled. Neither button has a handler of its own,
// so the modal result comes from the button kind alone. The edit doubles as the field for the code
// page tests.
class TTestDlg : public TForm {
public:
    TTestDlg() : TForm(TFormStyle::fsDialog) {
        NameComponents(
            {{this, "TestDlg"}, {&Edit, "Edit"}, {&OkBtn, "OkBtn"}, {&CancelBtn, "CancelBtn"}});
        // The script knows a form by this caption: it is what ModalForms records and what a
        // failure message mentions, so the tests that look for "Test dialog" depend on it.
        SetCaption("Test dialog");
        Edit.SetBounds(8, 8, 200, 24);
        OkBtn.SetBounds(8, 40, 80, 26);
        CancelBtn.SetBounds(96, 40, 80, 26);
    }
    TEdit Edit{this};
    TButton OkBtn{this, TButtonKind::bkOK};
    TButton CancelBtn{this, TButtonKind::bkCancel};
};

// Offers three different senders of OnClick: menu items, a button and a speed button. Only Run has
// a handler from the start; the tests hang their own on the others.
class TMenuForm : public TForm {
public:
    TMenuForm() : TForm(TFormStyle::fsMainWindow) {
        NameComponents({{this, "MenuForm"},
                        {&MainMenu, "MainMenu"},
                        {&MnuFile, "MnuFile"},
                        {&MnuFileRun, "MnuFileRun"},
                        {&MnuFileMark, "MnuFileMark"},
                        {&Btn, "Btn"},
                        {&SpeedBtn, "SpeedBtn"}});
        MainMenu.Add(MnuFile);
        MnuFile.Add(MnuFileRun);
        MnuFile.Add(MnuFileMark);
        SetMenu(&MainMenu);
        SetBounds(0, 0, 300, 200);
        // Capturing this is sound because the item is a member and goes with the form.
        MnuFileRun.OnClick = [this](TComponent*) { ++runs; };
    }
    TMainMenu MainMenu;
    TMenuItem MnuFile{"&File"};
    // The shortcuts here and on the next item are the keys the tests press, Ctrl+R and Ctrl+M; a
    // change here must be made there too.
    TMenuItem MnuFileRun{"&Run", "Ctrl+R"};
    TMenuItem MnuFileMark{"&Mark", "Ctrl+M"};
    TButton Btn{this, TButtonKind::bkCustom, "Go"};
    TSpeedButton SpeedBtn{this};
    // Runs of MnuFileRun since the form was made. Nothing resets it, so tests compare with an
    // earlier value or count from zero.
    int runs = 0;
};

// ---------------------------------------------------------------------------------------
// The scripted user

TEST_F(FrameworkTest, ScriptStepReceivesTheShownFormAndSetsItsControls) {
    TScript script;
    TTestDlg dlg;
    bool shownDuringStep = false;
    // The step runs inside ShowModal, after the form is shown and before it closes, and its return
    // value becomes the modal result. Capturing locals by reference works because ShowModal
    // returns before they go out of scope.
    script.Modal([&](TForm& form) {
        // The cast to a reference throws std::bad_cast if some other form is showing, so a step
        // cannot quietly set controls on the wrong dialog.
        auto& d = dynamic_cast<TTestDlg&>(form);
        shownDuringStep = d.Visible();
        d.Edit.SetText("typed");
        return int(mrOk);
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_TRUE(shownDuringStep);
    EXPECT_FALSE(dlg.Visible());
    EXPECT_EQ(dlg.Edit.Text(), "typed");
    EXPECT_EQ(script.ModalForms, std::vector<std::string>{"Test dialog"});
    // Done means no queued step is left over: a dialog that never opened would leave its step
    // behind and fail here.
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(script.Failures.empty());
}

// An unanswered dialog must not hang the run. Each block has its own script, so failures are
// counted from zero, while the one dialog is shown again and again.
TEST_F(FrameworkTest, MissingOrWrongStepIsAFailureAnsweredCancel) {
    TTestDlg dlg;
    {
        TScript script;
        EXPECT_EQ(dlg.ShowModal(), mrCancel);
        // A box is recorded even when no step answers it. The form before it adds a failure but no
        // box, hence two failures and one box.
        EXPECT_EQ(MessageDlg("x", TMsgDlgType::mtWarning, mbYesNoCancel), mrCancel);
        EXPECT_EQ(script.Failures.size(), 2u);
        EXPECT_EQ(script.Boxes.size(), 1u);
    }
    {
        // The step of the wrong kind stays for whoever asks for it.
        TScript script;
        script.Box(mrYes);
        // The queue holds only a box step. ShowModal wants a modal one, so it notes one failure,
        // returns mrCancel and leaves the step in place; the MessageDlg below then takes it and
        // gets mrYes.
        EXPECT_EQ(dlg.ShowModal(), mrCancel);
        ASSERT_EQ(script.Failures.size(), 1u);
        EXPECT_NE(script.Failures[0].find("Test dialog"), std::string::npos);
        EXPECT_FALSE(script.Done());
        EXPECT_EQ(MessageDlg("x", TMsgDlgType::mtWarning, mbYesNoCancel), mrYes);
        EXPECT_TRUE(script.Done());
    }
    {
        TScript script;
        // A modal step does not answer the font or file dialogs. Both fail with false and add a
        // failure each, and the step is still there for ShowModal at the end.
        script.Modal(mrOk);
        TFontDialog font;
        EXPECT_FALSE(font.Execute());
        TOpenDialog open;
        EXPECT_FALSE(open.Execute());
        EXPECT_EQ(script.Failures.size(), 2u);
        EXPECT_EQ(dlg.ShowModal(), mrOk);
    }
}

TEST_F(FrameworkTest, EveryBoxIsRecordedWithItsKindTextAndButtons) {
    TScript script;
    // Steps are used up in the order queued: the first box gets mrNo, the second is answered by
    // the function. It sees Buttons equal to mbOK, so the test of that bit gives mrOk.
    script.Box(mrNo).Box(
        [](const TMessageBox& box) { return box.Buttons & mbOK ? int(mrOk) : int(mrCancel); });
    EXPECT_EQ(MessageDlg("first\rline", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("second", TMsgDlgType::mtError, mbOK), mrOk);
    ASSERT_EQ(script.Boxes.size(), 2u);
    // The record keeps the text as passed, carriage return included. Turning \r into a line break
    // is what FromMessage does, as the file error test shows.
    EXPECT_EQ(script.Boxes[0].Text, "first\rline");
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(script.Boxes[0].Buttons, int(mbYesNoCancel));
    EXPECT_EQ(script.Boxes[0].HelpCtx, 0);
    EXPECT_EQ(script.Boxes[1].Text, "second");
    EXPECT_EQ(script.Boxes[1].Buttons, int(mbOK));
    EXPECT_TRUE(script.Failures.empty());
}

// ---------------------------------------------------------------------------------------
// Message boxes

TEST_F(FrameworkTest, EachKindOfBoxHasItsPlatformCaption) {
    // The caption follows from the type alone; the button sets vary to show that they are recorded
    // unchanged alongside it.
    const struct {
        TMsgDlgType type;
        const char* caption;
        int buttons;
    } cases[] = {
        {TMsgDlgType::mtWarning, "Warning", mbOK},
        {TMsgDlgType::mtError, "Error", mbOK},
        {TMsgDlgType::mtInformation, "Information", mbOKCancel},
        {TMsgDlgType::mtConfirmation, "Confirm", mbYesNoCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TScript script;
        // The answer only lets MessageDlg return. Its result is not looked at, so mrOk serves even
        // for the row that offers Yes, No and Cancel.
        script.Box(mrOk);
        MessageDlg("PROG: text", c.type, c.buttons);
        ASSERT_EQ(script.Boxes.size(), 1u);
        EXPECT_EQ(script.Boxes[0].Caption, c.caption);
        EXPECT_EQ(script.Boxes[0].Type, c.type);
        EXPECT_EQ(script.Boxes[0].Buttons, c.buttons);
        EXPECT_EQ(script.Boxes[0].Text, "PROG: text");
    }
}

// ---------------------------------------------------------------------------------------
// The one dispatch point

TEST_F(FrameworkTest, ErrorLeavingAHandlerIsShownAndTheProgramGoesOn) {
    TMenuForm form;
    // An ordinary exception thrown from a handler. If Click let it through, it would leave the
    // test body and the checks below would not run.
    const auto fail = [](TComponent*) { throw std::runtime_error("Cannot open file x.qvc"); };
    const struct {
        const char* name;
        // Arming and firing are separate so that each row can name its own control while the loop
        // treats them alike. Both work on the one form, by reference.
        std::function<void()> arm;
        std::function<void()> fire;
    } cases[] = {
        {"menu item", [&] { form.MnuFileMark.OnClick = fail; }, [&] { form.MnuFileMark.Click(); }},
        {"button", [&] { form.Btn.OnClick = fail; }, [&] { form.Btn.Click(); }},
        {"speed button", [&] { form.SpeedBtn.OnClick = fail; }, [&] { form.SpeedBtn.Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScript script;
        script.Box(mrOk);
        c.arm();
        c.fire();
        ASSERT_EQ(script.Boxes.size(), 1u);
        // An error from a handler is captioned with the application's title, unlike a plain
        // MessageDlg of type mtError, which is captioned "Error".
        EXPECT_EQ(script.Boxes[0].Caption, AppTitle);
        EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(script.Boxes[0].Text, "Cannot open file x.qvc");
        EXPECT_EQ(script.Boxes[0].Buttons, int(mbOK));
        EXPECT_TRUE(script.Failures.empty());
        // The count carries over from row to row, 0 to 1, 1 to 2, 2 to 3, so it is compared with
        // its value just before the click. The rise shows that handlers still run after an error
        // was reported.
        const int before = form.runs;
        form.MnuFileRun.Click();
        EXPECT_EQ(form.runs, before + 1);
    }
}

TEST_F(FrameworkTest, AFileErrorShowsItsPathInTheFileSystemsOwnBytes) {
    // A path is UTF-8 here; read as the catalogs' code page it would show as "josÃ©".
    const std::string path = "/home/jos\xc3\xa9/cat.qvc";
    TScript script;
    script.Box(mrOk);
    Application.Dispatch([&] { throw EFOpenError(path); });
    ASSERT_EQ(script.Boxes.size(), 1u);
    // Kind travels with the box to say how its bytes are to be read, since the text alone cannot
    // tell UTF-8 from code page bytes.
    EXPECT_EQ(script.Boxes[0].Kind, TBoxText::btPath);
    // Passing true picks the UTF-8 reading, so the two bytes C3 A9 become one é. The call below
    // leaves the argument out and gets the code page reading.
    EXPECT_EQ(FromMessage(script.Boxes[0].Text, true),
              QString::fromUtf8("Cannot open file /home/jos\u00e9/cat.qvc"));
    // A catalog line in a box stays in the code page: 0xE9 is é there.
    EXPECT_EQ(FromMessage("caf\xe9\rline"), QString::fromUtf8("caf\u00e9\nline"));
}

TEST_F(FrameworkTest, DispatchReportsFailureAndReturnsFalse) {
    TScript script;
    // One step for two calls: the handler that throws uses it, and the one that succeeds must open
    // no box. The final count of 1 confirms both.
    script.Box(mrOk);
    EXPECT_FALSE(Application.Dispatch([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(Application.Dispatch([] {}));
    EXPECT_EQ(script.Boxes.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Menu items

TEST_F(FrameworkTest, DisabledItemRunsNeitherByClickNorByShortcut) {
    TScript script;
    TMenuForm form;
    Activate(WindowOf(form));
    // Enabled, both ways run it: the disabled case below is not a dead shortcut.
    form.MnuFileRun.Click();
    QTest::keyClick(WindowOf(form), Qt::Key_R, Qt::ControlModifier);
    // One run from the click and one from Ctrl+R.
    EXPECT_EQ(form.runs, 2);

    form.MnuFileRun.SetEnabled(false);
    EXPECT_FALSE(form.MnuFileRun.Enabled());
    form.MnuFileRun.Click();
    QTest::keyClick(WindowOf(form), Qt::Key_R, Qt::ControlModifier);
    // Still 2: Click itself has to check the enabled state, since it is called directly and not
    // through a Qt widget that would block it.
    EXPECT_EQ(form.runs, 2);

    form.MnuFileRun.SetEnabled(true);
    // The shortcut has to come back along with the enabled state; the count goes from 2 to 3.
    QTest::keyClick(WindowOf(form), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(form.runs, 3);
}

// A checkable QAction toggles itself when triggered. Here the mark may change only if the handler
// changes it, whichever way the item is chosen, so that toggle must not show in the result.
TEST_F(FrameworkTest, TriggeringAnItemLeavesTheCheckMarkToItsHandler) {
    TScript script;
    TMenuForm form;
    Activate(WindowOf(form));
    const struct {
        const char* name;
        bool initial;
        bool handlerFlips;
        std::function<void()> choose;
    } cases[] = {
        {"click, unchecked", false, false, [&] { form.MnuFileMark.Click(); }},
        {"click, checked", true, false, [&] { form.MnuFileMark.Click(); }},
        {"action, unchecked", false, false, [&] { ActionOf(form, form.MnuFileMark)->trigger(); }},
        {"shortcut, checked", true, false,
         [&] { QTest::keyClick(WindowOf(form), Qt::Key_M, Qt::ControlModifier); }},
        {"click, handler flips", false, true, [&] { form.MnuFileMark.Click(); }},
        {"shortcut, handler flips", true, true,
         [&] { QTest::keyClick(WindowOf(form), Qt::Key_M, Qt::ControlModifier); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // Set afresh for each row, because the row before leaves its own mark on the shared item.
        form.MnuFileMark.SetChecked(c.initial);
        // flips is copied out of the row, while runs belongs to this round of the loop. The
        // handler must therefore be replaced before the item is chosen in the next round, as it is
        // here.
        form.MnuFileMark.OnClick = [&, flips = c.handlerFlips](TComponent*) {
            ++runs;
            if (flips)
                form.MnuFileMark.SetChecked(!form.MnuFileMark.Checked());
        };
        c.choose();
        // For "shortcut, handler flips" the mark starts true and one flip gives false. If the
        // trigger toggled it as well, it would flip twice and end true again.
        const bool expected = c.handlerFlips ? !c.initial : c.initial;
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(form.MnuFileMark.Checked(), expected);
        // The item and its Qt action each report a mark; both are checked so that they cannot
        // drift apart.
        EXPECT_EQ(ActionOf(form, form.MnuFileMark)->isChecked(), expected);
    }
}

// ---------------------------------------------------------------------------------------
// Form creation

struct TCreateNote {
    // What a form saw at the moment its FormCreate ran: its number, whether its own reference
    // already pointed to it, and whether form 0 could be reached. For form 0 the last two come
    // down to the same question.
    int form;
    bool referenceSet;
    bool firstReachable;
};
// Global because the forms write to them from inside their own handlers. They grow across tests
// unless FormCreationTest clears them in SetUp.
std::vector<TCreateNote> CreateLog;
std::vector<int> DestroyLog;

// The number makes each form a type of its own, with its own Global and Throws, so one can be made
// to fail while the others succeed. Number 0 is built as a main window and the rest as dialogs.
template <int N> class TProbeForm : public TForm {
public:
    static inline TProbeForm* Global = nullptr;
    static inline bool Throws = false;
    TProbeForm() : TForm(N == 0 ? TFormStyle::fsMainWindow : TFormStyle::fsDialog) {}
    void FormCreate() override {
        // Noted before the throw, so a form whose handler fails still leaves an entry and the
        // order of creation can be read from the log.
        CreateLog.push_back({N, Global == this, TProbeForm<0>::Global != nullptr});
        if (Throws)
            throw std::runtime_error("Cannot create form " + std::to_string(N));
    }
    void FormDestroy() override { DestroyLog.push_back(N); }
};

class FormCreationTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        CreateLog.clear();
        DestroyLog.clear();
    }
    void TearDown() override {
        // The base goes first, since it destroys the forms these pointers refer to. Left set, a
        // stale pointer to form 0 would make firstReachable true in a later test whatever
        // CreateForm did.
        FrameworkTest::TearDown();
        TProbeForm<0>::Global = nullptr;
        TProbeForm<1>::Global = nullptr;
        TProbeForm<2>::Global = nullptr;
        // Otherwise form 1 would throw in whichever creation test runs next.
        TProbeForm<1>::Throws = false;
    }
};

TEST_F(FormCreationTest, ReferenceIsSetBeforeTheCreationHandlerRuns) {
    TScript script;
    // CreateForm takes the pointer by reference: its type says which form to build, and it has to
    // be filled in before FormCreate runs, because handlers reach other forms through such
    // globals.
    Application.CreateForm(TProbeForm<0>::Global);
    Application.CreateForm(TProbeForm<1>::Global);
    Application.CreateForm(TProbeForm<2>::Global);
    ASSERT_EQ(CreateLog.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TCreateNote& note = CreateLog[std::size_t(i)];
        EXPECT_EQ(note.form, i);
        EXPECT_TRUE(note.referenceSet);
        EXPECT_TRUE(note.firstReachable);
    }
    // The first form created is the application's main form.
    EXPECT_EQ(Application.MainForm(), TProbeForm<0>::Global);
    EXPECT_TRUE(script.Boxes.empty());

    Application.DestroyForms();
    // Forms are destroyed in the order they were created, not in reverse.
    EXPECT_EQ(DestroyLog, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Application.MainForm(), nullptr);
    // A second round finds nothing left to destroy.
    Application.DestroyForms();
    EXPECT_EQ(DestroyLog.size(), 3u);
}

TEST_F(FormCreationTest, ErrorInOneCreationHandlerIsReportedAndTheNextFormIsCreated) {
    TScript script;
    script.Box(mrOk);
    TProbeForm<1>::Throws = true;
    Application.CreateForm(TProbeForm<0>::Global);
    Application.CreateForm(TProbeForm<1>::Global);
    Application.CreateForm(TProbeForm<2>::Global);
    // Three notes, not two: form 1 writes its note and then throws, and form 2 is still created
    // after it.
    ASSERT_EQ(CreateLog.size(), 3u);
    EXPECT_EQ(CreateLog[2].form, 2);
    // The reference stays set although the handler threw, so code that reaches form 1 through it
    // finds an object rather than null.
    EXPECT_NE(TProbeForm<1>::Global, nullptr);
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Caption, AppTitle);
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(script.Boxes[0].Text, "Cannot create form 1");
    EXPECT_TRUE(script.Failures.empty());
    // The form whose handler failed is the application's all the same.
    Application.DestroyForms();
    EXPECT_EQ(DestroyLog, (std::vector<int>{0, 1, 2}));
}

// ---------------------------------------------------------------------------------------
// Modal results

TEST_F(FrameworkTest, OnlyOkConfirmsAndEveryOtherWayOutCancels) {
    TTestDlg dlg;
    const struct {
        const char* name;
        // Acts on the shown dialog. Returning mrNone means that the step gives no answer itself
        // and the result is whatever the act brought about; any other value is the answer. In the
        // last row neither happens, and that counts as Cancel.
        std::function<int(TTestDlg&)> act;
        int expected;
    } cases[] = {
        {"step answers OK", [](TTestDlg&) { return int(mrOk); }, mrOk},
        {"step answers Cancel", [](TTestDlg&) { return int(mrCancel); }, mrCancel},
        {"OK button",
         [](TTestDlg& d) {
             d.OkBtn.Click();
             return int(mrNone);
         },
         mrOk},
        {"Cancel button",
         [](TTestDlg& d) {
             d.CancelBtn.Click();
             return int(mrNone);
         },
         mrCancel},
        {"Esc",
         [](TTestDlg& d) {
             QTest::keyClick(WindowOf(d), Qt::Key_Escape);
             return int(mrNone);
         },
         mrCancel},
        {"system menu close",
         [](TTestDlg& d) {
             // Closes the Qt window itself, as the title bar would, without going through the
             // form's own Close.
             WindowOf(d)->close();
             return int(mrNone);
         },
         mrCancel},
        {"Close()",
         [](TTestDlg& d) {
             d.Close();
             return int(mrNone);
         },
         mrCancel},
        {"nothing done", [](TTestDlg&) { return int(mrNone); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScript script;
        // A result left over from an earlier showing must not leak into this one.
        script.Modal([](TForm& f) {
            dynamic_cast<TTestDlg&>(f).OkBtn.Click();
            return int(mrNone);
        });
        // The dialog is reused, and this first showing leaves it with mrOk on purpose. If
        // ShowModal did not clear that, "nothing done" would return mrOk instead of mrCancel.
        // ASSERT is used because the check below means nothing without it.
        ASSERT_EQ(dlg.ShowModal(), mrOk);
        script.Modal([&](TForm& f) { return c.act(dynamic_cast<TTestDlg&>(f)); });
        EXPECT_EQ(dlg.ShowModal(), c.expected);
        // The result stays readable on the form after ShowModal has returned and the form is
        // hidden.
        EXPECT_EQ(dlg.ModalResult(), c.expected);
        EXPECT_FALSE(dlg.Modal());
        EXPECT_FALSE(dlg.Visible());
        EXPECT_TRUE(script.Failures.empty());
    }
}

TEST_F(FrameworkTest, ButtonRunsItsHandlerBeforeTheDialogEnds) {
    TScript script;
    TTestDlg dlg;
    bool stillModal = false;
    // Both parts must hold while the handler runs: had the click ended the dialog first, at least
    // one would be false. A handler can thus still read or change the open dialog.
    dlg.OkBtn.OnClick = [&](TComponent*) { stillModal = dlg.Modal() && dlg.Visible(); };
    script.Modal([](TForm& f) {
        dynamic_cast<TTestDlg&>(f).OkBtn.Click();
        return int(mrNone);
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_TRUE(stillModal);
}

// ---------------------------------------------------------------------------------------
// The font dialog

// It lists fixed-pitch faces only when asked, and starts on the installed face that shows
// for the font's name; a face it does not list leaves none chosen, so OK keeps the name.
TEST_F(FrameworkTest, FontDialogOffersFixedPitchFacesAndStartsOnTheFaceInUse) {
    TFontDialog dialog;
    const std::vector<std::string> every = dialog.Faces();
    // Faces answers for the options as they stand when it is called, so the unrestricted list is
    // taken first. The options then stay on for the StartFace checks below.
    dialog.Options = fdFixedPitchOnly | fdEffects;
    const std::vector<std::string> fixed = dialog.Faces();
    ASSERT_FALSE(fixed.empty());
    EXPECT_LT(fixed.size(), every.size()) << "proportional faces are installed too";
    // Fixed pitch as the face draws it, whatever fontconfig's tags say.
    const auto drawsFixed = [](const QString& family) {
        QFont font(family);
        font.setPixelSize(32);
        const QFontMetricsF metrics(font);
        const qreal i = metrics.horizontalAdvance(QLatin1Char('i'));
        for (const char ch : {'W', 'M', ' ', '0'})
            if (std::abs(metrics.horizontalAdvance(QLatin1Char(ch)) - i) >= 0.01)
                return false;
        return i > 0;
    };
    for (const std::string& face : fixed)
        EXPECT_TRUE(drawsFixed(QString::fromStdString(face))) << face;
    // The other direction: a face left out must really draw with unequal widths, so the filter is
    // checked for dropping faces as well as for letting them in.
    for (const std::string& face : every) {
        if (std::find(fixed.begin(), fixed.end(), face) == fixed.end()) {
            EXPECT_FALSE(drawsFixed(QString::fromStdString(face))) << face;
        }
    }

    // Names a font may carry whether or not such a face is installed. listed says whether the face
    // that Qt picks for the name is a fixed-pitch one, and so appears in the restricted list.
    const struct {
        const char* name;
        bool listed;
    } cases[] = {{"Fixedsys", true},
                 {"Courier", true},
                 {"DejaVu Sans Mono", true},
                 {"MS Sans Serif", false},
                 {"DejaVu Sans", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Font = TFont(c.name, -15);
        const std::string start = dialog.StartFace();
        if (c.listed) {
            EXPECT_NE(std::find(fixed.begin(), fixed.end(), start), fixed.end()) << start;
            // QFontInfo gives the family Qt really uses for a name, which can differ from the name
            // asked for. The dialog must start on that same family, not on a choice of its own.
            EXPECT_EQ(QString::fromStdString(start),
                      QFontInfo(QFont(QString::fromLatin1(c.name))).family());
        } else {
            EXPECT_EQ(start, "");
        }
    }
}

TEST_F(FrameworkTest, TheFontDialogsListsAreNamedByTheirLabels) {
    FontChooser dialog(TFont("Courier", -15), true, true, {}, nullptr);
    const struct {
        const char* list;
        const char* name;
    } cases[] = {{"Faces", "Font"}, {"Styles", "Font style"}, {"Sizes", "Size"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // findChild looks a widget up by its object name, so "Faces", "Styles" and "Sizes" are
        // names set inside FontChooser; the accessible name checked below is a separate text.
        QWidget* list = dialog.findChild<QWidget*>(c.list);
        ASSERT_NE(list, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
    }
}

// ---------------------------------------------------------------------------------------
// The code page at the edit

// Types each character as a key with that text, as a keyboard would.
void Type(QWidget* widget, const QString& text) {
    // The key code is unknown and only the text counts, so characters no keyboard layout offers
    // can be typed too. Events go straight to the widget, shown or not. The loop steps through
    // UTF-16 units, so a character beyond 16 bits would arrive as two halves.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

TEST_F(FrameworkTest, EditRefusesCharactersTheCodePageCannotHold) {
    TTestDlg dlg;
    // typed goes in as Unicode and bytes is what Text returns. In the first row the euro becomes
    // the single byte 80 and the arrow drops out, leaving a, 80, b, c. That literal is split
    // because b and c would otherwise be read as more hex digits of the escape.
    const struct {
        const char* name;
        TEditCharCase charCase;
        QString typed;
        std::string bytes;
    } cases[] = {
        {"euro kept, arrow refused", TEditCharCase::ecNormal, QString::fromUtf8("a€b→c"),
         "a\x80"
         "bc"},
        {"accents and quotes", TEditCharCase::ecNormal, QString::fromUtf8("é“ü”"),
         "\xE9\x93\xFC\x94"},
        {"no Greek, no CJK", TEditCharCase::ecNormal, QString::fromUtf8("xαy中z"), "xyz"},
        {"upper case, ASCII letters only", TEditCharCase::ecUpperCase,
         QString::fromUtf8("readMe.1é€"), "README.1\xE9\x80"},
        {"upper case still refuses", TEditCharCase::ecUpperCase, QString::fromUtf8("a→b"), "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row, since the edit is shared and the upper case rule would stay on. It
        // raises ASCII letters only: é stays E9 and does not become C9.
        dlg.Edit.SetCharCase(c.charCase);
        dlg.Edit.SetText("");
        Type(WidgetOf(dlg, dlg.Edit), c.typed);
        EXPECT_EQ(dlg.Edit.Text(), c.bytes);
    }
}

// One character the code page lacks must not lose a whole paste: the rest goes in where the
// cursor stands, and a tip names what was left out.
TEST_F(FrameworkTest, PasteKeepsWhatTheCodePageHoldsAndTellsWhatWasLeftOut) {
    TTestDlg dlg;
    WindowOf(dlg)->show();
    auto* edit = static_cast<QLineEdit*>(WidgetOf(dlg, dlg.Edit));
    const struct {
        const char* name;
        QString clip;
        std::string bytes;
        // What the tip has to mention, as one run of characters in the order they first occur;
        // empty means that no tip may appear.
        QString leftOut;
    } cases[] = {
        {"one arrow", QString::fromUtf8("na\u00EFve \u2192 text"), "[na\xEFve  text]",
         QString::fromUtf8("\u2192")},
        {"all held", QString::fromUtf8("caf\u00E9 \u20AC"), "[caf\xE9 \x80]", QString()},
        {"a character beyond 16 bits, whole", QString::fromUtf8("a\U0001F600b\U0001F600c"), "[abc]",
         QString::fromUtf8("\U0001F600")},
        {"several, each named once", QString::fromUtf8("\u03B1x\u4E2D\u03B1"), "[x]",
         QString::fromUtf8("\u03B1\u4E2D")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        // A tip can take a moment to go after hideText. Without the wait, one left from the row
        // before could pass for this row's, or spoil the row that expects none.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        dlg.Edit.SetText("[]");
        // Between the brackets, so the expected bytes show that the paste went in at the cursor
        // and left the text on both sides alone.
        edit->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(c.clip);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dlg.Edit.Text(), c.bytes);
        // Each character is one byte in the code page, so byte counts serve as cursor positions.
        // For "[abc]" the size is 5 and the cursor must stand at 4, just before the closing
        // bracket.
        EXPECT_EQ(edit->cursorPosition(), int(c.bytes.size()) - 1) << "after what went in";
        if (c.leftOut.isEmpty()) {
            EXPECT_FALSE(QToolTip::isVisible());
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().contains(c.leftOut)) << QToolTip::text().toStdString();
        }
    }

    // Typed, such a character is left out the same way, and said so.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    dlg.Edit.SetText("");
    Type(edit, QString::fromUtf8("a\u2192b"));
    EXPECT_EQ(dlg.Edit.Text(), "ab");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u2192")));
    // Leaves no tip on screen for the test that follows.
    QToolTip::hideText();
}

TEST_F(FrameworkTest, EditShowsAndReturnsCodePageBytes) {
    TTestDlg dlg;
    auto* edit = static_cast<QLineEdit*>(WidgetOf(dlg, dlg.Edit));
    // Setting and reading go through different conversions: bytes to Unicode for the widget, and
    // back again for Text. E9 and 80 lie outside ASCII, so a wrong conversion on either side would
    // show.
    dlg.Edit.SetText("caf\xE9 \x80");
    EXPECT_EQ(edit->text(), QString::fromUtf8("café €"));
    EXPECT_EQ(dlg.Edit.Text(), "caf\xE9 \x80");

    dlg.Edit.SetText("");
    Type(WidgetOf(dlg, dlg.Edit), QString::fromUtf8("é€"));
    EXPECT_EQ(dlg.Edit.Text(), "\xE9\x80");

    dlg.Edit.SetCharCase(TEditCharCase::ecUpperCase);
    // The case rule applies to text set by the program as well as to typed text, with the same
    // limit to ASCII letters.
    dlg.Edit.SetText("abc\xE9");
    EXPECT_EQ(dlg.Edit.Text(), "ABC\xE9");
}

class TListForm : public TForm {
public:
    TListForm() : TForm(TFormStyle::fsMainWindow) {
        NameComponents({{this, "ListForm"}, {&List, "List"}});
        List.SetAlign(TAlign::alClient);
    }
    TListBox List{this};
};

// Typing in the list goes to the first row from the current one on, wrapping round, that
// begins with what was typed, letter case ignored as Qt ignores it, whatever the code page
// holds: the answer of Qt's own row-by-row search, found without making a text of each row.
TEST_F(FrameworkTest, TypingInTheListFindsWhatQtsOwnSearchFinds) {
    TListForm form;
    // Chosen to trip a hand-made case comparison. There are accented pairs such as C9 and E9, or
    // 8A and 9A, whose codes differ by different amounts; ß, which must not match "ss"; an empty
    // line; and signs such as [ and {, or @ and `, which are 32 apart like a letter and its
    // capital but are no pair.
    std::vector<std::string> lines = {"readme",
                                      "README.TXT",
                                      "Setup",
                                      "\xC9t\xE9",
                                      "\xE9TAT",
                                      "\x8A"
                                      "a",
                                      "\x9A"
                                      "b",
                                      "\xFF"
                                      "end",
                                      "\x9F"
                                      "END",
                                      "stra\xDF"
                                      "e",
                                      "STRASSE",
                                      "",
                                      "zz",
                                      "_under",
                                      "[br",
                                      "`tick",
                                      "@at",
                                      "{cb",
                                      "^hat",
                                      "a_b",
                                      "A[b",
                                      "Ab",
                                      "a`",
                                      "A@"};
    // Thousands of rows sharing one first letter. "N3999" has several matches, n3999 and n39990 to
    // n39999, so the starting row decides which is the right one, while "N39990" has just one.
    for (int i = 0; i < 40000; ++i)
        lines.push_back("n" + std::to_string(i));
    form.List.AddBulk([&](const std::function<void(std::string_view)>& add) {
        for (const std::string& line : lines)
            add(line);
    });
    auto* view = WidgetOf<QAbstractItemView>(form, form.List);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // Next to keys that match in another letter case there are some that match nothing: a
    // character the code page lacks, and "README.TXTX", one letter longer than the line it
    // resembles. "~" must not find "^hat", and the empty key begins any line.
    const QStringList keys = {
        "r",       "READ",       "readme.",     "s",          "\u00E9", "\u00C9T", "\u0161",
        "\u0160B", "\u00FF",     "\u0178e",     "stra\u00DF", "N3999",  "n",       "",
        "~",       "zz",         "\u4E00",      "STRASSE",    "_",      "[",       "`",
        "@",       "{",          "^",           "A_",         "a[",     "ab",      "A`",
        "a@",      "readme.txt", "README.TXTX", "N39990",     "n1"};
    const auto sameAsQt = [&](const char* list) {
        // Counted on each call, because the second call runs with the filter on and far fewer
        // rows. The starts near the end are there to make the search wrap.
        const int rows = model->rowCount();
        for (const QString& key : keys) {
            for (const int start : {0, 1, 5, rows / 3, rows / 2, rows - 2, rows - 1}) {
                SCOPED_TRACE(std::string(list) + ": " + key.toStdString() + " from " +
                             std::to_string(start));
                const QModelIndex at = model->index(start, 0);
                // Without MatchCaseSensitive, Qt compares regardless of letter case.
                const Qt::MatchFlags flags = Qt::MatchStartsWith | Qt::MatchWrap;
                // The first call goes to the model's own override. The second names the base
                // class, which bypasses the override and runs Qt's row-by-row search on the same
                // model. Whole result lists are compared, so finding nothing has to agree as well.
                EXPECT_EQ(model->match(at, Qt::DisplayRole, key, 1, flags),
                          model->QAbstractItemModel::match(at, Qt::DisplayRole, key, 1, flags));
            }
        }
    };
    sameAsQt("all rows");
    // Every third line shown: the rows are then places among the lines shown.
    form.List.SetRowFilter([](const TSortedLines& all, std::vector<std::uint32_t>& shown) {
        // The filter has to fill the list from scratch: it clears what is there, then adds entry
        // indexes in rising order.
        shown.clear();
        for (int i = 0; i < all.Count(); i += 3)
            shown.push_back(std::uint32_t(i));
    });
    sameAsQt("filtered");
    // An empty function takes the filter off, so the typing below searches all the lines again.
    form.List.SetRowFilter({});
    form.Show();
    view->setFocus();
    // Keys typed in quick succession add up to one search text in a Qt item view, so this looks
    // for "se", which only "Setup" begins with.
    QTest::keyClicks(view, "se");
    EXPECT_EQ(form.List.Items(form.List.ItemIndex()), "Setup");
}

// ---------------------------------------------------------------------------------------
// Pages and their tabs

class TPagesForm : public TForm {
public:
    // Three pages with one edit each, at the same place, so that focus tells which page is in use.
    // OnChange only counts, which lets the tests tell the person's choices from the program's.
    TPagesForm() : TForm(TFormStyle::fsDialog) {
        NameComponents({{this, "PagesForm"},
                        {&Pages, "Pages"},
                        {&One, "One"},
                        {&Two, "Two"},
                        {&Three, "Three"},
                        {&EditOne, "EditOne"},
                        {&EditTwo, "EditTwo"},
                        {&EditThree, "EditThree"}});
        SetClientSize(300, 200);
        Pages.SetBounds(0, 0, 300, 200);
        for (TEdit* edit : {&EditOne, &EditTwo, &EditThree})
            edit->SetBounds(8, 8, 200, 24);
        Pages.OnChange = [this](TComponent*) { ++changes; };
    }
    // Declaration order matters here: each sheet takes the address of the page control and each
    // edit that of its sheet, so owners come first. It also fixes the page numbers, One 0, Two 1
    // and Three 2.
    TPageControl Pages{this};
    TTabSheet One{&Pages, "&One"};
    TEdit EditOne{&One};
    TTabSheet Two{&Pages, "T&wo"};
    TEdit EditTwo{&Two};
    // The doubled ampersand stands for a plain one, so the access key is the c of "chips", and
    // Alt+C reaches this page.
    TTabSheet Three{&Pages, "Fish && &chips"};
    TEdit EditThree{&Three};
    int changes = 0;
};

// The keys go round three pages in their direction, from the field that has the focus, and
// the focus goes on into the page reached.
TEST_F(FrameworkTest, TabKeysGoRoundThePagesEachInItsDirection) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    };
    // From page 2 the forward key goes round to 0, and from page 0 the backward keys go to 2.
    // Shift+Tab is written as Key_Backtab, since that is how Qt reports it.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 2, 1},
    };
    TPagesForm form;
    TEdit* const edits[] = {&form.EditOne, &form.EditTwo, &form.EditThree};
    Activate(WindowOf(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        // The page and then the field are set up first, so the key starts from a focused widget
        // inside page c.from, as it would for a person.
        form.Pages.SetActivePageIndex(c.from);
        edits[c.from]->SetFocus();
        // Cleared after the setup and before the key, so the 1 expected below is the key's alone,
        // not a leftover from the round before.
        form.changes = 0;
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(form.Pages.ActivePageIndex(), c.to);
        EXPECT_EQ(form.changes, 1);
        EXPECT_TRUE(edits[c.to]->Focused());
    }
}

TEST_F(FrameworkTest, OnlyThePersonsChoiceOfAPageIsAChange) {
    TPagesForm form;
    Activate(WindowOf(form));
    form.Pages.SetActivePage(&form.Three);
    // There are three pages, so 7 is out of range. It is ignored: page Three stays active and no
    // change is reported.
    form.Pages.SetActivePageIndex(7);
    EXPECT_EQ(form.Pages.ActivePage(), &form.Three);
    EXPECT_EQ(form.changes, 0);
    QTabBar* bar = WidgetOf<QTabWidget>(form, form.Pages)->tabBar();
    // A real click in the middle of the tab at index 1, page Two. It reaches OnChange, while the
    // two calls above, made by the program, did not.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(form.Pages.ActivePage(), &form.Two);
    EXPECT_EQ(form.changes, 1);
    // A tab's access key, with Alt, is the person's choice too.
    QTest::keyClick(WindowOf(form), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(form.Pages.ActivePage(), &form.Three);
    EXPECT_EQ(form.changes, 2);
}

// A screen reader reads a tab's caption as the person sees it: no access key mark, a doubled
// ampersand as one. A new caption is read at once.
TEST_F(FrameworkTest, TabsAreReadByTheirCaptions) {
    TPagesForm form;
    // Changed after the control is built, so the name read below has to follow the new caption and
    // not the one given at construction.
    form.Two.SetCaption("T&wo (12)");
    QTabBar* bar = WidgetOf<QTabWidget>(form, form.Pages)->tabBar();
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(tabs, nullptr);
    const char* const expected[] = {"One", "Two (12)", "Fish & chips"};
    // After the tabs come the bar's scroll buttons.
    ASSERT_GE(tabs->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->child(i)->text(QAccessible::Name).toStdString(), expected[i]);
        // The page behind each tab carries the same readable name as its tab, with the marks
        // already taken out.
        EXPECT_EQ(WidgetOf(form, *form.Pages.Pages(i))->accessibleName().toStdString(),
                  expected[i]);
    }
    EXPECT_EQ(form.Two.PageIndex(), 1);
    // Caption returns the text as it was set, mark included; only the names given to screen
    // readers are stripped. The new caption does not move the page, which stays at index 1.
    EXPECT_EQ(form.Two.Caption(), "T&wo (12)");
}

} // namespace
} // namespace platform
