// SPDX-License-Identifier: GPL-3.0-or-later
// Where an ordinary user's settings go: the program copied into a folder of its own, as an
// installation or a portable copy puts it, and run there by the program's own rule as the
// unprivileged test user (when the suite is root, which ignores permission bits).
#include "tests/saving/Driver.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qiva::testing {

namespace fs = std::filesystem;

namespace {

const std::string Catalog = "ALPHA    DOCS     first\r\n";
// The tests compare this file with the text byte for byte, so a run that rewrites it or adds to it
// fails.
const std::string RootsIni = "[Data]\r\nFileName=/root/secret.qvc\r\n; root's own\r\n";

// A file that cannot be opened reads as an empty string, so a search for text in it fails the test
// instead of throwing.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed stat is noted and the test goes on with the zeroed struct, which reads as owner 0 and
// mode 0.
struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Each test gets a temporary tree with the program in prefix/bin and a home beside it. The test
// arranges the permissions, Run starts the copy as uid_ and gid_, and the test then looks at what
// the run reported and at the files left behind. The members are public because the lambdas of the
// case table reach them through a reference to this class.
class SettingsPlaceAsUserTest : public ::testing::Test {
public:
    void SetUp() override {
        root_ = ::geteuid() == 0;
        if (root_) {
            const passwd* user = ::getpwnam("qiva-tester");
            ASSERT_NE(user, nullptr) << "the test_user fixture makes the user qiva-tester";
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
        } else {
            uid_ = ::getuid();
            gid_ = ::getgid();
        }
        // mkdtemp writes the chosen name into the array, so it cannot be a literal. It makes the
        // folder with mode 0700, and without the wider mode set below another user could not reach
        // the program or the home.
        char pattern[] = "/tmp/qiva-place-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::chmod(dir_.c_str(), 0755);
        home_ = dir_ + "/home";
        program_ = dir_ + "/prefix/bin/qiva";
        fs::create_directories(dir_ + "/prefix/bin");
        fs::create_directory(home_);
        // Without root this hands the folder to the user who owns it already, which the system
        // allows.
        ASSERT_EQ(::chown(home_.c_str(), uid_, gid_), 0);
        fs::copy_file(QIVA_SAVE_DRIVER, program_);
        ::chmod(program_.c_str(), 0755);
        Own(home_ + "/cat.qvc", Catalog);
        Own(home_ + "/cat.qvg", "DOCS\r\n");
    }
    // Installed may have taken the write permission from the program's folder. It is given back
    // first, since an owner who is not root cannot delete entries from a 0555 folder and
    // remove_all throws on an error.
    void TearDown() override {
        ::chmod(Bin().c_str(), 0755);
        fs::remove_all(dir_);
    }

    std::string Bin() const { return dir_ + "/prefix/bin"; }
    std::string Beside() const { return Bin() + "/qiva.INI"; }

