// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "core/BuildInfo.h"
#include "core/QivaGlob.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace qiva {
namespace {

using TAction = TCommandLine::TAction;

// One command line and what must come of it. The arguments come without the program's name, so an
// empty list stands for a plain start.
struct ParseCase {
    std::vector<std::string> args;
    TAction action;
    // Filled only where the action is Run. The rows for Help, Version and Fail expect it empty,
    // even if the line did name a catalog.
    std::string catalog;
    std::string error;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// All three fields are compared in each case, so a refused line must also leave no catalog behind,
// and an accepted one no error text.
TEST_P(ParseCommandLineTest, GivesTheActionTheCatalogAndTheError) {
    const ParseCase& c = GetParam();
    const TCommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Action, c.action);
    EXPECT_EQ(line.Catalog, c.catalog);
    EXPECT_EQ(line.Error, c.error);
}

// Some rows fix which rule wins. Of "--version" and "--help" the first decides, and "--help" after
// two catalogs still gives help, not the complaint about the second name. After "--", "-style" and
// "x" are two names, so that line fails for having two catalogs and not for an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{{}, TAction::Run, "", ""}, ParseCase{{"cat.qvc"}, TAction::Run, "cat.qvc", ""},
        ParseCase{{"/data/My Files/CAT.QVE"}, TAction::Run, "/data/My Files/CAT.QVE", ""},
        // Bytes that are not UTF-8 are a file name all the same.
        ParseCase{{"caf\xe9.qvc"}, TAction::Run, "caf\xe9.qvc", ""},
        ParseCase{{"--help"}, TAction::Help, "", ""}, ParseCase{{"-h"}, TAction::Help, "", ""},
        ParseCase{{"--version"}, TAction::Version, "", ""},
        // Before Qt has taken out its options, they and their values are still there.
        ParseCase{{"-platform", "offscreen", "--version"}, TAction::Version, "", ""},
        ParseCase{{"--version", "--help"}, TAction::Version, "", ""},
        // Qt's options are Qt's, in each form Qt reads them, before and after the catalog.
        ParseCase{{"-platform", "xcb", "cat.qvc"}, TAction::Run, "cat.qvc", ""},
        ParseCase{{"cat.qvc", "--style", "fusion", "-reverse"}, TAction::Run, "cat.qvc", ""},
        ParseCase{{"-style=fusion", "-display", ":1", "cat.qvc"}, TAction::Run, "cat.qvc", ""},
        ParseCase{{"-session", "1a2b", "-name", "qiva"}, TAction::Run, "", ""},
        // An option's value is the option's, whatever it looks like.
        ParseCase{{"-title", "-x"}, TAction::Run, "", ""},
        // Without its value it is no option Qt takes, nor one of ours.
        ParseCase{{"cat.qvc", "-platform"}, TAction::Fail, "", "unknown option '-platform'"},
        ParseCase{{"--", "-style", "x"},
                  TAction::Fail,
                  "",
                  "only one catalog can be opened, not '-style' and 'x'"},
        ParseCase{{"a.qvc", "b.qvc", "--help"}, TAction::Help, "", ""},
        // After "--" everything is a name.
        ParseCase{{"--", "--help"}, TAction::Run, "--help", ""},
        ParseCase{{"--", "-odd.qvc"}, TAction::Run, "-odd.qvc", ""},
        ParseCase{{"--bogus"}, TAction::Fail, "", "unknown option '--bogus'"},
        ParseCase{{"-x", "cat.qvc"}, TAction::Fail, "", "unknown option '-x'"},
        ParseCase{{"-"}, TAction::Fail, "", "a catalog cannot be read from standard input"},
        ParseCase{{""}, TAction::Fail, "", "the catalog's name is empty"},
        ParseCase{{"a.qvc", "b.qve"},
                  TAction::Fail,
                  "",
                  "only one catalog can be opened, not 'a.qvc' and 'b.qve'"}),
    // Numbered too: "--help" and "-- --help" would be one name.
    [](const ::testing::TestParamInfo<ParseCase>& test) {
        std::string words;
        // An empty argument adds the word "empty"; otherwise the case with one empty argument
        // would be named like the case with none. GoogleTest wants each name in the suite to be
        // unique, which the index ensures.
        for (const std::string& arg : test.param.args)
            words += arg.empty() ? " empty " : arg + " ";
        return std::to_string(test.index) + "_" + testkit::CaseName(words);
    });

