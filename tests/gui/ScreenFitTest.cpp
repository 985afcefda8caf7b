// SPDX-License-Identifier: GPL-3.0-or-later
// Windows open inside the screen: run on a screen of 1280 x 1024 at QT_SCALE_FACTOR=2, which
// leaves 640 x 512 for windows whose design asks for 1000 x 640.
#include "tests/gui/AppFixture.h"
#include "tests/support/RuntimeFolder.h"

#include "dialogs/QivaAbou.h"
#include "platform/ui/HelpEngine.h"
#include "platform/ui/ScreenArea.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <functional>

namespace qiva::testing {

using namespace platform;

namespace {

// Checks that windows come up wholly inside the screen's available area and that fitting them
// there changes the settings file only as intended. A table tests the rectangle function FitInto
// by itself. The fixture tests start the forms from a chosen settings file, show a window, compare
// its frame with the area, then exit through the menu and read the file back. The platform and the
// scale factor are put into the environment in main before the application object exists, because
// Qt reads them when that object is built.
QRect Area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

::testing::AssertionResult OnScreen(QWidget* window) {
    // A null window gives a readable failure here, so callers may pass the result of a search
    // without testing it first.
    if (!window)
        return ::testing::AssertionFailure() << "no window";
    const QRect frame = window->frameGeometry();
    // A frame that shares its edges with the area counts as inside, so a window of exactly the
    // area's size passes.
    if (Area().contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
           << frame.height() << " is not inside " << Area().width() << "x" << Area().height();
}

std::string Key(const std::string& ini, const std::string& key) {
    // The line break in front keeps the key from matching the tail of a longer one. It also means
    // that a key on the very first line is not found. Sections are not looked at: the first match
    // in the text wins.
    const std::size_t at = ini.find("\r\n" + key + "=");
    if (at == std::string::npos)
        return "<none>";
    // Skips the line break, the key and the equals sign. For "Width" found at 10 the value starts
    // at 10 + 5 + 3 = 18.
    const std::size_t from = at + key.size() + 3;
    return ini.substr(from, ini.find("\r\n", from) - from);
}

class ScreenFitTest : public AppTest {
protected:
    std::string IniPath() const {
        const std::string real = QCoreApplication::applicationFilePath().toStdString();
        // Takes what follows the last slash, so "/build/gui" gives "gui.INI". Without a slash,
        // npos + 1 wraps to 0 and the whole name is used.
        return Path(real.substr(real.rfind('/') + 1) + ".INI");
    }
    // A run that starts from the settings given.
    void StartWith(const std::string& settings) {
        // The old forms go first, and the file is written before the new ones are made, because
        // the settings are read during creation: the font test sees their effect before any Show.
        Application.DestroyForms();
        ForgetAllForms();
        WriteFile(IniPath(), settings);
        CreateAllForms();
    }
    void Close() {
        Main().MnuFileExit.Click();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(Main().Visible());
    }
};

} // namespace

TEST(FitInto, ShrinksAndMovesAFrameIntoTheAreaButNeverBelowItsMinimum) {
    // The size is settled first, then the place. A top of 32767 with height 400 ends at 512 - 400
    // = 112, and a left of 400 with width 500 ends at 640 - 500 = 140.
    const QRect area(0, 0, 640, 512);
    const QSize minimum(325, 130);
    struct Case {
        const char* name;
        QRect frame, fitted;
    } cases[] = {
        {"inside stays", {10, 20, 400, 200}, {10, 20, 400, 200}},
        {"the design at scale 2", {0, 0, 1000, 640}, {0, 0, 640, 512}},
        {"far below", {0, 32767, 500, 400}, {0, 112, 500, 400}},
        {"far left", {-5000, 10, 500, 400}, {0, 10, 500, 400}},
        {"over the right edge", {400, 0, 500, 400}, {140, 0, 500, 400}},
        {"huge", {0, 0, 32767, 32767}, {0, 0, 640, 512}},
        {"below the minimum", {0, 0, 0, 0}, {0, 0, 325, 130}},
        {"negative size", {100, 100, -1, -1}, {100, 100, 325, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitInto(c.frame, minimum, area), c.fitted);
    }
    // A minimum larger than the area: the top left corner stays in it.
    EXPECT_EQ(FitInto({300, 300, 100, 100}, {700, 600}, area), QRect(0, 0, 700, 600));
    // An area that does not begin at the origin, as beside a panel.
    EXPECT_EQ(FitInto({0, 0, 1000, 640}, minimum, {40, 30, 600, 482}), QRect(40, 30, 600, 482));
}

TEST_F(ScreenFitTest, TheScreenIsTheOneThisTestIsAbout) {
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 512));
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
}

TEST_F(ScreenFitTest, AtScaleFactorTwoTheDefaultWindowFitsTheScreen) {
    // Before Show the window still has its design size, so the fitting checked below is the work
    // of Show.
    EXPECT_EQ(Main().Width(), 1000);
    EXPECT_EQ(Main().Height(), 640);
    Main().Show();
    EXPECT_TRUE(OnScreen(WindowOf(Main())));
    EXPECT_LE(Main().Width(), 640);
    EXPECT_GE(Main().Width(), Main().MinWidth());
    EXPECT_GE(Main().Height(), Main().MinHeight());
    // Written back as the window is, Save position being on.
    const int width = Main().Width(), height = Main().Height();
    Close();
    const std::string ini = ReadFile(IniPath());
    EXPECT_EQ(Key(ini, "Width"), std::to_string(width));
    EXPECT_EQ(Key(ini, "Height"), std::to_string(height));
}

TEST_F(ScreenFitTest, StoredValuesThatWouldBreakTheWindowAreClampedOnScreenOnly) {
    struct Case {
        const char* name;
        std::string position;
    } cases[] = {
        {"far below", "Top=32767\r\n"},
        {"far left", "Left=-5000\r\n"},
        {"far right and above", "Top=-32768\r\nLeft=32767\r\n"},
        {"huge", "Height=32767\r\nWidth=32767\r\n"},
        {"no size at all", "Height=0\r\nWidth=0\r\n"},
        {"a negative size", "Height=-1\r\nWidth=-300\r\n"},
    };
    for (const Case& c : cases) {
        for (bool savePos : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (savePos ? ", Save position" : ", not saved"));
            StartWith("[Options]\r\nSavePos=" + std::string(savePos ? "1" : "0") +
                      "\r\n[Position]\r\n" + c.position);
            Main().Show();
            EXPECT_TRUE(OnScreen(WindowOf(Main())));
            EXPECT_GE(Main().Width(), Main().MinWidth());
            EXPECT_GE(Main().Height(), Main().MinHeight());
            // Taken before Close, as the window stands on screen. The fields are 16 bits wide, and
            // the cases reach both ends of that range, -32768 and 32767.
            const TWindowBounds real{std::int16_t(Main().Top()), std::int16_t(Main().Left()),
                                     std::int16_t(Main().Height()), std::int16_t(Main().Width())};
            const TSettings read = Main().Settings;
            Close();
            const std::string ini = ReadFile(IniPath());
            // As the window was, or as they were read.
            const TWindowBounds expected =
                savePos ? real : TWindowBounds{read.Top, read.Left, read.Height, read.Width};
            EXPECT_EQ(Key(ini, "Top"), std::to_string(expected.Top));
            EXPECT_EQ(Key(ini, "Left"), std::to_string(expected.Left));
            EXPECT_EQ(Key(ini, "Height"), std::to_string(expected.Height));
            EXPECT_EQ(Key(ini, "Width"), std::to_string(expected.Width));
            if (!savePos) {
                // The expected values came from Settings after Show, so they would agree even if
                // the fitting had altered Settings. Searching for the original text rules that
                // out.
                EXPECT_NE(("\r\n" + ini).find(c.position), std::string::npos) << ini;
            }
        }
    }
}