    // A file of the user's.
    void Own(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        // A failed ASSERT leaves this helper only; the caller goes on, with the test marked as
        // failed.
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(::chown(path.c_str(), uid_, gid_), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    // The program's folder as an installation leaves it: root's where we are root; where we
    // are not, one the user may not write either.
    void Installed() {
        if (!root_)
            ::chmod(Bin().c_str(), 0555);
    }

    // One run: opens the catalog, closes the window.
    TDriverRun Run(const char* xdgConfigHome) {
        const std::string cache = home_ + "/.cache";
        // The driver opens the catalog named here and writes its settings when the window closes,
        // so no save is asked for. The environment decides where the settings go, and a null
        // XDG_CONFIG_HOME stands for an unset one.
        TDriverProcess process(program_, {"--own-place", home_ + "/cat.qvc", "--close"},
                               {{"HOME", home_.c_str()},
                                {"XDG_CONFIG_HOME", xdgConfigHome},
                                {"XDG_CACHE_HOME", cache.c_str()},
                                {"TMPDIR", "/tmp"}},
                               uid_, gid_);
        TDriverRun run = ReadDriverRun(process);
        // The exit code means something only after a normal exit, so WIFEXITED is asked first and
        // a run ended by a signal fails here.
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Status;
        return run;
    }

    bool root_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string dir_, home_, program_;
};

} // namespace

TEST_F(SettingsPlaceAsUserTest, AnInstalledProgramKeepsEachUsersSettingsInTheirOwnFolder) {
    Installed();
    const std::string config = home_ + "/config";
    const std::string own = config + "/scrivello/qiva.INI";
    const TDriverRun first = Run(config.c_str());
    EXPECT_EQ(first.Settings, own);
    EXPECT_EQ(first.Remembered, "");
    // The streamed text is evaluated only when the check fails, and then there is a first box to
    // show.
    EXPECT_TRUE(first.Boxes.empty()) << first.Boxes[0];
    EXPECT_NE(Slurp(own).find("FileName=" + home_ + "/cat.qvc\r\n"), std::string::npos);
    // Made at the first closing, the user's and the user's alone.
    for (const std::string& folder : {config, config + "/scrivello"}) {
        // The mask drops the file type: a folder whose st_mode is 040700 octal compares as 0700.
        EXPECT_EQ(Stat(folder).st_mode & 0777, 0700u) << folder;
        EXPECT_EQ(Stat(folder).st_uid, uid_) << folder;
    }
    EXPECT_EQ(Stat(own).st_uid, uid_);
    EXPECT_FALSE(fs::exists(Beside()));

    const TDriverRun second = Run(config.c_str());
    // The driver prints the remembered name before it opens the catalog, so this one comes from
    // the file the first run wrote.
    EXPECT_EQ(second.Remembered, home_ + "/cat.qvc");
    EXPECT_TRUE(second.Boxes.empty());
}

TEST_F(SettingsPlaceAsUserTest, WhereToLookAsTheUserSeesIt) {
    struct Case {
        const char* name;
        std::function<void(SettingsPlaceAsUserTest&)> arrange;
        const char* xdg; // relative to the home; nullptr: unset
        // The marks {home} and {bin} stand for paths that change with each SetUp, so they are
        // filled in just before the run.
        std::string expected;
    } cases[] = {
        {"no XDG_CONFIG_HOME: ~/.config", [](SettingsPlaceAsUserTest& t) { t.Installed(); },
         nullptr, "{home}/.config/scrivello/qiva.INI"},
        {"a file root left beside an installed program is root's",
         [](SettingsPlaceAsUserTest& t) {
             std::ofstream(t.Beside(), std::ios::binary) << RootsIni;
             if (!t.root_)
                 ::chmod(t.Beside().c_str(), 0444);
             t.Installed();
         },
         "cfg", "{home}/cfg/scrivello/qiva.INI"},
        {"a portable copy keeps its own",
         [](SettingsPlaceAsUserTest& t) {
             // Installed is not called here: the user owns the program's folder and may write in
             // it.
             ASSERT_EQ(::chown(t.Bin().c_str(), t.uid_, t.gid_), 0);
             t.Own(t.Beside(), "; mine\r\n");
         },
         "cfg", "{bin}/qiva.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree. The framework has already called SetUp once and
        // calls TearDown after the body, so the calls still pair up.
        TearDown();
        SetUp();
        c.arrange(*this);
        const std::string xdg = c.xdg ? home_ + "/" + c.xdg : "";
        std::string expected = c.expected;
        // With a home of /tmp/qiva-place-ab12cd/home, {home}/cfg/scrivello/qiva.INI becomes
        // /tmp/qiva-place-ab12cd/home/cfg/scrivello/qiva.INI. A mark that is absent changes
        // nothing.
        for (const auto& [mark, value] : {std::pair{"{home}", home_}, {"{bin}", Bin()}})
            if (const std::size_t at = expected.find(mark); at != std::string::npos)
                expected.replace(at, std::string(mark).size(), value);
        const TDriverRun run = Run(c.xdg ? xdg.c_str() : nullptr);
        EXPECT_EQ(run.Settings, expected);
        EXPECT_TRUE(run.Boxes.empty()) << run.Boxes[0];
        EXPECT_NE(Slurp(expected).find("FileName=" + home_ + "/cat.qvc"), std::string::npos);
        // Only the case with root's file gets here; that file must come through the run unchanged.
        if (fs::exists(Beside()) && expected != Beside()) {
            EXPECT_EQ(Slurp(Beside()), RootsIni);
        }
        if (expected == Beside()) {
            // rfind from position 0 asks whether the text starts with the user's line, which must
            // outlast the rewriting.
            EXPECT_EQ(Slurp(Beside()).rfind("; mine\r\n", 0), 0u);
        }
    }
}

TEST_F(SettingsPlaceAsUserTest, AnUnreadableSettingsFileInTheUsersFolderIsNeverWrittenOver) {
    Installed();
    const std::string folder = home_ + "/.config/scrivello";
    // The test process makes these folders, so they are handed to the user. The folder's
    // permissions would then let the user put a new file in the old one's place, and the checks
    // below show that this did not happen.
    fs::create_directories(folder);
    for (const std::string& f : {home_ + "/.config", folder})
        ASSERT_EQ(::chown(f.c_str(), uid_, gid_), 0);
    const std::string ini = folder + "/qiva.INI";
    // Root's own, as a run of the program with sudo leaves it; where we are not root, one the
    // user may write and not read.
    std::ofstream(ini, std::ios::binary) << RootsIni;
    if (root_)
        ::chmod(ini.c_str(), 0600);
    else
        ::chmod(ini.c_str(), 0200);
    const TDriverRun run = Run(nullptr);
    EXPECT_EQ(run.Settings, ini);
    // The driver's line is "box error <text>", and the run keeps what follows "box ". Comparing
    // the whole list also rules out a second box.
    EXPECT_EQ(run.Boxes, std::vector<std::string>{"error Unable to write to " + ini});
    ::chmod(ini.c_str(), 0600);
    EXPECT_EQ(Slurp(ini), RootsIni);
    // A file replaced by the user's run would belong to uid_, which tells the two apart when the
    // suite is root.
    EXPECT_EQ(Stat(ini).st_uid, root_ ? 0u : uid_);
}

} // namespace qiva::testing