TEST(AnswerCommandLine, PrintsTheVersionFromTheBuildAndSucceeds) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({TAction::Version, "", ""}, out, err), 0);
    // Only the first line is compared, so more text may follow the version without breaking this
    // test.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              std::string("qiva (Scrivello) ") + ProgramVersion);
    EXPECT_EQ(err.str(), "");
}

TEST(AnswerCommandLine, PrintsTheUsageAndSucceeds) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({TAction::Help, "", ""}, out, err), 0);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the usage line. On failure the whole output is shown.
    EXPECT_EQ(out.str().rfind("Usage: qiva [OPTION]... [CATALOG]\n", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
}

// The message is prefixed with the program's name and goes to the error stream alone, so standard
// output stays empty for whoever reads it.
TEST(AnswerCommandLine, ReportsAnUnusableLineOnTheErrorStreamWithStatusTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(AnswerCommandLine({TAction::Fail, "", "unknown option '-x'"}, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "qiva: unknown option '-x'\nTry 'qiva --help' for more information.\n");
}

// A ".." step is kept because, behind a symbolic link, dropping it together with the folder before
// it could name a different file. A single dot and a doubled slash can go without changing the
// target. The folder may end in a slash or not, and the root folder must not give "//cat.qvc".
TEST(AbsolutePath, JoinsTheCurrentFolderAndDropsOnlyTheDotSteps) {
    const struct {
        std::string path, cwd, expected;
    } cases[] = {
        {"cat.qvc", "/home/ann", "/home/ann/cat.qvc"},
        {"./cat.qvc", "/home/ann", "/home/ann/cat.qvc"},
        {"sub/./cat.qvc", "/home/ann/", "/home/ann/sub/cat.qvc"},
        {"../cat.qvc", "/home/ann", "/home/ann/../cat.qvc"},
        {"/abs//x/./CAT.QVE", "/home/ann", "/abs/x/CAT.QVE"},
        {"cat.qvc", "/", "/cat.qvc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsolutePath(c.path, c.cwd), c.expected) << c.path << " in " << c.cwd;
}

// The extension is compared without regard to case: ".qve" and ".QVE" give ctLong. Another
// extension, or none, gives ctDos.
TEST(StartupCatalog, TakesThePlaceOfTheLastCatalogWithTheKindOfItsExtension) {
    const struct {
        std::string path;
        std::uint8_t kind;
    } cases[] = {
        {"/data/cat.qve", ctLong}, {"/data/CAT.QVE", ctLong}, {"/data/cat.qvc", ctDos},
        {"/data/cat.txt", ctDos},  {"/data/cat", ctDos},
    };
    for (const auto& c : cases) {
        TSettings settings = DefaultSettings;
        settings.FileName = "/old/last.qve";
        // Starts from the opposite kind, so the check below cannot pass merely because the kind
        // was left as it was.
        settings.CatType = c.kind == ctDos ? ctLong : ctDos;
        settings.ByGroup = true;
        SetStartupCatalog(c.path);
        UseStartupCatalog(settings);
        EXPECT_EQ(settings.FileName, c.path);
        EXPECT_EQ(settings.CatType, c.kind) << c.path;
        EXPECT_TRUE(settings.ByGroup) << "the display order is the settings' own";
    }
    // The start-up catalog is kept outside the settings and outlives a test, so it is cleared for
    // the tests that follow.
    SetStartupCatalog("");
}

TEST(StartupCatalog, WithoutOneTheSettingsStayAsRead) {
    SetStartupCatalog("");
    TSettings settings = DefaultSettings;
    settings.FileName = "/old/last.qve";
    settings.CatType = ctLong;
    // A copy taken before the call lets the comparison cover the settings as a whole, not just the
    // two fields set here.
    const TSettings read = settings;
    UseStartupCatalog(settings);
    EXPECT_EQ(settings, read);
}

TEST(StartupCatalog, ARelativeNameIsTakenFromTheCurrentFolder) {
    SetStartupCatalog("./cat.qvc");
    const std::string cwd = std::filesystem::current_path().string();
    // The name was given with "./" and is expected without it, joined to the folder the test runs
    // in.
    EXPECT_EQ(StartupCatalog(), AbsolutePath("cat.qvc", cwd));
    EXPECT_EQ(StartupCatalog()[0], '/');
    SetStartupCatalog("");
}

} // namespace
} // namespace qiva
