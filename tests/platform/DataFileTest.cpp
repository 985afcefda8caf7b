// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/DataFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A program folder and an installed data folder, as a build, a portable copy or an
// installation lays them out.
class FindDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/qiva-data-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(Bin());
        fs::create_directories(Share());
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Bin() const { return root_ + "/bin"; }
    std::string Share() const { return root_ + "/share/scrivello"; }
    // The second folder is spelled through "/../" on purpose of the comparison: the result is
    // expected as the folder exactly as given plus the name, with nothing normalised, so tests
    // compare with this spelling and not with Share().
    std::vector<std::string> Folders() const { return {Bin(), Bin() + "/../share/scrivello"}; }
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

    std::string root_;
};

TEST_F(FindDataFileTest, AFileBesideTheProgramComesFirst) {
    Touch(Bin() + "/QIVA.HLP");
    Touch(Share() + "/QIVA.HLP");
    EXPECT_EQ(FindDataFile(Folders(), "QIVA.HLP"), Bin() + "/QIVA.HLP");
}

TEST_F(FindDataFileTest, AnInstalledFileIsFoundInTheDataFolder) {
    Touch(Share() + "/QIVA.HLP");
    EXPECT_EQ(FindDataFile(Folders(), "QIVA.HLP"), Bin() + "/../share/scrivello/QIVA.HLP");
}

// The name exists in the first folder, but as a directory, so a check for mere existence would
// stop there.
TEST_F(FindDataFileTest, AFolderOfThatNameDoesNotCount) {
    fs::create_directory(Bin() + "/QIVA.HLP");
    Touch(Share() + "/QIVA.HLP");
    EXPECT_EQ(FindDataFile(Folders(), "QIVA.HLP"), Bin() + "/../share/scrivello/QIVA.HLP");
}

// A path comes back even when nothing was found, so a result does not prove that the file exists.
TEST_F(FindDataFileTest, WhenNoFolderHoldsItThePathBesideTheProgramIsGiven) {
    EXPECT_EQ(FindDataFile(Folders(), "QIVA.HLP"), Bin() + "/QIVA.HLP");
}

} // namespace
} // namespace platform
