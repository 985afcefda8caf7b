// SPDX-License-Identifier: GPL-3.0-or-later
// Save and closing as an ordinary user would meet them: the program runs as the unprivileged
// test user (when the suite is root, which ignores permission bits), on files that root set up
// with owners, modes, links and attributes. A file the user could not write in place is never
// replaced; whatever the old file carried is kept.
#include "tests/saving/Driver.h"

#include "platform/base/SafeWrite.h"
#include "tests/support/FileMeta.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qiva::testing {

namespace fs = std::filesystem;

namespace {

using testkit::Xattrs;

// The suffix of NewCatalog must equal the line the driver's --add puts in, byte for byte, plus CR
// LF; change one and the other has to follow.
const std::string OldCatalog = "ALPHA    DOCS     first\r\nBETA              second\r\n";
const std::string NewCatalog = OldCatalog + "ZZADDED  NEW      an entry that comes and goes\r\n";
const std::string OldGroups = "DOCS\r\n";
const std::string NewGroups = "DOCS\r\nNEW\r\n";
const std::string OldIni = "[Data]\r\nFileName=\r\n; the user's own note\r\n";

constexpr uid_t Other = 4243; // a user who is not the one running the program

// Read in binary so that CR LF is compared as stored. A file that cannot be opened gives an empty
// string, which then fails the comparison with the expected bytes.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks at a link itself, not its target, so owner checks work on symbolic links too. On failure
// the test is marked failed but goes on with a zeroed struct.
struct stat Lstat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Declared ahead because Case holds functions that take the fixture, while the fixture's base
// class needs Case complete.
class PermissionTest;

// One row of the table: arrange sets up the files, the driver runs with options, its boxes and
// modified flag are compared, then check looks at what is special to the case.
struct Case {
    const char* name;
    bool needsRoot;
    // Runs in the test's own process, so as root when the suite is root. It may skip or fail the
    // test; the body looks for both before it starts the driver.
    std::function<void(PermissionTest&)> arrange;
    std::vector<std::string> options;
    // Compared whole and in order. An empty list also means that the save must succeed, and the
    // body then expects the new catalog and groups.
    std::vector<std::string> boxes; // "{}" stands for the test's folder
    // The driver's flag after saving: 1 where a save was refused and the change is still pending,
    // 0 where it went through or nothing was added.
    int modified;
    std::function<void(PermissionTest&)> check;
};

class PermissionTest : public ::testing::TestWithParam<Case> {
public:
    void SetUp() override {
        // The ids that own the files "of the user": the test account's under root, otherwise those
        // of whoever runs the suite, to whom chown can give files without privilege.
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("qiva-tester");
            ASSERT_NE(user, nullptr) << "the test_user fixture makes the user qiva-tester";
            uid = user->pw_uid;
            gid = user->pw_gid;
        } else {
            uid = ::getuid();
            gid = ::getgid();
        }
        // mkdtemp writes the final name into this array, so it has to be a writable buffer and not
        // a string literal.
        char pattern[] = "/tmp/qiva-perm-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        char cachePattern[] = "/tmp/qiva-perm-cache-XXXXXX";
        ASSERT_NE(::mkdtemp(cachePattern), nullptr);
        cache = cachePattern;
        // mkdtemp makes folders with mode 0700 owned by the caller; under root the test user could
        // neither enter them nor create anything there without these two calls.
        for (const std::string& d : {dir, cache}) {
            ::chmod(d.c_str(), 0755);
            ASSERT_EQ(::lchown(d.c_str(), uid, gid), 0);
        }
    }
    // A case may leave a folder at 0555, from which an ordinary user cannot delete entries, so
    // write permission comes back before remove_all.
    void TearDown() override {
        for (const std::string& d : {dir, cache}) {
            for (const auto& e : fs::recursive_directory_iterator(d))
                if (e.is_directory() && !e.is_symlink())
                    ::chmod(e.path().c_str(), 0755);
            ::chmod(d.c_str(), 0755);
            fs::remove_all(d);
        }
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // A file as root would leave it: its bytes, mode and owner.
    void Make(const std::string& name, const std::string& bytes, mode_t mode, uid_t owner,
              gid_t group) {
        // The temporary stream closes at the end of this statement, so the bytes are out before
        // owner and mode change. The mode comes last and by chmod, so neither the umask nor a
        // read-only mode gets in the way. An existing file is truncated and keeps its inode.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        ASSERT_EQ(::chown(Path(name).c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(Path(name).c_str(), mode), 0);
    }
    void Own(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
        Make(name, bytes, mode, uid, gid);
    }
    // Both files get the same mode and belong to the user; cases that need another owner call Make
    // again over one of them.
    void Catalog(mode_t mode = 0644) {
        Own("cat.qvc", OldCatalog, mode);
        Own("cat.qvg", OldGroups, mode);
    }

    // Names are relative to the folder, such as "real/cat.qvc". Plain directories are left out,
    // but a link counts even when it points at a directory.
    std::set<std::string> Entries(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_symlink() || !e.is_directory())
                names.insert(e.path().lexically_relative(folder).string());
        return names;
    }

