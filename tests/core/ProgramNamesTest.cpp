// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QivaGlob.h"

#include <gtest/gtest.h>

#include <string>

using namespace qiva;

TEST(ProgramNames, FromTheProgramPath) {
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
    EXPECT_EQ(TSettings{}, DefaultSettings);
}
