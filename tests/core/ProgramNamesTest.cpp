// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QivaGlob.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace qiva;

// Checks how the program's short name and the path of its settings file come out of the path it
// was started with, and which settings file is then picked. The first tests compare plain string
// results of ProgName and IniFileName, then the stored values that the calls without an argument
// return. The later tests work in a real temporary folder, because the choice depends on what
// stands beside the program as well as on XDG_CONFIG_HOME and HOME. Stored names and environment
// variables belong to the whole process, so the tests here that change them put the old values
// back.
TEST(ProgramNames, FromTheProgramPath) {
    // The two results stop at different dots of the last path part. The name ends at the first dot
    // and is cut to eight characters, while the settings file replaces the text from the last dot
    // on. "A.B.EXE" therefore gives "A" but "A.B.INI".
    struct Case {
        std::string path, progName, iniFile;
    } cases[] = {
        {"C:\\APPS\\QIVA.EXE", "QIVA", "C:\\APPS\\QIVA.INI"},
        {"/usr/local/bin/qiva", "QIVA", "/usr/local/bin/qiva.INI"},
        {"A.B.EXE", "A", "A.B.INI"},
        {"C:\\APPS\\A.B.EXE", "A", "C:\\APPS\\A.B.INI"},
        {"/opt/scrivellonew/bin/scrivellonew", "SCRIVELL",
         "/opt/scrivellonew/bin/scrivellonew.INI"},
        {"C:\\APPS\\verylongname.exe", "VERYLONG", "C:\\APPS\\verylongname.INI"},
        {"C:QIVA.EXE", "QIVA", "C:QIVA.INI"},
        // Every one of the three separators ends a folder, also a dot in a folder's name.
        {"/home/u.v/qiva", "QIVA", "/home/u.v/qiva.INI"},
        {"C:\\MY.DIR\\qiva", "QIVA", "C:\\MY.DIR\\qiva.INI"},
        {"D:my.dir/sub\\Qiva.Exe", "QIVA", "D:my.dir/sub\\Qiva.INI"},
        {"a.b:qiva", "QIVA", "a.b:qiva.INI"},
        {"qiva", "QIVA", "qiva.INI"},
        {"/bin/qiva.", "QIVA", "/bin/qiva.INI"},
        {"/bin/.qiva", "", "/bin/.INI"},
        {"", "", ".INI"},
        {"/bin/", "", "/bin/.INI"},
        // Only ASCII letters change case.
        {"/bin/\xE9t\xE9.exe", "\xE9T\xE9", "/bin/\xE9t\xE9.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProgName(c.path), c.progName);
        EXPECT_EQ(IniFileName(c.path), c.iniFile);
    }
}

TEST(ProgramNames, SettingsFileKeepsAPathOfAnyLength) {
    // A path cut to 79 characters would name another file.
    const std::string folder = "/home/user/" + std::string(120, 'f') + "/bin/";
    EXPECT_EQ(IniFileName(folder + "qiva"), folder + "qiva.INI");
    EXPECT_EQ(IniFileName(folder + "qiva.exe"), folder + "qiva.INI");
    EXPECT_EQ(ProgName(folder + "qiva.exe"), "QIVA");
    // 3 + 300 + 9 = 312 characters, so a length kept in one byte could not hold it either.
    const std::string wide = "C:\\" + std::string(300, 'd') + "\\QIVA.EXE";
    EXPECT_EQ(IniFileName(wide), "C:\\" + std::string(300, 'd') + "\\QIVA.INI");
    EXPECT_EQ(ProgName(wide), "QIVA");
}

TEST(ProgramNames, StoredValuesAreReturned) {
    const std::string oldName = ProgName();
    const std::string oldIni = IniFileName();
    SetProgName("QIVA");
    SetIniFileName("/x/qiva.INI");
    EXPECT_EQ(ProgName(), "QIVA");
    EXPECT_EQ(IniFileName(), "/x/qiva.INI");
    // A failed EXPECT_EQ does not leave the test, so the old values are put back even when a check
    // above fails.
    SetProgName(oldName);
    SetIniFileName(oldIni);
}

TEST(Settings, DefaultsAreThoseOfANewRecord) {
    const TSettings& d = DefaultSettings;
    EXPECT_EQ(d.FileName, "");
    EXPECT_EQ(d.CatType, ctDos);
    EXPECT_FALSE(d.ByGroup);
    EXPECT_TRUE(d.Toolbar);
    EXPECT_TRUE(d.Header);
    EXPECT_TRUE(d.Statusbar);
    EXPECT_TRUE(d.Hints);
    EXPECT_TRUE(d.SavePos);
    EXPECT_EQ(d.Top, 0);
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Height, 640);
    EXPECT_EQ(d.Width, 1000);
    // Compares the whole record, after the single checks that tell which field differs.
    EXPECT_EQ(TSettings{}, DefaultSettings);
}