    void ExpectOwner(const std::string& name, uid_t owner, gid_t group) {
        const struct stat st = Lstat(Path(name));
        EXPECT_EQ(st.st_uid, owner) << name;
        EXPECT_EQ(st.st_gid, group) << name;
    }

    uid_t uid = 0;
    gid_t gid = 0;
    std::string dir;
    std::string cache;
    std::map<std::string, ino_t> inodes; // noted by arrange, for the in-place cases
};

// The files must exist already. Writing in place keeps the inode number, while renaming a new file
// over the name changes it, which is how the two are told apart later.
void NoteInodes(PermissionTest& t, std::initializer_list<const char*> names) {
    for (const char* name : names)
        t.inodes[name] = Lstat(t.Path(name)).st_ino;
}

// Passes trivially for cases that noted nothing, so the body can call it for every case.
void ExpectSameInodes(PermissionTest& t) {
    for (const auto& [name, inode] : t.inodes)
        EXPECT_EQ(Lstat(t.Path(name)).st_ino, inode) << name << " was replaced, not written";
}

// Leaves, as the user's own in-place save of the file cut short would, a backup of its
// present bytes beside it (no cache folder to be had), and gives it to another user in the
// folder made shared: a true copy with a true header, only not the user's.
void PlantAnothersBackup(PermissionTest& t, const std::string& name, const std::string& body) {
    const std::string path = t.Path(name);
    // These bytes are what the backup will hold; the caller writes the real catalog over them
    // afterwards.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    const std::string noCache = t.Path("no-cache");
    // A regular file where a folder is expected makes creating anything below it fail, even for
    // root, so the backup has to go beside the file.
    std::ofstream(noCache) << "a file where the cache folder would be";
    const char* was = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string keep = was ? was : "";
    ::setenv("XDG_CACHE_HOME", noCache.c_str(), 1);
    const std::string link = t.Path("second-name");
    fs::create_hard_link(path, link); // written in place, as a file with two names is
    bool linked = false;
    // Lets calls through up to and including the first Link, then answers EIO to everything but
    // Link. The save thus breaks off once the backup has its name, and its own clean-up fails as
    // well, leaving the backup behind.
    platform::SetFaultHook([&](platform::TSysCall call) {
        if (call == platform::TSysCall::Link && !linked) {
            linked = true;
            return 0;
        }
        return linked && call != platform::TSysCall::Link ? EIO : 0;
    });
    // The save is expected to throw; whether it got far enough is judged below by looking for the
    // backup.
    try {
        platform::ReplaceFileAtomically(path, [](const platform::TByteSink& w) { w("x"); });
    } catch (const std::exception&) {
    }
    // The hook refers to a local variable and would fail later saves in this process, so it must
    // be gone before the function returns.
    platform::SetFaultHook({});
    // A variable that was unset is unset again, not left as an empty string.
    was ? ::setenv("XDG_CACHE_HOME", keep.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    fs::remove(link);
    fs::remove(noCache);
    bool found = false;
    // The backup's full name is not known here, so it is found by its prefix.
    for (const auto& e : fs::directory_iterator(t.dir))
        if (e.path().filename().string().rfind(".qiva-backup-", 0) == 0) {
            // A failed assertion leaves only this function, not the caller; the test body catches
            // it through HasFatalFailure.
            ASSERT_EQ(::lchown(e.path().c_str(), Other, Other), 0);
            found = true;
        }
    ASSERT_TRUE(found) << "no backup was left";
}

// Defined before Cases, which copies these lists while it is being initialised.
const std::vector<std::string> Save = {"--add", "--save"};
const std::vector<std::string> SaveAndClose = {"--add", "--save", "--close"};

const Case Cases[] = {
    // A file the user could not write in place
    {"ReadOnlyCatalog",
     false,
     [](PermissionTest& t) {
         t.Catalog();
         ::chmod(t.Path("cat.qvc").c_str(), 0444);
     },
     Save,
     {"error Cannot create file {}/cat.qvc"},
     1,
     [](PermissionTest& t) {
         // The user owns the folder, so the kernel would let a rename replace even a 0444 file;
         // the refusal has to come from the program.
         EXPECT_EQ(Slurp(t.Path("cat.qvc")), OldCatalog);
         EXPECT_EQ(Lstat(t.Path("cat.qvc")).st_mode & 07777, 0444u);
         // Written first, the group file stays written.
         EXPECT_EQ(Slurp(t.Path("cat.qvg")), NewGroups);
     }},
    {"ReadOnlyGroupFile",
     false,
     [](PermissionTest& t) {
         t.Catalog();
         ::chmod(t.Path("cat.qvg").c_str(), 0444);
     },
     Save,
     {"error Cannot create file {}/cat.qvg"},
     1,
     [](PermissionTest& t) {
         // The group file is written first, so its refusal stops the save before the catalog is
         // touched.
         EXPECT_EQ(Slurp(t.Path("cat.qvc")), OldCatalog);
         EXPECT_EQ(Slurp(t.Path("cat.qvg")), OldGroups);
     }},
    {"AnotherUsersCatalog",
     true,
     [](PermissionTest& t) {
         t.Catalog();
         // Rewrites only the catalog, leaving the group file the user's. Mode 0644 lets the user
         // read it but not write it.
         t.Make("cat.qvc", OldCatalog, 0644, Other, Other);
     },
     Save,
     {"error Cannot create file {}/cat.qvc"},
     1,
     [](PermissionTest& t) {
         EXPECT_EQ(Slurp(t.Path("cat.qvc")), OldCatalog);
         t.ExpectOwner("cat.qvc", Other, Other);
     }},
    {"AnotherUsersCatalogInAStickyFolder",
     true,
     [](PermissionTest& t) {
         t.Catalog();
         t.Make("cat.qvc", OldCatalog, 0644, Other, Other);
         // In a sticky folder the user may create files, but may not rename over or delete another
         // user's, so here the kernel forbids replacement too.
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
         ::chmod(t.dir.c_str(), 01777);
     },
     Save,
     {"error Cannot create file {}/cat.qvc"},
     1,
     [](PermissionTest& t) {
         EXPECT_EQ(Slurp(t.Path("cat.qvc")), OldCatalog);
         t.ExpectOwner("cat.qvc", Other, Other);
     }},
    {"ReadOnlySettingsFile",
     false,
     [](PermissionTest& t) {
         // Nothing is added or saved, so the one box comes from closing and the modified flag
         // stays 0.
         t.Catalog();
         t.Own("qiva.INI", OldIni, 0444);
     },
     {"--close"},
     {"error Unable to write to {}/qiva.INI"},
     0,
     [](PermissionTest& t) { EXPECT_EQ(Slurp(t.Path("qiva.INI")), OldIni); }},
    {"FifoAsCatalog",
     false,
     [](PermissionTest& t) {
         t.Own("cat.qvg", OldGroups);
         // Opening a FIFO for reading normally blocks until a writer comes, so a program that did
         // not look at the file type could hang here. The check reads only the type for the same
         // reason.
         ASSERT_EQ(::mkfifo(t.Path("cat.qvc").c_str(), 0644), 0);
         ASSERT_EQ(::chown(t.Path("cat.qvc").c_str(), t.uid, t.gid), 0);
     },
     Save,
     {"error Cannot open file {}/cat.qvc", "error Cannot create file {}/cat.qvc"},
     1,
     [](PermissionTest& t) { EXPECT_TRUE(S_ISFIFO(Lstat(t.Path("cat.qvc")).st_mode)); }},

    // What the old file carried
    {"ModeKept",
     false,
     [](PermissionTest& t) { t.Catalog(0600); },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         for (const char* name : {"cat.qvc", "cat.qvg"}) {
             EXPECT_EQ(Lstat(t.Path(name)).st_mode & 07777, 0600u) << name;
             t.ExpectOwner(name, t.uid, t.gid);
         }
     }},
    {"AccessListAndAttributesKept",
     false,
     [](PermissionTest& t) {
         t.Catalog();
         // user::rw- user:4242:rw- group::r-- mask::rw- other::---
         const unsigned char acl[] = {2,   0,   0,   0,    1,   0,    6,    0,   255, 255, 255,
                                      255, 2,   0,   6,    0,   0x92, 0x10, 0,   0,   4,   0,
                                      4,   0,   255, 255,  255, 255,  0x10, 0,   6,   0,   255,
                                      255, 255, 255, 0x20, 0,   0,    0,    255, 255, 255, 255};
         const std::string cat = t.Path("cat.qvc");
         // The value's length, 8, leaves out the terminating zero. Skipping returns only from this
         // function; the body then sees IsSkipped and stops.
         if (::setxattr(cat.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0 ||
             ::setxattr(cat.c_str(), "user.xdg.comment", "my notes", 8, 0) != 0)
             GTEST_SKIP() << "this file system keeps no access lists or attributes";
     },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         const auto kept = Xattrs(t.Path("cat.qvc"));
         EXPECT_EQ(kept.count("system.posix_acl_access"), 1u);
         EXPECT_EQ(kept.count("user.xdg.comment") ? kept.at("user.xdg.comment") : "", "my notes");
         // With an access list the group bits of the mode show the mask, not the group's entry:
         // owner rw-, mask rw-, other --- gives 0660, although group:: is r--.
         EXPECT_EQ(Lstat(t.Path("cat.qvc")).st_mode & 07777, 0660u);
     }},
    {"HardLinkKept",
     false,
     [](PermissionTest& t) {
         t.Catalog();
         fs::create_hard_link(t.Path("cat.qvc"), t.Path("other name.qvc"));
         // A rename would give cat.qvc a new inode and leave the other name with the old bytes, so
         // the save has to write in place.
         NoteInodes(t, {"cat.qvc"});
     },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         EXPECT_EQ(Slurp(t.Path("other name.qvc")), NewCatalog);
         EXPECT_EQ(Lstat(t.Path("cat.qvc")).st_nlink, 2u);
     }},
    {"SymbolicLinkKept",
     false,
     [](PermissionTest& t) {
         t.Own("cat.qvg", OldGroups);
         fs::create_directory(t.Path("real"));
         // Made by root when the suite is root, so it is handed over to let the user create a
         // temporary beside the real file.
         ASSERT_EQ(::chown(t.Path("real").c_str(), t.uid, t.gid), 0);
         t.Own("real/cat.qvc", OldCatalog);
         // The target is relative, so it is resolved from the folder holding the link.
         fs::create_symlink("real/cat.qvc", t.Path("cat.qvc"));
         ASSERT_EQ(::lchown(t.Path("cat.qvc").c_str(), t.uid, t.gid), 0);
     },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         // Renaming over the link's own name would turn it into a regular file and leave the real
         // one old.
         EXPECT_TRUE(fs::is_symlink(t.Path("cat.qvc")));
         EXPECT_EQ(Slurp(t.Path("real/cat.qvc")), NewCatalog);
     }},
    {"WritableFilesInAReadOnlyFolder",
     false,
     [](PermissionTest& t) {
         t.Catalog();
         t.Own("qiva.INI", OldIni);
         // With the folder at 0555 no temporary can be made or renamed there, so all three files
         // have to keep their inodes.
         NoteInodes(t, {"cat.qvc", "cat.qvg", "qiva.INI"});
         ::chmod(t.dir.c_str(), 0555);
     },
     SaveAndClose,
     {},
     0,
     [](PermissionTest& t) {
         // Closing must change the settings yet carry over lines it does not own, such as this
         // note.
         EXPECT_NE(Slurp(t.Path("qiva.INI")).find("; the user's own note"), std::string::npos);
         EXPECT_NE(Slurp(t.Path("qiva.INI")), OldIni);
     }},
    {"FilesAllMayWriteInASystemFolder",
     true,
     [](PermissionTest& t) {
         t.Make("cat.qvc", OldCatalog, 0666, 0, 0);
         t.Make("cat.qvg", OldGroups, 0666, 0, 0);
         t.Make("qiva.INI", OldIni, 0666, 0, 0);
         NoteInodes(t, {"cat.qvc", "cat.qvg", "qiva.INI"});
         // The folder stays at 0755 but now belongs to root: the user can write the 0666 files but
         // create nothing beside them.
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
     },
     SaveAndClose,
     {},
     0,
     [](PermissionTest& t) {
         for (const char* name : {"cat.qvc", "cat.qvg", "qiva.INI"})
             t.ExpectOwner(name, 0, 0);
         EXPECT_NE(Slurp(t.Path("qiva.INI")), OldIni);
     }},
    {"AnotherUsersCatalogThatAllMayWrite",
     true,
     [](PermissionTest& t) {
         t.Catalog();
         t.Make("cat.qvc", OldCatalog, 0666, Other, Other);
         // The user owns the folder and could replace the file, but the new one would then belong
         // to the user; writing in place keeps the owner.
         NoteInodes(t, {"cat.qvc"});
     },
     Save,
     {},
     0,
     [](PermissionTest& t) { t.ExpectOwner("cat.qvc", Other, Other); }},
    {"OwnFilesInAStickyFolder",
     true,
     [](PermissionTest& t) {
         // The sticky bit does not hinder the files' own owner, so replacing them is allowed here;
         // owner and mode must come through either way.
         t.Catalog(0640);
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
         ::chmod(t.dir.c_str(), 01777);
     },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         t.ExpectOwner("cat.qvc", t.uid, t.gid);
         EXPECT_EQ(Lstat(t.Path("cat.qvc")).st_mode & 07777, 0640u);
     }},
    // What another user may leave in a shared folder decides nothing of the user's catalog.
    {"ABackupAnotherUserLeftIsNeverRolledBack",
     true,
     [](PermissionTest& t) {
         // Must come before Catalog, as it leaves these bytes in cat.qvc. If the backup were
         // rolled back, they would return and the body's comparison with NewCatalog would fail.
         PlantAnothersBackup(t, "cat.qvc", "EVIL     HACK     x\r\n");
         t.Catalog();
         t.Make(".cat.qvc.qiva-backup", "EVIL     HACK     x\r\n", 0644, Other, Other);
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
         ::chmod(t.dir.c_str(), 01777);
     },
     Save,
     {},
     0,
     [](PermissionTest& t) {
         EXPECT_EQ(Slurp(t.Path(".cat.qvc.qiva-backup")), "EVIL     HACK     x\r\n");
     }},
    {"ALinkAnotherUserPlantedAtTheGroupFileIsNeverWrittenThrough",
     true,
     [](PermissionTest& t) {
         t.Own("cat.qvc", OldCatalog);
         t.Own("precious.txt", "the user's own\n");
         // The target is the user's own writable file, so following the link would succeed and
         // overwrite it. The owner of the link is what differs from the symbolic link case above.
         ASSERT_EQ(::symlink(t.Path("precious.txt").c_str(), t.Path("cat.qvg").c_str()), 0);
         ASSERT_EQ(::lchown(t.Path("cat.qvg").c_str(), Other, Other), 0);
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
         ::chmod(t.dir.c_str(), 01777);
     },
     Save,
     {"error Cannot create file {}/cat.qvg"},
     1,
     [](PermissionTest& t) {
         EXPECT_EQ(Slurp(t.Path("precious.txt")), "the user's own\n");
         EXPECT_EQ(Slurp(t.Path("cat.qvc")), OldCatalog);
         EXPECT_EQ(fs::read_symlink(t.Path("cat.qvg")), t.Path("precious.txt"));
     }},
    {"AnotherUsersFileThatAllMayWriteInAStickyFolder",
     true,
     [](PermissionTest& t) {
         t.Catalog();
         t.Make("cat.qvc", OldCatalog, 0666, Other, Other);
         // Replacing is barred by the sticky bit while the mode allows writing, so in place is the
         // one way left.
         NoteInodes(t, {"cat.qvc"});
         ASSERT_EQ(::chown(t.dir.c_str(), 0, 0), 0);
         ::chmod(t.dir.c_str(), 01777);
     },
     Save,
     {},
     0,
     [](PermissionTest& t) { t.ExpectOwner("cat.qvc", Other, Other); }},
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Replaces the first "{}" only: with folder /tmp/d, "error Cannot create file {}/cat.qvc" becomes
// "error Cannot create file /tmp/d/cat.qvc".
std::string Expand(std::string text, const std::string& dir) {
    const std::size_t at = text.find("{}");
    if (at != std::string::npos)
        text.replace(at, 2, dir);
    return text;
}

} // namespace

