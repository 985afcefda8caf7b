// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"

#include "platform/base/FileSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace qiva::testing {

using namespace platform;

namespace {

// Checks how the program ends when a signal or a session logout arrives, above all what becomes of
// unsaved changes. The fixture sends HOME to a folder of the test's own, builds a small catalog
// with one unsaved entry, raises real signals and runs the event loop until the window closes.
// Each test then compares the files left behind: the catalog, the recovery copy and the settings.
// Message boxes and dialogs are answered from a script that must be filled before the step that
// opens them.
std::string Pad(const std::string& s, std::size_t width) {
    // The test on the width comes before the subtraction because an unsigned difference would wrap
    // to a huge count. Pad("README", 9) adds three blanks; text of nine characters or more comes
    // back uncut.
    return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

// Keeps HOME pointing where a test says, and gives the old one back.
class THome {
public:
    explicit THome(const std::string& home) {
        // The text is copied into a string, since the pointer from getenv may no longer hold after
        // setenv.
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~THome() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    // Empty when HOME was not set at all, which the destructor restores with unsetenv; a HOME set
    // to empty text is kept apart from that.
    std::optional<std::string> old_;
};

class SessionEndTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        home_.emplace(Path("home"));
        std::filesystem::create_directory(Path("home"));
        Main().Show();
    }
    void TearDown() override {
        // HOME goes back before the base class tears down, the reverse of the order in SetUp.
        home_.reset();
        AppTest::TearDown();
    }

    std::string IniPath() const {
        const std::string exe = QCoreApplication::applicationFilePath().toStdString();
        return Path(exe.substr(exe.rfind('/') + 1) + ".INI");
    }

    // A DOS catalog read from disk, then one entry added and not saved.
    void OpenWithUnsavedEntry(bool byGroup = false) {
        // A DOS line is the name in nine columns, the group in nine columns, then the description.
        WriteFile(Path("cat.qvc"), Pad("README", 9) + Pad("DOCS", 9) + "Read me first\r\n");
        WriteFile(Path("cat.qvg"), "DOCS\r\nTOOLS\r\n");
        // Set before the load, so that the load and the Add after it both work in the chosen
        // order.
        Main().Settings.ByGroup = byGroup;
        Main().LoadCatalog(Path("cat.qvc"), ctDos);
        Main().ListBox.Add(MakeLine("AUTOEXEC", "TOOLS", "Start-up commands"));
        // The entry went straight into the list box and not through the Edit command, so the
        // change is marked by hand.
        Main().Modified = true;
    }

    // The signal goes through the pipe into the event loop, as the running program gets it;
    // the loop runs until the window has closed, or what is awaited has come.
    void Send(int signal, const std::function<bool()>& awaited = {}) {
        // The handler has run by the time raise returns; what is left is the work in the event
        // loop.
        ASSERT_EQ(std::raise(signal), 0);
        QElapsedTimer timer;
        timer.start();
        // An empty function must not be called, hence the test of awaited before the call. After
        // five seconds the loop gives up without a failure of its own, and the caller's
        // expectations show what is missing.
        while (Main().Visible() && !(awaited && awaited()) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    const std::string catalog = Pad("README", 9) + Pad("DOCS", 9) + "Read me first\r\n";
    // AUTOEXEC stands before README by name. By group it would be the other way round, DOCS before
    // TOOLS, so this text tells the two orders apart.
    const std::string recovered = Pad("AUTOEXEC", 9) + Pad("TOOLS", 9) + "Start-up commands\r\n" +
                                  Pad("README", 9) + Pad("DOCS", 9) + "Read me first\r\n";

private:
    // Optional, so that HOME changes in SetUp and returns in TearDown, not when the fixture is
    // built and destroyed.
    std::optional<THome> home_;
};

TEST_F(SessionEndTest, EachSignalClosesTheWindowAsExitDoesAndWritesTheSettings) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Without this the second round could read the settings written by the first.
        std::filesystem::remove(IniPath());
        Main().SetBounds(11, 12, 700, 450);
        Send(signal);
        EXPECT_FALSE(Main().Visible());
        const std::string ini = ReadFile(IniPath());
        for (const char* section : {"[Data]", "[Options]", "[Position]", "[ListFont]"})
            EXPECT_NE(ini.find(section), std::string::npos) << section;
        EXPECT_NE(ini.find("Width=700\r\n"), std::string::npos) << ini;
        EXPECT_TRUE(script.Boxes.empty());
        // The next test of the loop starts from a window that is open again.
        Application.DestroyForms();
        ForgetAllForms();
        CreateAllForms();
        Main().Show();
    }
}

TEST_F(SessionEndTest, UnsavedChangesAtASignalGoToARecoveryCopyAndTheCatalogStaysAsItWas) {
    for (bool byGroup : {false, true}) {
        SCOPED_TRACE(byGroup ? "group order" : "file-name order");
        OpenWithUnsavedEntry(byGroup);
        Send(SIGTERM);
        EXPECT_FALSE(Main().Visible());
        EXPECT_TRUE(script.Boxes.empty());
        EXPECT_EQ(ReadFile(Path("cat.qvc")), catalog);
        // In file-name order whatever the order shown, so File > Open reads it back.
        EXPECT_EQ(ReadFile(Path("cat.recovered.qvc")), recovered);
        EXPECT_EQ(ReadFile(Path("cat.recovered.qvg")), "DOCS\r\nTOOLS\r\n");
        // The settings still name the catalog the person chose, not the copy.
        EXPECT_NE(ReadFile(IniPath()).find("FileName=" + Path("cat.qvc") + "\r\n"),
                  std::string::npos);
        // Both names are freed, or the next round's copy would be given the "-2" pair.
        std::filesystem::remove(Path("cat.recovered.qvc"));
        std::filesystem::remove(Path("cat.recovered.qvg"));
        Application.DestroyForms();
        ForgetAllForms();
        CreateAllForms();
        Main().Show();
    }
}

// Whatever holds either name of the first copy, the copy takes the next pair of names, and
// what was there is neither written over nor followed.
TEST_F(SessionEndTest, AnythingAtARecoveryCopysNamesIsPassedOver) {
    namespace fs = std::filesystem;
    struct TCase {
        const char* what;
        std::function<void()> plant;
    };
    const TCase cases[] = {
        {"an earlier copy", [&] { WriteFile(Path("cat.recovered.qvc"), "earlier\r\n"); }},
        {"only the group file of an earlier copy",
         [&] { WriteFile(Path("cat.recovered.qvg"), "EARLIER\r\n"); }},
        {"dangling links to where no file should come",
         [&] {
             // The targets do not exist. A program that simply opened the link's name for writing
             // would create them, which the checks on the planted names would show.
             fs::create_symlink(Path("planted.qvc"), Path("cat.recovered.qvc"));
             fs::create_symlink(Path("planted.qvg"), Path("cat.recovered.qvg"));
         }},
        {"a dangling link at the group file's name only",
         [&] { fs::create_symlink(Path("planted.qvg"), Path("cat.recovered.qvg")); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both pairs left by the round before. Removing a link removes the link itself, and
        // a missing name is no error.
        for (const char* name : {"cat.recovered.qvc", "cat.recovered.qvg", "cat.recovered-2.qvc",
                                 "cat.recovered-2.qvg"})
            fs::remove(Path(name));
        c.plant();
        std::map<std::string, std::string> before;
        for (const char* name : {"cat.recovered.qvc", "cat.recovered.qvg"})
            if (fs::is_symlink(Path(name)))
                before[name] = "-> " + fs::read_symlink(Path(name)).string();
            else if (fs::exists(Path(name)))
                before[name] = ReadFile(Path(name));
        OpenWithUnsavedEntry();
        Send(SIGHUP);
        // The copy moves to the second pair even when just one name of the first is taken, so its
        // two files keep matching names.
        EXPECT_EQ(ReadFile(Path("cat.recovered-2.qvc")), recovered);
        EXPECT_EQ(ReadFile(Path("cat.recovered-2.qvg")), "DOCS\r\nTOOLS\r\n");
        for (const auto& [name, was] : before)
            EXPECT_EQ(fs::is_symlink(Path(name)) ? "-> " + fs::read_symlink(Path(name)).string()
                                                 : ReadFile(Path(name)),
                      was)
                << name;
        EXPECT_FALSE(fs::exists(Path("planted.qvc")));
        EXPECT_FALSE(fs::exists(Path("planted.qvg")));
        // A lone name of the first pair gets no partner.
        EXPECT_EQ(fs::exists(fs::symlink_status(Path("cat.recovered.qvc"))),
                  before.count("cat.recovered.qvc") > 0);
        EXPECT_EQ(fs::exists(fs::symlink_status(Path("cat.recovered.qvg"))),
                  before.count("cat.recovered.qvg") > 0);
        Application.DestroyForms();
        ForgetAllForms();
        CreateAllForms();
        Main().Show();
    }
}

TEST_F(SessionEndTest, WithNoPlaceBesideTheCatalogTheCopyGoesToTheHomeFolder) {
    // A catalog never saved has no folder of its own; a long name catalog stays one.
    Main().MnuFileNewLngClick(nullptr);
    Main().ListBox.Add(MakeLine("Annual report.doc", "", "Board copy"));
    Main().Modified = true;
    Send(SIGTERM);
    // In a long name catalog the name takes 41 columns: the 17 characters here are followed by 24
    // blanks, then nine for the empty group.
    EXPECT_EQ(ReadFile(Path("home/catalog.recovered.qve")),
              Pad("Annual report.doc", 41) + Pad("", 9) + "Board copy\r\n");
}

TEST_F(SessionEndTest, ACatalogInAFolderThePersonMayNotWriteHasItsCopyInTheHomeFolder) {
    // Permission bits do not stop root, so the folder would take the copy and the test would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    std::filesystem::create_directory(Path("shared"));
    WriteFile(Path("shared/cat.qvc"), catalog);
    Main().LoadCatalog(Path("shared/cat.qvc"), ctDos);
    Main().ListBox.Add(MakeLine("AUTOEXEC", "TOOLS", "Start-up commands"));
    Main().Modified = true;
    ::chmod(Path("shared").c_str(), 0555);
    // The folder is read-only just while the signal is handled. An ASSERT that fails in Send
    // returns from Send alone, so the write permission is given back in any case.
    Send(SIGTERM);
    ::chmod(Path("shared").c_str(), 0755);
    EXPECT_FALSE(FileExists(Path("shared/cat.recovered.qvc")));
    EXPECT_EQ(ReadFile(Path("home/cat.recovered.qvc")), recovered);
}

TEST_F(SessionEndTest, WhenNoCopyCanBeWrittenTheSignalAsksAsExitDoes) {
    OpenWithUnsavedEntry();
    // Neither the catalog's folder nor the home folder is there to take a copy.
    Main().Settings.FileName = Path("gone/cat.qvc");
    ::setenv("HOME", Path("no-home").c_str(), 1);
    script.Box(mrCancel);
    // After Cancel the window stays open, so without this condition Send would run for its full
    // five seconds.
    Send(SIGTERM, [this] { return !script.Boxes.empty(); });
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, ProgName() + ": Save changes?");
    EXPECT_TRUE(Main().Visible());
    // A cancelled end writes no settings; the file appears once the second signal is answered with
    // No.
    EXPECT_FALSE(FileExists(IniPath()));

    script.Box(mrNo);
    Send(SIGTERM);
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(FileExists(IniPath()));
}

TEST_F(SessionEndTest, ALogoutThatLetsTheProgramAskAsksOnceAsExitDoes) {
    OpenWithUnsavedEntry();
    script.Box(mrCancel);
    EXPECT_FALSE(Application.QueryEndSession(true));
    EXPECT_TRUE(Main().Visible());

    script.Box(mrNo);
    EXPECT_TRUE(Application.QueryEndSession(true));
    // The session manager then ends the program: closing asks nothing more.
    Main().Close();
    EXPECT_FALSE(Main().Visible());
    // The two boxes are the two queries; Close, coming after the answer No, added none.
    EXPECT_EQ(script.Boxes.size(), 2u);
    EXPECT_TRUE(FileExists(IniPath()));
    EXPECT_EQ(ReadFile(Path("cat.qvc")), catalog);
    // The person was asked and chose not to save, so no copy is made.
    EXPECT_FALSE(FileExists(Path("cat.recovered.qvc")));
}

TEST_F(SessionEndTest, ALogoutCalledOffIsForgottenAtTheNextKey) {
    OpenWithUnsavedEntry();
    script.Box(mrNo);
    ASSERT_TRUE(Application.QueryEndSession(true));
    // Someone else called the logout off, and the person goes on working.
    QTest::keyClick(WidgetOf(Main(), Main().ListBox), Qt::Key_Down);
    // If the earlier No still counted, Exit would close without a question and this step would
    // stay unused.
    script.Box(mrCancel);
    Main().MnuFileExit.Click();
    EXPECT_EQ(script.Boxes.size(), 2u);
    EXPECT_TRUE(Main().Visible());
}

TEST_F(SessionEndTest, ALogoutThatForbidsAskingKeepsUnsavedChangesInACopy) {
    OpenWithUnsavedEntry();
    EXPECT_TRUE(Application.QueryEndSession(false));
    EXPECT_TRUE(script.Boxes.empty());
    // The copy is already there when the query returns, before the window is closed.
    EXPECT_EQ(ReadFile(Path("cat.recovered.qvc")), recovered);
    Main().Close();
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ReadFile(Path("cat.qvc")), catalog);
}

TEST_F(SessionEndTest, ASignalDuringADialogEndsTheProgramAndCancelsTheDialog) {
    OpenWithUnsavedEntry();
    // This step runs inside the dialog's modal call, so the signal is handled while the dialog is
    // still open.
    script.Modal([this](TForm&) {
        std::raise(SIGTERM);
        QElapsedTimer timer;
        timer.start();
        while (Main().Visible() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return mrCancel;
    });
    // Click returns after the modal step has ended, by which time the window must be closed.
    Main().MnuEditAdd.Click();
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(ReadFile(Path("cat.recovered.qvc")), recovered);
    EXPECT_TRUE(FileExists(IniPath()));
}

} // namespace
} // namespace qiva::testing
