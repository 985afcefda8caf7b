// SPDX-License-Identifier: GPL-3.0-or-later
// Save and closing with every system call of the writer failing in turn: each failure shows
// its box, leaves the old file byte for byte and no temporary beside it, and keeps Modified.
#include "tests/gui/AppFixture.h"
#include "tests/gui/CatalogLines.h"

#include "platform/base/SafeWrite.h"
#include "tests/support/SysCallName.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace qiva::testing {

using namespace platform;

namespace {

// Answers every box with OK and records it, since a swept save may fail or not.
class TBoxRecorder : public TScriptedUser {
public:
    // Forms and dialogs are cancelled and noted, so a test can tell that a save asked for
    // something other than a message box.
    int AnswerModal(TForm&) override {
        Unexpected.push_back("form");
        return mrCancel;
    }
    int MessageBox(const TMessageBox& box) override {
        Boxes.push_back(box);
        return mrOk;
    }
    bool FileDialog(TFileDialog&) override {
        Unexpected.push_back("file dialog");
        return false;
    }
    bool FontDialog(TFontDialog&) override {
        Unexpected.push_back("font dialog");
        return false;
    }
    bool FolderDialog(TFolderDialog&) override {
        Unexpected.push_back("folder dialog");
        return false;
    }

    std::vector<TMessageBox> Boxes;
    std::vector<std::string> Unexpected;
};

// Fails the n-th system call of the writer, counted from 1.
struct FailNth {
    // A failAt of 0 matches no call, since count is already 1 when first compared; such an object
    // only counts. The optional stays empty when the chosen call does not come.
    int failAt = 0;
    int count = 0;
    std::optional<TSysCall> failed;
    int operator()(TSysCall call) {
        if (++count != failAt)
            return 0;
        failed = call;
        return call == TSysCall::Write ? ENOSPC : EIO;
    }
};

class SaveFaultTest : public AppTest {
protected:
    // Puts the cache inside the test's folder, so that a file a save leaves there shows up in
    // Files().
    void SetUp() override {
        AppTest::SetUp();
        ::setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    }
    void TearDown() override {
        // A failed ASSERT leaves the test at once, perhaps with a hook still set that refers to a
        // local FailNth, so the hook must go before anything else runs.
        SetFaultHook({});
        AppTest::TearDown();
    }

    // Every file under the test's folder, the cache included.
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Path("")))
            if (!e.is_directory())
                names.insert(e.path().lexically_relative(Path("")).string());
        return names;
    }

    // As root, a file whose group is another: the save must give it back, so the sweep
    // reaches fchown too. An attribute of the user's brings in the attribute calls.
    void Decorate(const std::string& path) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 0, 4242), 0);
        }
        // Four bytes, without the terminating zero. A file system that takes no user attributes is
        // no failure: xattrs becomes false and the test does not ask for a failing SetXattr.
        xattrs = ::setxattr(path.c_str(), "user.xdg.comment", "mine", 4, 0) == 0;
    }
    bool xattrs = false;

    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        return bytes;
    }
};

} // namespace