TEST_P(PermissionTest, SaveAsAnOrdinaryUser) {
    const Case& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user, which this case needs";
    c.arrange(*this);
    // A skip or fatal assertion inside arrange, or a helper it calls, returns only from there, so
    // the body has to stop by itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Taken after arrange, so planted backups and links count as files that must still be there
    // afterwards.
    const std::set<std::string> before = Entries(dir);

    std::vector<std::string> args = {dir, Path("cat.qvc")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TDriverRun saved = RunDriver(args, cache);

    // Checked first, since the output of a driver that crashed or rejected its options (exit
    // status 2) would say nothing about saving.
    ASSERT_TRUE(WIFEXITED(saved.Status) && WEXITSTATUS(saved.Status) == 0) << saved.Status;
    std::vector<std::string> boxes;
    for (const std::string& box : c.boxes)
        boxes.push_back(Expand(box, dir));
    EXPECT_EQ(saved.Boxes, boxes);
    EXPECT_EQ(saved.Modified, c.modified);
    if (c.boxes.empty()) {
        EXPECT_EQ(Slurp(Path("cat.qvc")), NewCatalog);
        EXPECT_EQ(Slurp(Path("cat.qvg")), NewGroups);
    }
    ExpectSameInodes(*this);
    c.check(*this);
    // Nothing beside the files, nothing in the cache: no temporary, no backup.
    std::set<std::string> after = Entries(dir);
    // Closing may create the settings file where there was none, so it is left out of both sets.
    after.erase("qiva.INI");
    std::set<std::string> expected = before;
    expected.erase("qiva.INI");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(Entries(cache).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PermissionTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             // Becomes part of the test's name, so each case needs a unique name
                             // of letters and digits.
                             return std::string(test.param.name);
                         });

} // namespace qiva::testing
