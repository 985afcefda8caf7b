// SPDX-License-Identifier: GPL-3.0-or-later
// How the program starts as a desktop program: the catalog named on the command line, the
// window icon at every scale.
#include "tests/gui/AppFixture.h"

#include "app/CommandLine.h"
#include "core/BuildInfo.h"

#include <QCoreApplication>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <filesystem>

namespace qiva::testing {

using namespace platform;

namespace {

// The settings remember one catalog; the command line names another.
class StartupCatalogTest : public AppTest {
protected:
    // Prepares the files, the settings and the startup catalog that the main window will find. The
    // settings point to last.qve, so opening given.qvc proves that the command line wins.
    void BeforeCreation() override {
        WriteFile(Path("last.qve"), std::string("Last.doc").append(33, ' ') + "\r\n");
        WriteFile(Path("given.qvc"), "README   DOCS     Read me first\r\n"
                                     "SETUP    TOOLS    Installer\r\n");
        WriteFile(Path("given.qvg"), "DOCS\r\nTOOLS\r\n");
        // CatType here goes with last.qve. The test expects ctDos for given.qvc, so the kind must
        // come from the named catalog, while ByGroup is meant to carry over.
        WriteFile(IniPath(), "[Data]\r\nFileName=" + Path("last.qve") +
                                 "\r\nCatType=1\r\n[Options]\r\nByGroup=1\r\n");
        SetStartupCatalog(Path(given));
        // The message comes up while the program is starting, so its answer has to be queued
        // beforehand.
        if (expectBox)
            script.Box(mrOk);
    }
    // The startup catalog is set outside the fixture and would outlast it, so it is emptied again
    // for the tests that follow.
    ~StartupCatalogTest() override { SetStartupCatalog(""); }

    // The settings file is named after the running executable: a program at /build/tests gives
    // tests.INI in the test's directory.
    std::string IniPath() const {
        const std::string real = QCoreApplication::applicationFilePath().toStdString();
        return Path(real.substr(real.rfind('/') + 1) + ".INI");
    }

    // BeforeCreation() reads this and expectBox, so a derived fixture must change them before it
    // calls the base version.
    std::string given = "given.qvc";
    bool expectBox = false;
};

TEST_F(StartupCatalogTest, OpensInPlaceOfTheLastWithItsOwnKindAndTheStoredOrder) {
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(Main().Settings.FileName, Path("given.qvc"));
    EXPECT_EQ(Main().Settings.CatType, ctDos);
    EXPECT_TRUE(Main().Settings.ByGroup);
    // The stored order puts the group first: the record README in DOCS is listed as DOCS, then
    // README.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"DOCS     README   Read me first",
                                                     "TOOLS    SETUP    Installer"}));
    // The two groups come from given.qvg, which shares the catalog's base name.
    EXPECT_EQ(Main().GroupList->Count(), 2);
    EXPECT_FALSE(Main().Modified);
    // As after Open, the settings now remember the catalog that was shown.
    ASSERT_TRUE(Main().Close());
    EXPECT_NE(ReadFile(IniPath()).find("FileName=" + Path("given.qvc") + "\r\n"), std::string::npos)
        << ReadFile(IniPath());
}

class MissingStartupCatalogTest : public StartupCatalogTest {
protected:
    void BeforeCreation() override {
        given = "new.QVE";
        StartupCatalogTest::BeforeCreation();
    }
};

TEST_F(MissingStartupCatalogTest, StartsANewCatalogOfThatNameThatTheFirstSaveCreates) {
    EXPECT_TRUE(script.Boxes.empty()) << script.Boxes[0].Text;
    EXPECT_EQ(Main().Settings.FileName, Path("new.QVE"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_EQ(Main().StatusTxt.Caption(), Path("new.QVE"));
    EXPECT_EQ(Main().ListBox.Count(), 0);
    EXPECT_FALSE(Main().Modified);
    Main().MnuFileSave.Click();
    EXPECT_TRUE(script.Boxes.empty());
    EXPECT_EQ(ReadFile(Path("new.QVE")), "");
    EXPECT_EQ(ReadFile(Path("last.qve")), std::string("Last.doc").append(33, ' ') + "\r\n");
}

// A name that is there but cannot be read, or that a new catalog cannot take, is reported
// as at any start, and kept so that a save can create it.
TEST_F(StartupCatalogTest, ANameThatCannotBeANewCatalogIsReported) {
    std::filesystem::create_directory(Path("dir.qvc"));
    WriteFile(Path("lone.qvg"), "DOCS\r\n");
    const struct {
        std::string name, why;
    } cases[] = {
        {"dir.qvc", "a folder of that name"},
        {"lone.qvc", "its group file is there, so a catalog was"},
        {"gone/new.qvc", "its folder is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Application.DestroyForms();
        ForgetAllForms();
        script.Boxes.clear();
        SetStartupCatalog(Path(c.name));
        script.Box(mrOk);
        CreateAllForms();
        ASSERT_EQ(script.Boxes.size(), 1u);
        EXPECT_EQ(script.Boxes[0].Text.rfind("Cannot open file " + Path(""), 0), 0u)
            << script.Boxes[0].Text;
    }
}

TEST_F(AppTest, TheWindowIconIsDrawnForEverySizeAndScale) {
    const QIcon icon = WindowOf(Main())->windowIcon();
    QList<QSize> expected;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected.append(QSize(size, size));
    // Sorted by width because the test does not rely on the order in which the icon reports its
    // sizes.
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
    // At 1.5 and 2 times the 16 and 32 pixel icons are drawings of their own, not scaled.
    const struct {
        int size;
        qreal scale;
        const char* drawing;
    } cases[] = {{16, 1.0, ":/app-icon/16.png"},
                 {16, 1.5, ":/app-icon/24.png"},
                 {16, 2.0, ":/app-icon/32.png"},
                 {32, 1.5, ":/app-icon/48.png"},
                 {32, 2.0, ":/app-icon/64.png"}};
    for (const auto& c : cases) {
        // The pixmap holds size times scale pixels: 16 at 1.5 gives 24 by 24, which is why that
        // row names the 24 pixel drawing.
        QImage shown = icon.pixmap(QSize(c.size, c.size), c.scale)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Drops the scale carried over from the pixmap, so that the image counts in plain pixels
        // like the drawing.
        shown.setDevicePixelRatio(1);
        // Compared as the pixmap holds them, so half-transparent edges match exactly.
        const QImage drawing =
            QImage(c.drawing).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A wrong resource path gives a null image, and stopping here reports it as such instead
        // of as a mismatch.
        ASSERT_FALSE(drawing.isNull()) << c.drawing;
        EXPECT_EQ(shown.size(), drawing.size()) << c.size << " at " << c.scale;
        EXPECT_TRUE(shown == drawing) << c.size << " at " << c.scale;
    }
}

} // namespace
} // namespace qiva::testing
