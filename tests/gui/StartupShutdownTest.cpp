// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/AppFixture.h"

#include "dialogs/QivaGLst.h"
#include "platform/base/FileSystem.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace qiva::testing {

using namespace platform;

namespace {

// Each test may leave a settings file for the program to find when it starts.
class StartupShutdownTest : public AppTest {
protected:
    // Runs before the forms are made. Derived fixtures fill in settings and expectBoxAtStart first
    // and call this last, since it acts on both at once.
    void BeforeCreation() override {
        // Empty means no file at all, as on a first start.
        if (!settings.empty())
            WriteFile(IniPath(), settings);
        // The answer must be waiting beforehand, because the box appears while the forms are being
        // created.
        if (expectBoxAtStart)
            script.Box(mrOk);
    }

    std::string IniPath() const { return Path(ExeFile() + ".INI"); }
    // The executable's file name without its folder: what follows the last slash, or the whole
    // path if there is none.
    static std::string ExeFile() {
        const std::string real = QCoreApplication::applicationFilePath().toStdString();
        return real.substr(real.rfind('/') + 1);
    }

    // One run of the program ends as a person ends it, and the next one starts; between
    // runs once the settings are written.
    void Restart(bool expectBox = false, const std::function<void()>& between = {}) {
        // The forms are created without being shown, and the window has to be open for Exit to
        // close it and write the settings.
        Main().Show();
        Main().MnuFileExit.Click();
        Application.DestroyForms();
        ForgetAllForms();
        // At this point the settings file is written and no form exists, so a test can change
        // files here and the next run reads them as changed.
        if (between)
            between();
        if (expectBox)
            script.Box(mrOk);
        CreateAllForms();
    }
    std::string StoredFileName() {
        const std::string ini = ReadFile(IniPath());
        const std::size_t at = ini.find("FileName=");
        if (at == std::string::npos)
            return "<none>";
        return ini.substr(at + 9, ini.find("\r\n", at) - at - 9);
    }

