// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/HelpEngine.h"
#include "platform/base/HelpFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Commands go to the one help engine of the process, and the result is read back from the widgets
// it opens, found by object name or by title. Because the engine outlives each test, the fixture
// writes this sample to a fresh file and sends a quit before and after every case. The sample has
// two topics that link to each other, one link bare and one with a label, and an index block with
// keywords for both. Tests that need other content overwrite the file and ask again.
const char* const SampleHelp = "@topic 41 File menu\n"
                               "| Item | Shortcut |\n|---|---|\n| Open... | F3 |\n"
                               "See also [[42]].\n"
                               "@topic 42 Edit menu\n"
                               "| Add | Ins |\n"
                               "Back to [[41|the File menu]].\n"
                               "@index Help index\n"
                               "41: open, save\n"
                               "42: add, change\n";

class HelpEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time apart. Tests within one
        // process share the name, which works because TearDown removes the folder each time.
        dir_ = fs::temp_directory_path() / ("help_engine_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "QIVA.HLP").string();
        Write(path_, SampleHelp);
        // An earlier test's window or page must not satisfy this test's checks, so the engine is
        // told to quit before anything is asked of it.
        Help().Command(path_, HELP_QUIT, 0);
    }
    void TearDown() override {
        Help().Command(path_, HELP_QUIT, 0);
        fs::remove_all(dir_);
    }

    static THelpEngine& Help() { return THelpEngine::Instance(); }

    static void Write(const std::string& path, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the next command reads it. Binary mode keeps zero bytes and line ends as given.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // What the help window shows, read from the window itself.
    static QWidget* HelpWindow() {
        // The lookup also finds a hidden window, which is why Visible asks separately. It gives
        // null as long as no such window exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpWindow")
                return w;
        return nullptr;
    }
    static bool Visible() {
        QWidget* window = HelpWindow();
        return window && window->isVisible();
    }
    static QTextBrowser* Browser() {
        QWidget* window = HelpWindow();
        return window ? window->findChild<QTextBrowser*>("HelpBrowser") : nullptr;
    }
    // The topic's context number, -1 for the index, 0 for a note or no window.
    static int ShownContext() {
        QTextBrowser* browser = Browser();
        if (!browser)
            return 0;
        // The page is identified by the address of its document: "topic:42" loses its first six
        // characters and gives 42. Text that is no number gives 0, the same as a note.
        const QString url = browser->document()->metaInformation(QTextDocument::DocumentUrl);
        if (url == "index:")
            return -1;
        return url.startsWith("topic:") ? url.mid(6).toInt() : 0;
    }
    static std::string ShownTitle() {
        QTextBrowser* browser = Browser();
        return browser ? browser->document()
                             ->metaInformation(QTextDocument::DocumentTitle)
                             .toStdString()
                       : std::string();
    }
    static std::string ShownText() {
        QTextBrowser* browser = Browser();
        return browser ? browser->toPlainText().toStdString() : std::string();
    }

    static std::vector<QWidget*> HelpWindows() {
        std::vector<QWidget*> found;
        // Matching by title and visibility, not by object name, lets a second help window be
        // counted if one should appear.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Scrivello Help" && w->isVisible())
                found.push_back(w);
        return found;
    }
    static QWidget* Window() {
        auto windows = HelpWindows();
        // Null for two windows as well as for none, so tests that go through here or through Child
        // also depend on there being exactly one visible help window.
        return windows.size() == 1 ? windows[0] : nullptr;
    }
    template <class T> static T* Child(const char* name) {
        QWidget* window = Window();
        return window ? window->findChild<T*>(name) : nullptr;
    }

    // Keys go through the application as a person's would, shortcuts included.
    static void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent returns after the target has handled the key. The processEvents call at the
        // end runs whatever the key left in the event queue.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    }

    // A button's access key clicks it a moment later, as a mouse click would show.
    static int ContextAfterKeys() {
        QElapsedTimer timer;
        timer.start();
        int shown = ShownContext();
        // Waits at most two seconds for the page to differ from the one shown on entry. If it
        // changed before the call, the loop runs its full time and the number returned is still
        // the right one.
        while (timer.elapsed() < 2000 && ShownContext() == shown)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return ShownContext();
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(HelpEngineTest, ContextCommandShowsTheTopicInOneWindow) {
    Help().Command(path_, HELP_CONTEXT, 41);
    Help().Command(path_, HELP_CONTEXT, 42);

    EXPECT_TRUE(Visible());
    EXPECT_EQ(ShownContext(), 42);
    EXPECT_EQ(ShownTitle(), "Edit menu");
    EXPECT_NE(ShownText().find("Ins"), std::string::npos);
    // The link [[41|the File menu]] is shown by its label, the part after the bar.
    EXPECT_NE(ShownText().find("the File menu"), std::string::npos);
    ASSERT_EQ(HelpWindows().size(), 1u);
    EXPECT_FALSE(Window()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpEngineTest, IndexCommandListsTheTopicsWithTheirKeywords) {
    Help().Command(path_, HELP_INDEX, 0);

    EXPECT_TRUE(Visible());
    EXPECT_EQ(ShownContext(), -1);
    EXPECT_EQ(ShownTitle(), "Help index");
    const std::string text = ShownText();
    for (const char* word : {"File menu", "Edit menu", "open, save", "change"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    // Position in the text stands for order on the page: topic 41 has to be listed before topic
    // 42.
    EXPECT_LT(text.find("File menu"), text.find("Edit menu"));
}

TEST_F(HelpEngineTest, QuitClosesTheWindowAndUnknownCommandsDoNothing) {
    // Sent while no window is open, so an unknown command must not create one. The loop further
    // down covers the other half: with topic 41 open, the valid number 42 passed along must not
    // turn the page.
    Help().Command(path_, 77, 41);
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(HelpWindows().empty());

    Help().Command(path_, HELP_CONTEXT, 41);
    for (int command : {0, 4, -1, INT_MAX})
        Help().Command(path_, command, 42);
    EXPECT_EQ(ShownContext(), 41);

    Help().Command(path_, HELP_QUIT, 0);
    EXPECT_FALSE(Visible());
    // ShownContext and ShownText do not look at visibility, so these lines also demand that no
    // hidden widget still holds topic 41 after the quit.
    EXPECT_EQ(ShownContext(), 0);
    EXPECT_EQ(ShownText(), "");
    EXPECT_TRUE(HelpWindows().empty());
}

TEST_F(HelpEngineTest, MissingFileOrTopicShowsANote) {
    const std::string missing = (dir_ / "NONE.HLP").string();
    struct Case {
        std::string file;
        int command;
        long data;
        std::string note;
    };
    // The first four cases fail on the file: absent, a folder, and an empty name. The rest read
    // the file and fail on the topic. LONG_MAX must appear in full, which shows that the number is
    // not cut to an int on its way into the note.
    const Case cases[] = {
        {missing, HELP_CONTEXT, 42, "The help file " + missing + " could not be read."},
        {missing, HELP_INDEX, 0, "The help file " + missing + " could not be read."},
        {dir_.string(), HELP_CONTEXT, 42, "could not be read."},
        {"", HELP_INDEX, 0, "could not be read."},
        {path_, HELP_CONTEXT, 99, "There is no help topic number 99 in " + path_ + "."},
        {path_, HELP_CONTEXT, 0, "There is no help topic number 0 in"},
        {path_, HELP_CONTEXT, -5, "There is no help topic number -5 in"},
        {path_, HELP_CONTEXT, LONG_MAX,
         "There is no help topic number " + std::to_string(LONG_MAX)},
    };
    // No quit comes between the cases, so each request has to replace the note of the one before
    // in a window that is already open.
    for (const Case& c : cases) {
        EXPECT_NO_THROW(Help().Command(c.file, c.command, c.data));
        EXPECT_TRUE(Visible()) << c.note;
        EXPECT_EQ(ShownContext(), 0) << c.note;
        EXPECT_NE(ShownText().find(c.note), std::string::npos)
            << c.note << "\n shown: " << ShownText();
    }
}

TEST_F(HelpEngineTest, LinksLeadToTopicsAndBackReturns) {
    Help().Command(path_, HELP_CONTEXT, 41);
    auto* browser = Child<QTextBrowser>("HelpBrowser");
    auto* back = Child<QPushButton>("HelpBackButton");
    ASSERT_TRUE(browser && back);
    // The first topic has nothing before it. Back is enabled only once a link has been followed,
    // and disabled again on return to this page.
    EXPECT_FALSE(back->isEnabled());

    // Tab picks the link out, Enter follows it.
    browser->setFocus();
    Press(browser, Qt::Key_Tab);
    Press(browser, Qt::Key_Return);
    EXPECT_EQ(ShownContext(), 42);
    EXPECT_TRUE(back->isEnabled());

    back->click();
    EXPECT_EQ(ShownContext(), 41);
    EXPECT_FALSE(back->isEnabled());

    Child<QPushButton>("HelpIndexButton")->click();
    EXPECT_EQ(ShownContext(), -1);
    // Raising the signal by hand stands for a click on a link and allows a target that no shown
    // page links to, such as 99 below.
    emit browser->anchorClicked(QUrl("topic:42"));
    EXPECT_EQ(ShownContext(), 42);
    emit browser->anchorClicked(QUrl("topic:99"));
    EXPECT_EQ(ShownContext(), 0);
    // The pages visited are now 41, index, 42 and the note for 99. The note counts as a page, so
    // the first Back leads to 42, the second to the index and the third to 41.
    back->click();
    back->click();
    EXPECT_EQ(ShownContext(), -1);
    back->click();
    EXPECT_EQ(ShownContext(), 41);
}

TEST_F(HelpEngineTest, KeysReachIndexBackAndClose) {
    Help().Command(path_, HELP_CONTEXT, 42);
    QWidget* window = Window();
    ASSERT_TRUE(window);
    // The Alt keys are shortcuts, which Qt delivers only in the active window.
    QApplication::setActiveWindow(window);
    auto* browser = Child<QTextBrowser>("HelpBrowser");

    Press(browser, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(ContextAfterKeys(), -1);
    Press(browser, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ContextAfterKeys(), 42);
    Press(browser, Qt::Key_Escape);
    EXPECT_FALSE(Visible());

    // The next request brings the same window back.
    Help().Command(path_, HELP_CONTEXT, 41);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Window(), window);
}

TEST_F(HelpEngineTest, ChangedOrOtherFileIsReadAgain) {
    Help().Command(path_, HELP_CONTEXT, 41);
    EXPECT_EQ(ShownTitle(), "File menu");

    Write(path_, "@topic 41 Files, revised\nNew text.\n");
    // The rewrite can fall within the same tick of the file clock as the first version. Moving the
    // time two seconds on makes the file differ by its time in any case.
    fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(2));
    Help().Command(path_, HELP_CONTEXT, 41);
    EXPECT_EQ(ShownTitle(), "Files, revised");

    const std::string other = (dir_ / "OTHER.HLP").string();
    Write(other, "@topic 41 Other file\n");
    // The topic number is the same as before, so only the changed path can tell the engine that
    // other text is wanted.
    Help().Command(other, HELP_CONTEXT, 41);
    EXPECT_EQ(ShownTitle(), "Other file");

    fs::remove(other);
    Help().Command(other, HELP_CONTEXT, 41);
    EXPECT_EQ(ShownContext(), 0);
    Write(other, "@topic 41 Back again\n");
    // The time is not moved on here: once a read has failed, the file has to be tried again when
    // it is back.
    Help().Command(other, HELP_CONTEXT, 41);
    EXPECT_EQ(ShownTitle(), "Back again");
}

TEST_F(HelpEngineTest, BrokenContentStillShowsAndNeverThrows) {
    // The zero byte is added as a char because a string literal would end at it. The two bytes
    // after it are not valid UTF-8, and the code fence is never closed.
    Write(path_, std::string("@topic 42 Edit\n[[broken | **x\n```\n") + '\0' + "\xff\xfe junk");
    EXPECT_NO_THROW(Help().Command(path_, HELP_CONTEXT, 42));
    EXPECT_EQ(ShownContext(), 42);
    EXPECT_NE(ShownText().find("[[broken"), std::string::npos);
    EXPECT_NO_THROW(Help().Command(path_, HELP_INDEX, 0));
    EXPECT_EQ(ShownContext(), -1);
    // This file has no index block, so the index page has to take the name from the topic line
    // itself.
    EXPECT_NE(ShownText().find("Edit"), std::string::npos);
    EXPECT_EQ(Window()->windowTitle(), "Scrivello Help");
}

// A huge file would keep the window waiting while it is laid out: it is refused at once,
// and a file brought back to a help file's size is read again.
TEST_F(HelpEngineTest, AHelpFileTooLargeIsRefusedAtOnceWithItsReason) {
    // The topic line and the last newline come on top of MaxHelpFileSize, which puts the file 16
    // bytes over the limit.
    Write(path_, "@topic 42 Edit\n" + std::string(MaxHelpFileSize, 'x') + "\n");
    EXPECT_NO_THROW(Help().Command(path_, HELP_CONTEXT, 42));
    EXPECT_EQ(ShownTitle(), "Help file not usable");
    EXPECT_NE(ShownText().find("too large"), std::string::npos);

    Write(path_, "@topic 42 Edit\nSmall again.\n");
    fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(2));
    Help().Command(path_, HELP_CONTEXT, 42);
    EXPECT_EQ(ShownTitle(), "Edit");
}

} // namespace
} // namespace platform
