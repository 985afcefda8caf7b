// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QivaGlob.h"

#include "platform/base/Dialogs.h"
#include "platform/base/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace qiva {

using namespace platform;

namespace {

// Reads, writes and rereads a settings file in a temporary folder and checks the values, the two
// fonts and the raw bytes. Tests put a file in place with Write or WriteSettings, take it back
// with Read or ReadSettings, and compare. ReadSettings changes the objects it is given, so their
// earlier values show what a missing or bad key leaves alone. The recorder takes the place of the
// real user interface and answers OK to every box; its vectors grow together, one place per box,
// and must stay empty where no message is allowed.
class RecordingUi : public TUserInterface {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, int shownButtons, int,
                   TBoxText kind) override {
        kinds.push_back(kind);
        texts.push_back(text);
        types.push_back(type);
        buttons.push_back(shownButtons);
        return mrOk;
    }
    void SetCursor(TCursor) override {}
    std::vector<std::string> texts;
    std::vector<TMsgDlgType> types;
    std::vector<int> buttons;
    std::vector<TBoxText> kinds;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-settings-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        SetIniFileName(dir_ + "/qiva.INI");
        SetUserInterface(&ui);
        // Font sizes turn into heights by way of this shared value, so it is fixed to make the
        // expected heights hold on any screen: 12 points become 12 * 96 / 72 = 16.
        TFont::PixelsPerInch = 96;
    }
    void TearDown() override {
        SetUserInterface(nullptr);
        SetIniFileName("");
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& bytes) {
        std::ofstream(IniFileName(), std::ios::binary) << bytes;
    }
    std::string Read() {
        // A file that cannot be opened reads as an empty string, so the caller's search for a text
        // fails instead of throwing.
        std::ifstream in(IniFileName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    RecordingUi ui;
    TSettings settings = DefaultSettings;
    TFont listFont{"Courier", -15, clBlack};
    TFont grpFont = DefaultFont();
    std::string dir_;
};

TEST_F(SettingsTest, NoFileKeepsEveryDefaultAndBothFonts) {
    EXPECT_NO_THROW(ReadSettings(settings, listFont, grpFont));
    EXPECT_EQ(settings, DefaultSettings);
    EXPECT_EQ(listFont, TFont("Courier", -15, clBlack));
    EXPECT_EQ(grpFont, DefaultFont());
}

TEST_F(SettingsTest, ValuesConvertAsStoredAndBadOnesKeepTheCurrentValue) {
    // Numbers may be written as hexadecimal: 0x0 turns the toolbar off and $10 is 16. Header=2
    // counts as true because it is not 0, the empty Hints keeps its true, and wide is no number,
    // so Width stays 1000.
    Write("[Data]\nFileName=/home/me/CAT.QVE\nCatType=257\n"
          "[Options]\nByGroup=yes\nToolbar=0x0\nHeader=2\nHints=\nSavePos=0\n"
          "[Position]\nTop=-5\nLeft=$10\nHeight=70000\nWidth=wide\n");
    ReadSettings(settings, listFont, grpFont);
    EXPECT_EQ(settings.FileName, "/home/me/CAT.QVE");
    EXPECT_EQ(settings.CatType, 1); // the low 8 bits of 257
    EXPECT_FALSE(settings.ByGroup); // "yes" is no integer: the current value stays
    EXPECT_FALSE(settings.Toolbar);
    EXPECT_TRUE(settings.Header);
    EXPECT_TRUE(settings.Hints);
    EXPECT_FALSE(settings.SavePos);
    EXPECT_EQ(settings.Top, -5);
    EXPECT_EQ(settings.Left, 16);
    EXPECT_EQ(settings.Height, 4464); // the low 16 bits of 70000
    EXPECT_EQ(settings.Width, 1000);
}

TEST_F(SettingsTest, AMissingOrUnknownCatTypeMeansADosNameCatalog) {
    for (const char* data : {"[Data]\nFileName=x\n", "[Data]\nCatType=2\n", "[Data]\nCatType=-1\n",
                             "[Data]\nCatType=258\n"}) {
        SCOPED_TRACE(data);
        // Starting each round from ctLong shows that the DOS type comes from the reading: a
        // missing type does not keep the current value, as a missing font key does. 258 has the
        // low 8 bits 2 and -1 has 255, and neither is a known type.
        settings.CatType = ctLong;
        Write(data);
        ReadSettings(settings, listFont, grpFont);
        EXPECT_EQ(settings.CatType, ctDos);
    }
}

TEST_F(SettingsTest, AFontSectionChangesOnlyWhatItHolds) {
    Write("[ListFont]\nName=\nSize=12\nBold=1\n[GrpListFont]\nName=Fixedsys\nColor=255\n");
    listFont.Color = 0x800000;
    ReadSettings(settings, listFont, grpFont);
    EXPECT_EQ(listFont.Name, "Courier"); // an empty name leaves it
    EXPECT_EQ(listFont.Color, 0x800000); // no Color key leaves it
    EXPECT_EQ(listFont.Height, -16);     // 12 points at 96 pixels per inch
    EXPECT_TRUE(listFont.Style.Bold);
    EXPECT_EQ(grpFont.Name, "Fixedsys");
    EXPECT_EQ(grpFont.Color, 255);
}

TEST_F(SettingsTest, WrittenSettingsComeBackWithOnlyBoldAndItalicOfTheStyle) {
    settings.FileName = "/a/very/long/path/" + std::string(120, 'x') + "/Cat.qve";
    settings.CatType = ctLong;
    settings.ByGroup = true;
    settings.Hints = false;
    // All four style flags are set; the last two are not stored and come back false. Height -20 is
    // 15 points, and 15 * 96 / 72 gives 20 again.
    listFont = TFont("Courier", -20, 0x123456, {true, true, true, true});
    WriteSettings(settings, {10, 20, 500, 700}, listFont, grpFont);
    EXPECT_TRUE(ui.texts.empty());
    EXPECT_EQ(settings.Top, 10);
    EXPECT_EQ(settings.Width, 700);

    TSettings back = DefaultSettings;
    TFont backList("System", -13);
    TFont backGrp = DefaultFont();
    ReadSettings(back, backList, backGrp);
    EXPECT_EQ(back, settings);
    EXPECT_EQ(backList, TFont("Courier", -20, 0x123456, {true, true, false, false}));
    EXPECT_EQ(backGrp, grpFont);
}

// A key's value is one trimmed line: a path that would not survive that is quoted, and
// every other path stands as the original files hold it.
TEST_F(SettingsTest, EveryPathComesBackAsTheSameFile) {
    struct TCase {
        std::string path;
        std::string line; // as the settings file holds it
    };
    // Quotes are put round a path that has a line break, a blank or tab at an end, or a quote in
    // front. Within them a backslash is doubled; the second path has quotes and a backslash inside
    // but needs no quoting, so they stand as they are.
    const TCase cases[] = {
        {"/home/me/CAT.QVC", "FileName=/home/me/CAT.QVC"},
        {"/home/me/a \"b\" \\c.qvc", "FileName=/home/me/a \"b\" \\c.qvc"},
        {"/home/me/two\nlines.qvc", "FileName=\"/home/me/two\\nlines.qvc\""},
        {"/home/me/cr\r.qvc", "FileName=\"/home/me/cr\\r.qvc\""},
        {"/home/me/blank.qvc ", "FileName=\"/home/me/blank.qvc \""},
        {" lead.qvc", "FileName=\" lead.qvc\""},
        {"tab\t.qvc\t", "FileName=\"tab\\t.qvc\\t\""},
        {"\"quoted\".qvc", "FileName=\"\\\"quoted\\\".qvc\""},
        {"/x/[Data]\nFileName=/etc/passwd\n", "FileName=\"/x/[Data]\\nFileName=/etc/passwd\\n\""},
        {"back\\slash\n", "FileName=\"back\\\\slash\\n\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        settings.FileName = c.path;
        WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
        const std::string file = Read();
        // The line breaks on both sides make the match cover a whole line, so a stray quote or
        // blank at the end would fail it.
        EXPECT_NE(file.find("\r\n" + c.line + "\r\n"), std::string::npos) << file;
        TSettings back = DefaultSettings;
        ReadSettings(back, listFont, grpFont);
        EXPECT_EQ(back.FileName, c.path);
    }
}

TEST_F(SettingsTest, ANewFileHoldsTheFiveSectionsInTheirOrder) {
    WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
    const std::string text = Read();
    std::size_t at = 0;
    // The size 11 comes from height -15, as 15 * 72 / 96 is 11.25.
    for (const char* line : {"[Data]\r\nFileName=\r\nCatType=0\r\n",
                             "[Options]\r\nByGroup=0\r\nHeader=1\r\nToolbar=1\r\nStatusbar=1\r\n"
                             "Hints=1\r\nSavePos=1\r\n",
                             "[Position]\r\nTop=0\r\nLeft=0\r\nHeight=640\r\nWidth=1000\r\n",
                             "[ListFont]\r\nName=Courier\r\nSize=11\r\nColor=0\r\nBold=0\r\n"
                             "Italic=0\r\n",
                             "[GrpListFont]\r\n"}) {
        // Searching on from the last find makes the order count; a section that stood earlier
        // would not be found.
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
        at = found;
    }
}

TEST_F(SettingsTest, WithoutSavePosThePositionStaysAsRead) {
    settings.SavePos = false;
    settings.Top = 3;
    settings.Height = 400;
    // The rectangle passed in is ignored while SavePos is off: 3 and 400 are the values already in
    // settings, and 1000 is the default width.
    WriteSettings(settings, {50, 60, 700, 800}, listFont, grpFont);
    TSettings back = DefaultSettings;
    ReadSettings(back, listFont, grpFont);
    EXPECT_EQ(back.Top, 3);
    EXPECT_EQ(back.Height, 400);
    EXPECT_EQ(back.Width, 1000);
}

TEST_F(SettingsTest, FontSizesOutsideTheDialogsSizesAreTakenAsTheNearest) {
    struct Case {
        const char* size;
        int points;
    } cases[] = {
        {"2147483647", MaxFontSize},
        {"73", MaxFontSize},
        {"72", 72},
        {"12", 12},
        {"6", 6},
        {"5", MinFontSize},
        {"0", MinFontSize},
        {"-12", MinFontSize},
        {"-2147483648", MinFontSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Write(std::string("[ListFont]\r\nSize=") + c.size + "\r\n[GrpListFont]\r\nSize=" + c.size +
              "\r\n");
        ReadSettings(settings, listFont, grpFont);
        EXPECT_EQ(listFont.Size(), c.points);
        EXPECT_EQ(grpFont.Size(), c.points);
        // The 36 is half of 72 and rounds to the nearest pixel: 12 points give (1152 + 36) / 72 =
        // 16, 6 points give (576 + 36) / 72 = 8.
        EXPECT_EQ(listFont.Height, -(c.points * 96 + 36) / 72);
        // Written back as the font is.
        WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
        EXPECT_NE(Read().find("Size=" + std::to_string(c.points) + "\r\n"), std::string::npos);
    }
}

TEST_F(SettingsTest, ACatalogPathOfAnyLengthSurvivesEveryRun) {
    std::string path = "/home/me";
    while (path.size() < 4100)
        path += "/" + std::string(200, 'd');
    path += "/cat.qvc";
    for (std::size_t length : {246u, 255u, 256u, 300u, 4095u}) {
        SCOPED_TRACE(length);
        // Cutting at length - 4 and adding the four characters of .qvc gives the exact length, for
        // 255 a cut at 251.
        settings.FileName = path.substr(0, length - 4) + ".qvc";
        ASSERT_EQ(settings.FileName.size(), length);
        for (int run = 0; run < 3; ++run) {
            WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
            TSettings next = DefaultSettings;
            ReadSettings(next, listFont, grpFont);
            EXPECT_EQ(next.FileName, settings.FileName) << "run " << run;
        }
    }
}

TEST_F(SettingsTest, LinesOfTheUsersOwnAreKeptThroughAClosing) {
    const std::string note = "; " + std::string(400, 'n') + "\r\n";
    const std::string mine = "[Mine]\r\nKey=" + std::string(300, 'v') + "\r\n";
    Write(note + "[Data]\r\nFileName=/old.qvc\r\n\x1a\r\n" + mine);
    ReadSettings(settings, listFont, grpFont);
    WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
    const std::string text = Read();
    EXPECT_EQ(text.substr(0, note.size()), note);
    // The missing CatType joins the end of its section, behind the odd \x1a line and before
    // [Mine].
    EXPECT_NE(text.find("[Data]\r\nFileName=/old.qvc\r\n\x1a\r\nCatType=0\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(mine), std::string::npos) << text;
}

TEST_F(SettingsTest, TheUsersOwnSettingsFolderIsMadeAtTheFirstClosing) {
    SetIniFileName(dir_ + "/config/scrivello/qiva.INI");
    WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
    EXPECT_TRUE(ui.texts.empty());
    for (const char* folder : {"/config", "/config/scrivello"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir_ + folder).c_str(), &st), 0) << folder;
        // Both folders made on the way must be open to their owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_NE(Read().find("[GrpListFont]"), std::string::npos);
}

// The window shows the error; the routine shows no box of its own.
TEST_F(SettingsTest, AFileThatCannotBeWrittenIsAProfileErrorAndNoBox) {
    // A plain file where a folder is needed makes the write fail for the superuser too, which
    // taking rights away would not.
    std::ofstream(dir_ + "/afile") << "x";
    SetIniFileName(dir_ + "/afile/qiva.INI");
    try {
        WriteSettings(settings, {0, 0, 640, 1000}, listFont, grpFont);
        ADD_FAILURE() << "written";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_ + "/afile/qiva.INI");
    }
    EXPECT_TRUE(ui.texts.empty());
    // The cursor must be back to normal although the write ended in an exception.
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
}

} // namespace
} // namespace qiva