namespace {

// Sets or unsets environment variables for one test and puts them back after it.
class TEnvironment {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name saves the old value. A second one would otherwise save the
        // test's own value and restore that.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, apart from one that is set but empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TEnvironment() {
        // Set finds each name already saved, so it adds nothing to the map while this loop walks
        // through it.
        for (const auto& [name, value] : saved_)
            Set(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class SettingsPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, since mkdtemp writes the final name over the
        // X's.
        char pattern[] = "/tmp/qiva-place-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::filesystem::create_directory(dir_ + "/bin");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

} // namespace

TEST_F(SettingsPlaceTest, TheUsersOwnFileUnlessOneTheUserMayWriteStandsBesideTheProgram) {
    const std::string program = dir_ + "/bin/qiva";
    const std::string beside = dir_ + "/bin/qiva.INI";
    struct Case {
        const char* name;
        // Runs inside the loop, not while the table is built, so each case arranges its own file
        // or folder.
        std::function<void()> arrange;
        const char *xdg, *home;
        std::string expected;
    } cases[] = {
        {"none beside: the configuration folder", [] {}, "/cfg", "/home/u",
         "/cfg/scrivello/qiva.INI"},
        {"none beside, no XDG_CONFIG_HOME: under the home", [] {}, nullptr, "/home/u",
         "/home/u/.config/scrivello/qiva.INI"},
        {"an empty XDG_CONFIG_HOME counts as none", [] {}, "", "/home/u",
         "/home/u/.config/scrivello/qiva.INI"},
        {"a relative XDG_CONFIG_HOME is ignored", [] {}, "cfg", "/home/u",
         "/home/u/.config/scrivello/qiva.INI"},
        {"a portable copy's own file", [&] { std::ofstream(beside) << "[Data]\r\n"; }, "/cfg",
         "/home/u", beside},
        {"an empty file beside makes a copy portable", [&] { std::ofstream{beside}; }, "/cfg",
         "/home/u", beside},
        {"a folder of that name is no settings file",
         [&] { std::filesystem::create_directory(beside); }, "/cfg", "/home/u",
         "/cfg/scrivello/qiva.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a file or a folder. A missing path is no error
        // here.
        std::filesystem::remove_all(beside);
        c.arrange();
        TEnvironment env;
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(SettingsFileOf(program), c.expected);
    }
}

TEST_F(SettingsPlaceTest, TheUsersOwnFileIsNamedAfterTheProgram) {
    TEnvironment env;
    env.Set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(UserIniFileName(dir_ + "/bin/qiva"), "/cfg/scrivello/qiva.INI");
    EXPECT_EQ(UserIniFileName("/usr/bin/qiva-nightly"), "/cfg/scrivello/qiva-nightly.INI");
    // The dot in the folder "a.b" is not taken for the start of an extension.
    EXPECT_EQ(UserIniFileName("/opt/a.b/bin/qiva"), "/cfg/scrivello/qiva.INI");
}