    // Contents of the settings file for the first start; left empty, none is written.
    std::string settings;
    // Set by fixtures whose first start reports an error. The box is answered with OK.
    bool expectBoxAtStart = false;
};

TEST_F(StartupShutdownTest, WithoutASettingsFileTheWindowTakesTheDefaultBounds) {
    // No settings were given, so no file was written and the values are the built-in ones.
    EXPECT_EQ(Main().Settings, DefaultSettings);
    EXPECT_EQ(Main().Top(), 0);
    EXPECT_EQ(Main().Left(), 0);
    EXPECT_EQ(Main().Height(), 640);
    EXPECT_EQ(Main().Width(), 1000);
    // The list keeps its design font, and the header takes a copy of it.
    EXPECT_EQ(Main().ListBox.Font(), TFont("Courier", -15, clBlack));
    EXPECT_EQ(Main().Header.Font(), Main().ListBox.Font());
    EXPECT_EQ(DlgGrpLst->GrpList.Font(), DefaultFont());
    // No search has been made yet, so there is none to repeat.
    EXPECT_EQ(Main().LastFind, TFindKind::fkNone);
    EXPECT_FALSE(Main().CanFindAgain());
}

class StoredSettingsTest : public StartupShutdownTest {
protected:
    void BeforeCreation() override {
        // "Annual report.doc" has 17 characters and 24 spaces bring it to 41, the column where the
        // group starts. The group takes 9 more and the description follows.
        const std::string line =
            std::string("Annual report.doc").append(24, ' ') + "DOCS     Board copy";
        WriteFile(Path("cat.qve"), line + "\r\n");
        WriteFile(Path("cat.qvg"), "DOCS\r\nTOOLS\r\n");
        // The values differ from the defaults checked in the test above, so a setting that was
        // ignored would show. CatType=1 is read as ctLong.
        settings = "[Data]\r\nFileName=" + Path("cat.qve") +
                   "\r\nCatType=1\r\n[Options]\r\nByGroup=1\r\nToolbar=0\r\n"
                   "[Position]\r\nTop=5\r\nLeft=7\r\nHeight=500\r\nWidth=800\r\n"
                   "[ListFont]\r\nName=Courier\r\nSize=12\r\nBold=1\r\n"
                   "[GrpListFont]\r\nName=Fixedsys\r\nSize=10\r\n";
        StartupShutdownTest::BeforeCreation();
    }
};

TEST_F(StoredSettingsTest, StartsWithTheLastCatalogInItsKindOrderViewAndBounds) {
    EXPECT_EQ(Main().Settings.FileName, Path("cat.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_TRUE(Main().Settings.ByGroup);
    EXPECT_FALSE(Main().Toolbar.Visible());
    ASSERT_EQ(Main().ListBox.Count(), 1);
    EXPECT_EQ(LineFnm(Main().ListBox.Items(0)), "Annual report.doc");
    // In group order the line in the list starts with the group in its 9 columns, although the
    // file has the name first.
    EXPECT_EQ(Main().ListBox.Items(0).substr(0, 9), "DOCS     ");
    // TOOLS is counted too, although no entry uses it: the list comes from the group file, not
    // from the entries.
    EXPECT_EQ(Main().GroupList->Count(), 2);
    EXPECT_FALSE(Main().Modified);
    EXPECT_EQ(Main().Top(), 5);
    EXPECT_EQ(Main().Left(), 7);
    EXPECT_EQ(Main().Height(), 500);
    EXPECT_EQ(Main().Width(), 800);
    // The file stores points and the font a negative height in pixels: at 96 dots to the inch, 12
    // points are 12 * 96 / 72 = 16.
    EXPECT_EQ(Main().ListBox.Font(), TFont("Courier", -16, clBlack, {true, false, false, false}));
    EXPECT_EQ(Main().Header.Font(), Main().ListBox.Font());
    // A row is as high as the font needs, but not less than 16.
    EXPECT_EQ(Main().ListBox.ItemHeight(),
              std::max(16, QFontMetrics(WidgetOf(Main(), Main().ListBox)->font()).height()));
    EXPECT_EQ(DlgGrpLst->GrpList.Font().Name, "Fixedsys");
}

class MissingCatalogTest : public StartupShutdownTest {
protected:
    void BeforeCreation() override {
        // The catalog named here is never created, so the start has to report it.
        settings = "[Data]\r\nFileName=" + Path("gone.qve") + "\r\nCatType=1\r\n";
        expectBoxAtStart = true;
        StartupShutdownTest::BeforeCreation();
    }
};

TEST_F(MissingCatalogTest, ACatalogThatNoLongerExistsIsReportedAndTheWindowOpensEmpty) {
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, "Cannot open file " + Path("gone.qve"));
    EXPECT_EQ(script.Boxes[0].Caption, "Scrivello");
    // A missing catalog keeps its name, so that the next save creates it.
    EXPECT_EQ(Main().Settings.FileName, Path("gone.qve"));
    EXPECT_EQ(Main().Settings.CatType, ctLong);
    EXPECT_EQ(Main().ListBox.Count(), 0);
    // The view shows the settings and the idle handler serves the group list all the same.
    EXPECT_EQ(Main().StatusTxt.Caption(), Path("gone.qve"));
    EXPECT_TRUE(Main().MnuOptionsToolbar.Checked());
    EXPECT_TRUE(Application.OnIdle);
}

class UnreadableGroupsAtStartTest : public StartupShutdownTest {
protected:
    void BeforeCreation() override {
        WriteFile(Path("cat.qvc"), "README   DOCS     Read me first\r\n");
        // A folder with the name of the group file exists but cannot be read as a file, for root
        // either, so loading the catalog fails at its groups.
        std::filesystem::create_directory(Path("cat.qvg"));
        settings = "[Data]\r\nFileName=" + Path("cat.qvc") + "\r\n";
        expectBoxAtStart = true;
        StartupShutdownTest::BeforeCreation();
    }
};

TEST_F(UnreadableGroupsAtStartTest, ACatalogNotReadKeepsNoNameASaveCouldWriteOver) {
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, "Cannot open file " + Path("cat.qvg"));
    EXPECT_EQ(Main().ListBox.Count(), 0);
    // The catalog itself is there, unlike in the test of the missing one, so keeping its name
    // would let a save replace it with an empty list.
    EXPECT_EQ(Main().Settings.FileName, "");
    // Saving asks for a name instead of writing an empty catalog over the unread one.
    script.FileCancel();
    Main().MnuFileSave.Click();
    EXPECT_EQ(ReadFile(Path("cat.qvc")), "README   DOCS     Read me first\r\n");
}

TEST_F(UnreadableGroupsAtStartTest, TheSettingsRememberTheCatalogForTheNextStart) {
    // The name for the settings file is kept apart from Settings.FileName, which is empty after
    // the failed start.
    EXPECT_EQ(Main().RememberedCatalogName(), Path("cat.qvc"));
    // The folder is still in the way, so the second start fails as the first did and its box has
    // to be answered.
    Restart(true);
    EXPECT_EQ(StoredFileName(), Path("cat.qvc"));
    // Mended in between, the next start opens it.
    std::filesystem::remove(Path("cat.qvg"));
    WriteFile(Path("cat.qvg"), "DOCS\r\n");
    Restart();
    EXPECT_EQ(StoredFileName(), Path("cat.qvc"));
    EXPECT_EQ(Main().Settings.FileName, Path("cat.qvc"));
    // The line itself is checked, since the remembered name would be the same without the catalog
    // being read.
    EXPECT_EQ(ListLines(), std::vector<std::string>{"README   DOCS     Read me first"});
}

TEST_F(UnreadableGroupsAtStartTest, ACatalogChosenAfterwardsTakesItsPlace) {
    const struct {
        const char* name;
        std::function<void()> choose;
        // The name that the settings should hold after the choice. New leaves it empty, as the
        // catalog it starts has no file.
        std::string remembered;
    } cases[] = {
        {"New", [this] { Main().MnuFileNewDos.Click(); }, ""},
        {"Save as",
         [this] {
             script.File(Path("other.qvc"));
             Main().MnuFileSaveAs.Click();
         },
         Path("other.qvc")},
        {"Open",
         [this] {
             // An empty file is enough here, as only its name is checked.
             WriteFile(Path("third.qvc"), "");
             script.File(Path("third.qvc"));
             Main().MnuFileOpen.Click();
         },
         Path("third.qvc")},
        {"an Open that fails",
         [this] {
             // This opens the catalog whose groups still cannot be read. The box comes up again,
             // and its name stays the remembered one.
             script.File(Path("cat.qvc"));
             script.Box(mrOk);
             Main().MnuFileOpen.Click();
         },
         Path("cat.qvc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run that ends here writes settings of its own. Putting the first ones back in
        // between lets each case begin with cat.qvc named and unread, whatever the case before
        // chose.
        Restart(true, [this] { WriteFile(IniPath(), settings); });
        c.choose();
        EXPECT_EQ(Main().RememberedCatalogName(), c.remembered);
        // The next start shows a box only if it tries cat.qvc again, because cat.qvg is still a
        // folder.
        Restart(!c.remembered.empty() && c.remembered == Path("cat.qvc"));
        EXPECT_EQ(StoredFileName(), c.remembered);
    }
}

class LongCatalogPathTest : public StartupShutdownTest {
protected:
    void BeforeCreation() override {
        std::string folder = Path("");
        while (folder.size() < 280)
            folder += std::string(90, 'f') + "/";
        std::filesystem::create_directories(folder);
        catalog = folder + std::string(300 - folder.size() - 4, 'c') + ".qvc";
        WriteFile(catalog, "README   DOCS     Read me first\r\n");
        settings = "[Data]\r\nFileName=" + catalog + "\r\n";
        StartupShutdownTest::BeforeCreation();
    }
    std::string catalog;
};

TEST_F(LongCatalogPathTest, ACatalogPathOf300BytesSurvivesThreeRuns) {
    ASSERT_EQ(catalog.size(), 300u);
    // Each round reads the name, writes it at closing and reads it again in the next start. A name
    // cut short on either way would fail the comparison or leave the list empty.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Main().Settings.FileName, catalog);
        EXPECT_EQ(ListLines(), std::vector<std::string>{"README   DOCS     Read me first"});
        Restart();
        EXPECT_EQ(StoredFileName(), catalog);
    }
}

TEST_F(StartupShutdownTest, ClosingWritesTheSettingsWithTheBoundsOfTheMoment) {
    Main().Show();
    Main().SetBounds(11, 12, 700, 450);
    // The handler is called directly and switches the hints from their default to off, so the file
    // must hold Hints=0.
    Main().MnuOptionsHintsClick(nullptr);
    Main().MnuFileExit.Click();
    EXPECT_FALSE(Main().Visible());
    const std::string ini = ReadFile(IniPath());
    for (const char* section : {"[Data]", "[Options]", "[Position]", "[ListFont]", "[GrpListFont]"})
        EXPECT_NE(ini.find(section), std::string::npos) << section;
    EXPECT_NE(ini.find("Hints=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Width=700\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Height=450\r\n"), std::string::npos);
}

TEST_F(StartupShutdownTest, WithoutSavePosClosingKeepsTheStoredPosition) {
    Main().MnuOptionsSavePosClick(nullptr);
    Main().Show();
    // These bounds must not reach the file: it keeps 640 and 1000, the defaults the run started
    // with.
    Main().SetBounds(30, 40, 720, 480);
    Main().MnuFileExit.Click();
    const std::string ini = ReadFile(IniPath());
    EXPECT_NE(ini.find("SavePos=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Height=640\r\nWidth=1000\r\n"), std::string::npos) << ini;
}

TEST_F(StartupShutdownTest, CancelAtTheSaveQuestionKeepsTheWindowOpenAndWritesNothing) {
    Main().Show();
    Main().ListBox.Add(MakeLine("README", "", "x"));
    Main().Modified = true;
    script.Box(mrCancel);
    Main().MnuFileExit.Click();
    EXPECT_TRUE(Main().Visible());
    // The question comes before anything is written, so a cancelled closing leaves no settings
    // file.
    EXPECT_FALSE(FileExists(IniPath()));

    // No drops the change to the catalog, but the settings are saved all the same.
    script.Box(mrNo);
    Main().MnuFileExit.Click();
    EXPECT_FALSE(Main().Visible());
    EXPECT_TRUE(FileExists(IniPath()));
}

TEST_F(StartupShutdownTest, SettingsThatCannotBeWrittenAreReportedAndTheWindowClosesAnyway) {
    // A folder where the settings file should be cannot be replaced by a file.
    std::filesystem::create_directory(IniPath());
    Main().Show();
    // The answer is queued ahead because the box appears during the click on Exit.
    script.Box(mrOk);
    Main().MnuFileExit.Click();
    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Text, "Unable to write to " + IniPath());
    // The caption differs from the "Scrivello" on the boxes about catalogs.
    EXPECT_EQ(script.Boxes[0].Caption, "Error");
    EXPECT_FALSE(Main().Visible());
}

TEST_F(StartupShutdownTest, TheGroupListFontChosenInTheDialogIsRememberedAtClosing) {
    // The font is set on the dialog's list itself, without opening the dialog. The flags start
    // with bold and italic, so this one is italic only.
    DlgGrpLst->GrpList.SetFont(TFont("Courier", -20, clBlack, {false, true, false, false}));
    Main().Show();
    Main().MnuFileExit.Click();
    const std::string ini = ReadFile(IniPath());
    // A height of -20 pixels is stored as 20 * 72 / 96 = 15 points. The keys are searched as one
    // piece, so their order in the section counts as well.
    EXPECT_NE(ini.find("[GrpListFont]\r\nName=Courier\r\nSize=15\r\nColor=0\r\nBold=0\r\nItalic=1"),
              std::string::npos)
        << ini;
}

} // namespace
} // namespace qiva::testing