// Saves once with a hook that only counts, then once for each counted call with that call failing,
// and compares the files with those of the clean save. This needs each save to make the same calls
// in the same order, so the starting state is rebuilt each time.
TEST_F(SaveFaultTest, EveryFailingCallOfASaveShowsItsBoxAndKeepsTheOldFiles) {
    std::vector<std::string> lines;
    // Entries 0, 3, 6 and so on have no group and the others are in DOCS, so sorting by group has
    // something to part.
    for (int i = 0; i < 2000; ++i)
        lines.push_back(
            Dos("F" + std::to_string(i), i % 3 ? "DOCS" : "", "entry " + std::to_string(i)));
    const std::string oldCatalog = Crlf(lines);
    const std::string oldGroups = Crlf({"DOCS", "OLD"});
    const std::string cat = Path("cat.qvc");
    const std::string grp = Path("cat.qvg");
    struct Road {
        const char* name;
        bool byGroup;
        bool hardLink;
    } roads[] = {
        {"file-name order", false, false},
        {"group order", true, false},
        {"a catalog with a second hard link", false, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto arrange = [&] {
            // The old names are removed first: writing over a file would keep its inode, and with
            // it a second link from the round before, and create_hard_link throws when the new
            // name exists.
            std::filesystem::remove(cat);
            std::filesystem::remove(grp);
            std::filesystem::remove(Path("link.qvc"));
            WriteFile(cat, oldCatalog);
            WriteFile(grp, oldGroups);
            Decorate(cat);
            Decorate(grp);
            if (road.hardLink)
                std::filesystem::create_hard_link(cat, Path("link.qvc"));
            // Written anew here, not by another: no question before the save.
            Main().ForgetFiles();
        };
        std::set<std::string> files = {"cat.qvc", "cat.qvg"};
        if (road.hardLink)
            files.insert("link.qvc");

        arrange();
        Main().Settings.ByGroup = road.byGroup;
        script.File(cat);
        Main().MnuFileOpen.Click();
        ASSERT_EQ(Main().ListBox.Count(), 2000);
        // Name and group alike: the same line in either order.
        Main().ListBox.Add(Dos("NEW", "NEW", "added"));
        Main().GroupList->Add("NEW");

        // One save as it goes when nothing fails: what it writes, and how many calls it takes.
        // Each save below starts from files written anew, so none looks on disk first.
        Main().ForgetFiles();
        Main().Modified = true;
        FailNth counting;
        // The lambda holds counting by reference: a copy in the hook would do its own counting and
        // leave count at 0 here.
        SetFaultHook([&](TSysCall c) { return counting(c); });
        {
            TBoxRecorder user;
            Main().MnuFileSave.Click();
            ASSERT_TRUE(user.Boxes.empty()) << user.Boxes[0].Text;
        }
        SetFaultHook({});
        const std::string newCatalog = ReadFile(cat);
        const std::string newGroups = ReadFile(grp);
        // The old and the new must differ, or the comparisons below could not tell a kept file
        // from a written one.
        ASSERT_NE(newCatalog, oldCatalog);
        ASSERT_EQ(newGroups, Crlf({"DOCS", "NEW", "OLD"}));

        std::set<TSysCall> failing;
        bool catalogFailed = false;
        for (int n = 1; n <= counting.count; ++n) {
            arrange();
            Main().Modified = true;
            FailNth faults;
            faults.failAt = n;
            TBoxRecorder user;
            SetFaultHook([&](TSysCall c) { return faults(c); });
            Main().MnuFileSave.Click();
            SetFaultHook({});
            ASSERT_TRUE(faults.failed);
            // Stands after the ASSERT because it reads the optional, which is empty if the save
            // made fewer than n calls.
            SCOPED_TRACE("call " + std::to_string(n) + ", " + SysCallName(*faults.failed));
            EXPECT_TRUE(user.Unexpected.empty());
            EXPECT_EQ(Files(), files);
            // No box means the save could do without the failed call, so it must have gone through
            // in full.
            if (user.Boxes.empty()) {
                EXPECT_FALSE(Main().Modified);
                EXPECT_EQ(ReadFile(cat), newCatalog);
                EXPECT_EQ(ReadFile(grp), newGroups);
                continue;
            }
            failing.insert(*faults.failed);
            ASSERT_EQ(user.Boxes.size(), 1u);
            const TMessageBox& box = user.Boxes[0];
            EXPECT_EQ(box.Caption, "Scrivello");
            EXPECT_EQ(box.Type, TMsgDlgType::mtError);
            EXPECT_EQ(box.Buttons, int(mbOK));
            EXPECT_TRUE(Main().Modified);
            EXPECT_EQ(ReadFile(cat), oldCatalog);
            // The group file is written first, and stays written when the catalog fails.
            const bool onCatalog = box.Text.find(cat) != std::string::npos;
            // The two paths differ in their last letter, so neither contains the other and the
            // search above tells them apart.
            const std::string named = onCatalog ? cat : grp;
            EXPECT_TRUE(box.Text == "Cannot create file " + named ||
                        box.Text == "Write error on file " + named)
                << box.Text;
            EXPECT_EQ(ReadFile(grp), onCatalog ? newGroups : oldGroups);
            // The group file's calls come first, so once a failing call has named the catalog, a
            // later n naming the group file would mean the order had changed. The flag is updated
            // after the check, for the rounds to come.
            EXPECT_FALSE(catalogFailed && !onCatalog) << "the group file fails after the catalog";
            catalogFailed = catalogFailed || onCatalog;
            if (road.hardLink) {
                EXPECT_EQ(ReadFile(Path("link.qvc")), oldCatalog);
            }
        }
        EXPECT_TRUE(catalogFailed);
        // The failure of each of these kinds must have shown a box at least once; a kind the
        // writer no longer made would be missing from the set and be noticed here.
        for (const TSysCall call : {TSysCall::Open, TSysCall::Write, TSysCall::Fsync,
                                    TSysCall::Close, TSysCall::Fstat, TSysCall::Link})
            EXPECT_TRUE(failing.count(call)) << SysCallName(call);
        if (xattrs) {
            EXPECT_TRUE(failing.count(TSysCall::SetXattr));
        }
        // A rename puts another inode at the path and would part the catalog from its second name,
        // so on that road the sweep looks for a failing Unlink instead.
        EXPECT_TRUE(failing.count(road.hardLink ? TSysCall::Unlink : TSysCall::Rename));
        if (::geteuid() == 0) {
            EXPECT_TRUE(failing.count(TSysCall::Fchown));
        }
    }
}

TEST_F(SaveFaultTest, EveryFailingCallOfTheSettingsSaveShowsItsBoxAndKeepsTheOldFile) {
    const std::string ini = IniFileName();
    const std::string oldIni = "[Data]\r\nFileName=\r\n; kept as it stands\r\n"
                               "[Position]\r\nTop=99\r\nLeft=99\r\n";
    auto arrange = [&] {
        std::filesystem::remove(ini);
        WriteFile(ini, oldIni);
        Decorate(ini);
    };
    const std::string iniName = std::filesystem::path(ini).filename().string();

    arrange();
    Main().Show();
    FailNth counting;
    SetFaultHook([&](TSysCall c) { return counting(c); });
    {
        TBoxRecorder user;
        Main().MnuFileExit.Click();
        ASSERT_TRUE(user.Boxes.empty()) << user.Boxes[0].Text;
    }
    SetFaultHook({});
    const std::string newIni = ReadFile(ini);
    // The comment line in the old file has to survive the rewrite, while the whole must differ
    // from the old file for the comparisons below to mean something.
    ASSERT_NE(newIni.find("; kept as it stands\r\n"), std::string::npos);
    ASSERT_NE(newIni, oldIni);

    std::set<TSysCall> failing;
    for (int n = 1; n <= counting.count; ++n) {
        arrange();
        // Exit closes the window, so each round has to show it again before it can be left again.
        Main().Show();
        FailNth faults;
        faults.failAt = n;
        TBoxRecorder user;
        SetFaultHook([&](TSysCall c) { return faults(c); });
        Main().MnuFileExit.Click();
        SetFaultHook({});
        ASSERT_TRUE(faults.failed);
        SCOPED_TRACE("call " + std::to_string(n) + ", " + SysCallName(*faults.failed));
        EXPECT_FALSE(Main().Visible()) << "the window closes all the same";
        EXPECT_EQ(Files(), std::set<std::string>{iniName});
        if (user.Boxes.empty()) {
            EXPECT_EQ(ReadFile(ini), newIni);
            continue;
        }
        failing.insert(*faults.failed);
        ASSERT_EQ(user.Boxes.size(), 1u);
        EXPECT_EQ(user.Boxes[0].Type, TMsgDlgType::mtError);
        // One text whichever call failed, unlike the catalog's save, which has one for creating
        // and one for writing.
        EXPECT_EQ(user.Boxes[0].Text, "Unable to write to " + ini);
        EXPECT_EQ(ReadFile(ini), oldIni);
    }
    // Rename is asked for without a condition, as the settings file has no second link here.
    for (const TSysCall call : {TSysCall::Open, TSysCall::Write, TSysCall::Fsync, TSysCall::Link,
                                TSysCall::Rename, TSysCall::Close})
        EXPECT_TRUE(failing.count(call)) << SysCallName(call);
}

} // namespace qiva::testing
