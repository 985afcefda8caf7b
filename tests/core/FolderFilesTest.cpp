// SPDX-License-Identifier: GPL-3.0-or-later
// Listing real folders that each test makes.
#include "core/FolderFiles.h"
#include "platform/base/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qiva;
namespace fs = std::filesystem;

namespace {

// Lists real folders under /tmp and compares the names, sizes, paths, times and errors that come
// back. Each test runs in a fresh folder of its own, filled through Make and the filesystem calls,
// and the folder is removed afterwards. Tests that take rights away from that folder leave it to
// the teardown to give them back; a test that closes a subfolder reopens it itself.
class FolderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-folder-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    // An ordinary user cannot empty a folder without read, write and enter rights, so the owner's
    // rights come back before the removal.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string Make(const std::string& name, const std::string& bytes = "x") {
        const std::string path = dir_ + "/" + name;
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test lists it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::vector<std::string> Names(const std::vector<TFolderFile>& files) {
        std::vector<std::string> names;
        for (const TFolderFile& f : files)
            names.push_back(f.Name);
        return names;
    }
    std::string dir_;
};

TEST_F(FolderFilesTest, ListsRegularFilesInTheCatalogsOrderAndLeavesTheRestOut) {
    Make("b file.txt", "12345");
    Make("README.TXT");
    Make("Readme.txt");
    Make("a.doc");
    // Description files are regular files too, yet neither spelling is expected in the listing.
    Make("descript.ion", "a.doc Text\r\n");
    Make("DESCRIPT.ION");
    fs::create_directory(dir_ + "/sub");
    ::mkfifo((dir_ + "/pipe").c_str(), 0600);
    fs::create_symlink(dir_ + "/a.doc", dir_ + "/link.doc");
    fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
    fs::create_symlink(dir_ + "/sub", dir_ + "/sublink");

    const std::vector<TFolderFile> files = ListFolderFiles(dir_);
    // Equal names in the catalog's order, by their bytes: upper case first.
    EXPECT_EQ(Names(files), (std::vector<std::string>{"a.doc", "b file.txt", "link.doc",
                                                      "README.TXT", "Readme.txt"}));
    EXPECT_EQ(files[1].Size, 5u);
    EXPECT_EQ(files[1].Path, dir_ + "/b file.txt");
    struct stat st {};
    ::stat((dir_ + "/b file.txt").c_str(), &st);
    EXPECT_EQ(files[1].Modified, std::int64_t(st.st_mtim.tv_sec));
}

TEST_F(FolderFilesTest, AFolderThatCannotBeOpenedIsAnOpenError) {
    EXPECT_THROW(ListFolderFiles(dir_ + "/missing"), platform::EFOpenError);
    Make("plain");
    EXPECT_THROW(ListFolderFiles(dir_ + "/plain"), platform::EFOpenError);
    // The superuser passes mode bits by, so mode 0 would stop nothing there.
    if (::geteuid() != 0) {
        ::chmod(dir_.c_str(), 0);
        EXPECT_THROW(ListFolderFiles(dir_), platform::EFOpenError);
    }
}

TEST_F(FolderFilesTest, GivenPathsKeepOnlyRegularFiles) {
    const std::string a = Make("z.txt");
    const std::string b = Make("A.txt");
    fs::create_directory(dir_ + "/sub");
    ::mkfifo((dir_ + "/pipe").c_str(), 0600);
    // Starting at -1 shows that the counts are set afresh: adding to them would end at 1, not 2.
    TLeftOut left{-1, -1};
    const std::vector<TFolderFile> files =
        FilesOfPaths({a, dir_ + "/sub", dir_ + "/gone", b, dir_ + "/pipe", dir_}, &left);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"A.txt", "z.txt"}));
    EXPECT_EQ(files[1].Path, a);
    // The subfolder and dir_ itself; the missing path and the pipe make up the other count.
    EXPECT_EQ(left.Folders, 2);
    EXPECT_EQ(left.Others, 2);
}

TEST_F(FolderFilesTest, AFolderThatCanBeReadButNotEnteredSaysSo) {
    Make("a.txt");
    fs::create_directory(dir_ + "/sub");
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser enters every folder";
    ::chmod(dir_.c_str(), 0400);
    // An exception of an unrelated type would leave the test and fail it.
    try {
        ListFolderFiles(dir_);
        ADD_FAILURE() << "listed";
    } catch (const EFolderNotEntered& e) {
        EXPECT_EQ(std::string(e.what()), "The folder " + dir_ +
                                             " can be read but not entered, so its files "
                                             "cannot be looked at.");
    }
}

TEST_F(FolderFilesTest, ALinkIntoAFolderThatCannotBeEnteredIsLeftOutAlone) {
    Make("a.txt");
    fs::create_directory(dir_ + "/closed");
    Make("closed/secret.txt");
    fs::create_symlink(dir_ + "/closed/secret.txt", dir_ + "/link.txt");
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser enters every folder";
    ::chmod((dir_ + "/closed").c_str(), 0600);
    // EXPECT lets a failed comparison still reach the chmod that reopens the subfolder, which
    // TearDown does not do.
    EXPECT_EQ(Names(ListFolderFiles(dir_)), (std::vector<std::string>{"a.txt"}));
    ::chmod((dir_ + "/closed").c_str(), 0700);
}

} // namespace