TEST_F(ScreenFitTest, AListFontTooLargeForAnyScreenIsTakenAtTheLargestSize) {
    StartWith("[ListFont]\r\nSize=2147483647\r\n[GrpListFont]\r\nSize=2147483647\r\n");
    EXPECT_EQ(Main().ListBox.Font().Size(), MaxFontSize);
    EXPECT_EQ(Main().Header.Font().Size(), MaxFontSize);
    Main().Show();
    // FitInto keeps a minimum that is larger than the area, so the window can fit only if its
    // minimum height does.
    EXPECT_LE(Main().MinHeight(), Area().height());
    EXPECT_TRUE(OnScreen(WindowOf(Main())));
    Close();
    const std::string ini = ReadFile(IniPath());
    // Unlike a position, a font size is limited as it is read, and the limited size is what gets
    // written back.
    EXPECT_NE(ini.find("[ListFont]\r\nSize=72\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Height=" + std::to_string(Main().Height()) + "\r\n"), std::string::npos);
}

TEST_F(ScreenFitTest, ADialogOpensInsideTheScreen) {
    Main().Show();
    WindowOf(*AboutBox)->move(5000, -3000);
    // The expectation inside the step proves nothing if no dialog opens; the flag shows that it
    // ran.
    bool checked = false;
    script.Modal([&](TForm& form) {
        checked = true;
        EXPECT_TRUE(OnScreen(WindowOf(form)));
        return mrOk;
    });
    Main().MnuHelpAbout.Click();
    EXPECT_TRUE(checked);
}

TEST_F(ScreenFitTest, TheHelpWindowOpensInsideTheScreen) {
    THelpEngine::Instance().Command(Path("QIVA.HLP"), HELP_INDEX, 0);
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow" && w->isVisible())
            window = w;
    EXPECT_TRUE(OnScreen(window));
    // The engine is one shared instance, so its window is ended here and not left for the next
    // test.
    THelpEngine::Instance().Command(Path("QIVA.HLP"), HELP_QUIT, 0);
}

} // namespace qiva::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QIVA_SCREEN_CONFIG);
    qputenv("QT_SCALE_FACTOR", "2");
    // Declared before the inner block, so the folder outlives the application object that is
    // destroyed at the end of that block.
    const testkit::TRuntimeFolder runtime;
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
