// SPDX-License-Identifier: GPL-3.0-or-later
// Saving onto a disk that fills up: the test's folder is a small tmpfs of its own, which only
// a user allowed to mount (root in CI) can make; elsewhere the test says why it skips.
#include "tests/gui/AppFixture.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace qiva::testing {

using namespace platform;

namespace {

std::string Dos(int i) {
    std::string fnm = "F" + std::to_string(i);
    fnm.resize(9, ' ');
    return fnm + "DOCS     a description long enough to fill the disk soon, " + std::to_string(i);
}

class FullDiskTest : public AppTest {
protected:
    void BeforeCreation() override {
        folder_ = Path("");
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
        error_ = errno;
    }
    void TearDown() override {
        AppTest::TearDown();
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
            ::rmdir(folder_.c_str());
        }
    }

    // Takes all but about `left` bytes of the disk.
    void FillLeaving(const std::string& name, std::size_t left) {
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(folder_.c_str(), &fs), 0);
        const std::size_t free = std::size_t(fs.f_bavail) * fs.f_bsize;
        ASSERT_GT(free, left);
        WriteFile(Path(name), std::string(free - left, 'x'));
    }

    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_))
            names.insert(e.path().filename().string());
        return names;
    }

    bool mounted_ = false;
    int error_ = 0;
    std::string folder_;
};

} // namespace

TEST_F(FullDiskTest, ASaveOntoAFullDiskShowsTheBoxAndKeepsTheOldFiles) {
    if (!mounted_)
        GTEST_SKIP() << "mounting a small tmpfs is refused here (" << std::strerror(error_)
                     << "), so there is no disk to fill";
    const std::string cat = Path("cat.qvc");
    const std::string grp = Path("cat.qvg");
    const std::string ini = IniFileName();
    std::string oldCatalog;
    for (int i = 0; i < 600; ++i)
        oldCatalog += Dos(i) + "\r\n";
    WriteFile(cat, oldCatalog);
    WriteFile(grp, "DOCS\r\n");
    const std::string oldIni = "[Data]\r\nFileName=\r\n";
    WriteFile(ini, oldIni);
    script.File(cat);
    Main().MnuFileOpen.Click();
    ASSERT_EQ(Main().ListBox.Count(), 600);
    for (int i = 600; i < 1200; ++i)
        Main().ListBox.Add(Dos(i));
    Main().GroupList->Add("NEW");
    Main().Modified = true;
    // Room for the group file, not for a second, larger catalog.
    FillLeaving("filler", 3 * oldCatalog.size() / 2);
    const std::set<std::string> files = Files();

    script.Box(mrOk);
    Main().MnuFileSave.Click();

    ASSERT_EQ(script.Boxes.size(), 1u);
    EXPECT_EQ(script.Boxes[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(script.Boxes[0].Text, "Write error on file " + cat);
    EXPECT_TRUE(Main().Modified);
    EXPECT_EQ(ReadFile(cat), oldCatalog);
    EXPECT_EQ(ReadFile(grp), "DOCS\r\nNEW\r\n");
    EXPECT_EQ(Files(), files);

    // Closing on a disk with no room left: the question, then the settings box.
    FillLeaving("more", 0);
    script.Box(mrNo).Box(mrOk);
    Main().MnuFileExit.Click();
    ASSERT_EQ(script.Boxes.size(), 3u);
    EXPECT_EQ(script.Boxes[2].Text, "Unable to write to " + ini);
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(ReadFile(ini), oldIni);
    EXPECT_EQ(ReadFile(cat), oldCatalog);
}

} // namespace qiva::testing
