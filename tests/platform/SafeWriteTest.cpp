// SPDX-License-Identifier: GPL-3.0-or-later
// The writer under failing system calls, with metadata to keep, links, unwritable folders,
// special files and the leftovers of killed saves. Run as root, the suite runs this program
// as the unprivileged test user, so permission bits count.
#include "platform/base/SafeWrite.h"

#include "platform/base/FileErrors.h"
#include "platform/base/OpenLock.h"
#include "platform/base/Progress.h"
#include "platform/base/ReadFile.h"
#include "platform/base/SafeWriteCalls.h"
#include "platform/base/TextFile.h"
#include "tests/support/SameLines.h"
#include "tests/support/SysCallName.h"

#include "tests/support/FileMeta.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using testkit::SysCallName;
using testkit::Xattrs;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Reads raw bytes, so line ends are compared exactly. A file that cannot be opened gives an empty
// string, which the permission test uses for a file that must not exist.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates and rewrites an existing file, so its inode, mode and hard links stay. The temporary
// stream closes at the end of the statement, so the bytes are readable right after.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The byte form a save must produce: {"a", "b"} becomes "a\r\nb\r\n", and an empty list gives no
// bytes.
std::string Crlf(const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The writer asks for lines by index and gets views into the caller's vector, which outlives the
// call.
void Write(const std::string& path, const Lines& lines) {
    WriteTextLines(path, int(lines.size()),
                   [&](int i) { return std::string_view(lines[std::size_t(i)]); });
}

// Each line is copied out of the view it arrives in, so the result does not depend on the reader's
// buffer.
Lines Read(const std::string& path) {
    Lines lines;
    ReadTextLines(path, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Catalog-like lines, well over the writer's 1 MiB buffer.
Lines Catalog(char mark, int count = 16000) {
    // A line takes 83 bytes plus its digits once CR LF is added, so the default 16000 lines make
    // 1,396,890 bytes, against 1,048,576 in 1 MiB. The mark tells old content from new.
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::string(1, mark) + std::to_string(i) + std::string(80, mark));
    return lines;
}

// Follows symbolic links. A failing call is recorded as a test failure but does not stop the test,
// and the result is then all zeros.
struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// An access list in the kernel's own form: a version, then tag, permissions and id of each
// entry, in the order of the tags.
struct AclEntry {
    std::uint16_t tag, perm;
    std::uint32_t id;
};
// Packs four version bytes and then eight bytes per entry, so five entries give 44 bytes. Fields
// are copied one by one, so the layout does not hang on how the compiler pads the struct.
std::string Acl(std::initializer_list<AclEntry> entries) {
    std::string bytes(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    for (const AclEntry& e : entries) {
        char raw[8];
        std::memcpy(raw, &e.tag, 2);
        std::memcpy(raw + 2, &e.perm, 2);
        std::memcpy(raw + 4, &e.id, 4);
        bytes.append(raw, 8);
    }
    return bytes;
}
// The id of entries that name no particular user or group.
constexpr std::uint32_t NoId = 0xFFFFFFFF;
enum : std::uint16_t { UserObj = 1, User = 2, GroupObj = 4, Mask = 0x10, Other = 0x20 };

// Fails the n-th system call of the writer (counted from 1), and with persist every later
// one too, like a disk that has gone; the first failure is remembered.
struct Faults {
    int failAt = 0;
    bool persist = false;
    bool noUnnamed = false;
    int count = 0;
    std::optional<TSysCall> failed;
    std::vector<TSysCall> calls;

    int operator()(TSysCall call) {
        if (noUnnamed && call == TSysCall::OpenUnnamed)
            return EOPNOTSUPP;
        ++count;
        calls.push_back(call);
        if (failAt == 0 || count < failAt || (count > failAt && !persist))
            return 0;
        if (!failed)
            failed = call;
        return call == TSysCall::Write ? ENOSPC : EIO;
    }
};

class SafeWriteTest : public ::testing::Test {
public:
    // The cache is placed inside the test folder, so backups written there show up in Entries and
    // the user's own cache is left alone. mkdtemp fills in the pattern, so dir is set after it has
    // succeeded.
    void SetUp() override {
        char pattern[] = "/tmp/qiva-safewrite-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        cache = dir + "/cache";
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    void TearDown() override {
        // The hook goes first: a test that stopped early may have left one that refers to its dead
        // local variables, and it would also reach into the next test.
        SetFaultHook({});
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_directory() && !e.is_symlink())
                ::chmod(e.path().c_str(), 0755);
        ::chmod(dir.c_str(), 0755);
        // Removal needs writable folders, hence the modes put back above. Symbolic links are
        // passed over there because chmod would change their targets.
        fs::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Every name under the folder and in the cache, so a left-over temporary or backup shows.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            // Plain folders are skipped, so an empty cache folder does not count as a leftover. A
            // link to a folder is still listed.
            if (e.is_directory() && !e.is_symlink())
                continue;
            names.insert(e.path().lexically_relative(dir).string());
        }
        return names;
    }

    // Finds out by setting an attribute on a scratch file, as support depends on the file system
    // under /tmp. The probe is removed again so that it does not appear in Entries.
    bool XattrsSupported() {
        const std::string probe = Path("probe");
        Spit(probe, "");
        const bool ok = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
        fs::remove(probe);
        return ok;
    }

    std::string dir;
    std::string cache;
};

// How a save reaches its file: each takes another road through the writer.
struct Road {
    const char* name;
    bool noUnnamed;
    // Set where the road depends on permission bits, which do not stop root.
    bool needsNonRoot;
    std::string file;              // the file written, under the test folder
    std::set<std::string> entries; // what the folder holds when nothing is left over
    std::set<TSysCall> mustFailOn; // calls whose failure must fail the save
    // Builds the old state from nothing. It runs before every save tried, since a save changes the
    // file, its inode or what lies beside it.
    std::function<void(SafeWriteTest&)> arrange;
};

} // namespace

TEST_F(SafeWriteTest, EveryFailingCallLeavesTheOldFileWholeOrWritesTheNewOne) {
    const Lines oldLines = Catalog('o');
    const Lines newLines = Catalog('n', 17000);
    const std::string oldBytes = Crlf(oldLines);
    const std::string newBytes = Crlf(newLines);
    const bool xattrs = XattrsSupported();
    auto plain = [&](SafeWriteTest& t) {
        Spit(t.Path("cat.qvc"), oldBytes);
        ::chmod(t.Path("cat.qvc").c_str(), 0640);
        if (xattrs)
            ::setxattr(t.Path("cat.qvc").c_str(), "user.xdg.comment", "kept", 4, 0);
    };
    const std::set<TSysCall> replaceCalls = {TSysCall::Write,  TSysCall::Fsync, TSysCall::Rename,
                                             TSysCall::Fchmod, TSysCall::Close, TSysCall::Stat};
    std::vector<Road> roads = {
        {"unnamed temporary", false, false, "cat.qvc", {"cat.qvc"}, replaceCalls, plain},
        {"named temporary", true, false, "cat.qvc", {"cat.qvc"}, replaceCalls, plain},
        {"hard link, written in place",
         false,
         false,
         "cat.qvc",
         {"cat.qvc", "link.qvc"},
         {TSysCall::Write, TSysCall::Fsync, TSysCall::Read, TSysCall::Ftruncate, TSysCall::Link,
          TSysCall::Unlink},
         [&](SafeWriteTest& t) {
             plain(t);
             fs::create_hard_link(t.Path("cat.qvc"), t.Path("link.qvc"));
         }},
        {"hard link, named backup",
         true,
         false,
         "cat.qvc",
         {"cat.qvc", "link.qvc"},
         {TSysCall::Write, TSysCall::Fsync, TSysCall::Rename, TSysCall::Unlink},
         [&](SafeWriteTest& t) {
             plain(t);
             fs::create_hard_link(t.Path("cat.qvc"), t.Path("link.qvc"));
         }},
        {"folder the user cannot write, backup in the cache",
         false,
         true,
         "ro/cat.qvc",
         {"ro/cat.qvc"},
         {TSysCall::Write, TSysCall::Fsync, TSysCall::Link, TSysCall::Unlink},
         [&](SafeWriteTest& t) {
             fs::create_directory(t.Path("ro"));
             Spit(t.Path("ro/cat.qvc"), oldBytes);
             ::chmod(t.Path("ro").c_str(), 0555);
         }},
    };

    // Under a window that is kept painted the long calls are made on a thread of their own:
    // the same calls, in the same order, and the same ends.
    for (const Road& road : roads) {
        if (road.needsNonRoot && ::geteuid() == 0)
            continue; // the suite runs this program as the test user; by hand as root it cannot
        for (const bool persist : {false, true}) {
            std::vector<TSysCall> callsAlone;
            std::vector<std::string> endsAlone;
            for (const bool window : {false, true}) {
                SCOPED_TRACE(
                    std::string(road.name) +
                    (persist ? ", every call failing from then on" : ", one call failing") +
                    (window ? ", under a window" : ""));
                std::optional<TProgressScope> scope;
                if (window)
                    scope.emplace(TProgressReceiver{}, [] {});
                std::vector<std::string> ends;
                const std::string path = Path(road.file);
                auto fresh = [&] {
                    for (const auto& e : fs::directory_iterator(dir)) {
                        ::chmod(e.path().c_str(), 0755);
                        fs::remove_all(e.path());
                    }
                    road.arrange(*this);
                };

                fresh();
                const struct stat before = Stat(path);
                const auto attributes = Xattrs(path);
                Faults counting;
                counting.noUnnamed = road.noUnnamed;
                SetFaultHook([&](TSysCall c) { return counting(c); });
                Write(path, newLines);
                SetFaultHook({});
                ASSERT_TRUE(qiva_test::SameLines(Slurp(path), newBytes));
                const int calls = counting.count;
                ASSERT_GT(calls, 10);
                if (window)
                    EXPECT_EQ(counting.calls, callsAlone);
                else
                    callsAlone = counting.calls;

                std::set<TSysCall> failedSaves;
                for (int n = 1; n <= calls; ++n) {
                    fresh();
                    const ino_t inode = Stat(path).st_ino;
                    Faults faults;
                    faults.failAt = n;
                    faults.persist = persist;
                    faults.noUnnamed = road.noUnnamed;
                    SetFaultHook([&](TSysCall c) { return faults(c); });
                    std::string error;
                    try {
                        Write(path, newLines);
                    } catch (const EFCreateError& e) {
                        error = e.what();
                        EXPECT_EQ(error, "Cannot create file " + path);
                    } catch (const ERollBackError& e) {
                        // Only a second failure, in putting the old content back, says this.
                        error = e.what();
                        EXPECT_TRUE(persist);
                        EXPECT_EQ(error.rfind("Write error on file " + path +
                                                  "\rIts old content is kept in ",
                                              0),
                                  0u);
                    } catch (const EWriteError& e) {
                        error = e.what();
                        EXPECT_EQ(error, "Write error on file " + path);
                    }
                    SetFaultHook({});
                    ASSERT_TRUE(faults.failed);
                    SCOPED_TRACE("call " + std::to_string(n) + ", " + SysCallName(*faults.failed) +
                                 (error.empty() ? ", saved" : ", " + error));
                    // A backup's name is made anew each time.
                    ends.push_back(std::string(SysCallName(*faults.failed)) + ": " +
                                   error.substr(0, error.find('\r')));
                    if (!error.empty()) {
                        failedSaves.insert(*faults.failed);
                        if (persist)
                            RecoverInterruptedSave(path); // as the next reading does
                        EXPECT_TRUE(qiva_test::SameLines(Slurp(path), oldBytes));
                    } else {
                        EXPECT_TRUE(qiva_test::SameLines(Slurp(path), newBytes));
                    }
                    if (persist && !error.empty())
                        Write(path, newLines); // the next save clears what this one left
                    EXPECT_EQ(Entries(), road.entries);
                    const struct stat after = Stat(path);
                    EXPECT_EQ(after.st_mode, before.st_mode);
                    EXPECT_EQ(after.st_nlink, before.st_nlink);
                    EXPECT_EQ(Xattrs(path), attributes);
                    if (road.entries.count("link.qvc")) {
                        EXPECT_EQ(after.st_ino, inode);
                        EXPECT_TRUE(qiva_test::SameLines(Slurp(Path("link.qvc")), Slurp(path)));
                    }
                }
                for (const TSysCall call : road.mustFailOn)
                    EXPECT_TRUE(failedSaves.count(call)) << SysCallName(call);
                if (window)
                    EXPECT_EQ(ends, endsAlone);
                else
                    endsAlone = ends;
            }
        }
    }
}

TEST_F(SafeWriteTest, KeepsModeAccessListAndExtendedAttributes) {
    if (!XattrsSupported())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    const std::string path = Path("cat.qvc");
    Spit(path, "old\r\n");
    ::chmod(path.c_str(), 0600);
    // The owner, user 4242 and the mask get read and write, the group gets read, and others get
    // nothing. The named user is what plain mode bits cannot express.
    const std::string acl = Acl({{UserObj, 6, NoId},
                                 {User, 6, 4242},
                                 {GroupObj, 4, NoId},
                                 {Mask, 6, NoId},
                                 {Other, 0, NoId}});
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists";
    ASSERT_EQ(::setxattr(path.c_str(), "user.xdg.comment", "my notes", 8, 0), 0);
    // An attribute with an empty value is easily lost by a copy that takes length zero for
    // absence.
    ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
    const auto before = Xattrs(path);
    // Read after the list is set, because setting it changes the mode: the group bits then show
    // the mask, so 0600 has become 0660.
    const mode_t mode = Stat(path).st_mode;
    ASSERT_EQ(before.size(), 3u);

    // The second round saves over the result of the first, so the metadata must survive two saves
    // in a row. The text written differs, "0" and then "1", so a save that did nothing is noticed.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        SetFaultHook(
            [&](TSysCall c) { return named && c == TSysCall::OpenUnnamed ? EOPNOTSUPP : 0; });
        Write(path, {"new", std::to_string(named)});
        SetFaultHook({});
        EXPECT_EQ(Read(path), (Lines{"new", std::to_string(named)}));
        EXPECT_EQ(Xattrs(path), before);
        EXPECT_EQ(Stat(path).st_mode, mode);
    }
}

TEST_F(SafeWriteTest, AFolderDefaultAccessListReachesNewFilesButNotOldOnes) {
    if (!XattrsSupported())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    fs::create_directory(Path("shared"));
    const std::string old = Path("shared/old.qvc");
    // Created before the folder gets its default list, so this file has none of its own.
    Spit(old, "old\r\n");
    ::chmod(old.c_str(), 0640);
    const std::string def = Acl({{UserObj, 7, NoId},
                                 {User, 7, 4242},
                                 {GroupObj, 5, NoId},
                                 {Mask, 7, NoId},
                                 {Other, 5, NoId}});
    if (::setxattr(Path("shared").c_str(), "system.posix_acl_default", def.data(), def.size(), 0) !=
        0)
        GTEST_SKIP() << "this file system keeps no access lists";

    // A temporary made in this folder inherits the default list, so replacing the old file means
    // taking that list off again. A file that did not exist before should keep it.
    Write(old, {"new"});
    Write(Path("shared/made.qvc"), {"made"});

    EXPECT_EQ(Xattrs(old).count("system.posix_acl_access"), 0u);
    // The mask drops the file type and leaves the permission and special bits.
    EXPECT_EQ(Stat(old).st_mode & 07777, 0640u);
    EXPECT_EQ(Xattrs(Path("shared/made.qvc")).count("system.posix_acl_access"), 1u);
}

TEST_F(SafeWriteTest, HardLinksStayOneFile) {
    const std::string path = Path("cat.qvc");
    Spit(path, "old\r\n");
    fs::create_hard_link(path, Path("other.qvc"));
    const ino_t inode = Stat(path).st_ino;

    Write(path, {"new"});

    // The same inode with two links shows that the content was written into the existing file
    // rather than a new one put in its place.
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_EQ(Stat(path).st_nlink, 2u);
    EXPECT_EQ(Slurp(Path("other.qvc")), "new\r\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"cat.qvc", "other.qvc"}));
}

// The old file of a large save is freed only once the save is done, and then it is: no
// descriptor of it stays open, so its room comes back.
// The last descriptor of a large old file frees its blocks: the writer's thread keeps its own
// until the program's other one on the file (its open mark) has gone, then lets it go.
TEST_F(SafeWriteTest, ALargeFileReplacedIsLetGoOnceTheSaveIsDone) {
    const auto open = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto settles = [&](long count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (open() != count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return open() == count;
    };
    const std::string path = Path("cat.qvc");
    const Lines old = Catalog('o', 200000);
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked open, as a window marks it" : "held by no one else");
        Write(path, old);
        ASSERT_GE(fs::file_size(path), 16u << 20);
        const auto before = open();
        const ino_t inode = Stat(path).st_ino;
        TOpenLock mark;
        if (marked)
            mark.Take(path);

        Write(path, {"new"});
        // The window marks the new file, which lets the old mark go.
        if (marked)
            mark.Take(path);

        EXPECT_EQ(Slurp(path), "new\r\n");
        EXPECT_NE(Stat(path).st_ino, inode);
        EXPECT_EQ(Entries(), std::set<std::string>{"cat.qvc"});
        EXPECT_TRUE(settles(before + (marked ? 1 : 0)));
        mark.Release();
        EXPECT_TRUE(settles(before));
    }
}

// A large file is flushed on a thread of its own while it is written; a request for that,
// granted or refused, changes nothing of the save, nor does a window kept painted meanwhile.
TEST_F(SafeWriteTest, WritingBehindIsOnlyARequest) {
    const std::string path = Path("cat.qvc");
    const Lines lines = Catalog('w', 200000);
    for (const bool refused : {false, true})
        for (const bool window : {false, true}) {
            SCOPED_TRACE(std::string(refused ? "refused" : "granted") +
                         (window ? ", under a window" : ""));
            std::optional<TProgressScope> scope;
            if (window)
                scope.emplace(TProgressReceiver{}, [] {});
            int requests = 0;
            SetFaultHook([&](TSysCall call) {
                if (call != TSysCall::SyncRange)
                    return 0;
                ++requests;
                return refused ? EIO : 0;
            });
            Write(path, lines);
            SetFaultHook({});
            EXPECT_GT(requests, 1);
            EXPECT_TRUE(qiva_test::SameLines(Slurp(path), Crlf(lines)));
            fs::remove(path);
        }
}

// A call that waits for the disk is made on a thread of its own while the window's thread
// keeps painting, and ends before the caller goes on; what the waiting throws comes after
// it. Elsewhere, and for the quick calls, the caller makes them itself.
TEST_F(SafeWriteTest, ALongCallLeavesTheWindowItsMoments) {
    const auto caller = std::this_thread::get_id();
    int waits = 0;
    auto slow = [&](std::thread::id& on) {
        return [&] {
            on = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            return ssize_t(7);
        };
    };
    std::thread::id on;
    {
        TProgressScope scope({}, [&] { ++waits; });
        errno = 0;
        EXPECT_EQ(safewrite::Sys(TSysCall::Write, slow(on)), 7);
        EXPECT_NE(on, caller);
        EXPECT_GE(waits, 5);

        on = {};
        EXPECT_EQ(safewrite::Sys(TSysCall::Rename,
                                 [&] {
                                     on = std::this_thread::get_id();
                                     return 0;
                                 }),
                  0);
        EXPECT_EQ(on, caller);

        on = {};
        bool made = false;
        SetFaultHook([](TSysCall call) { return call == TSysCall::Fsync ? EIO : 0; });
        EXPECT_EQ(safewrite::Sys(TSysCall::Fsync,
                                 [&] {
                                     made = true;
                                     return 0;
                                 }),
                  -1);
        SetFaultHook({});
        EXPECT_EQ(errno, EIO);
        EXPECT_FALSE(made);

        errno = 0;
        EXPECT_EQ(safewrite::Sys(TSysCall::Unlink,
                                 [] {
                                     errno = ENOENT;
                                     return -1;
                                 }),
                  -1);
        EXPECT_EQ(errno, ENOENT);
    }
    {
        bool ended = false;
        TProgressScope scope({}, [] { throw std::runtime_error("from the window"); });
        EXPECT_THROW(safewrite::Sys(TSysCall::Fsync,
                                    [&] {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                        ended = true;
                                        return 0;
                                    }),
                     std::runtime_error);
        EXPECT_TRUE(ended);
    }
    waits = 0;
    EXPECT_EQ(safewrite::Sys(TSysCall::Write, slow(on)), 7);
    EXPECT_EQ(on, caller);
    EXPECT_EQ(waits, 0);
}

// Work handed to a save is done once, on the saving thread; a save that fails before its
// content is whole does not do it.
TEST_F(SafeWriteTest, WorkWhileFlushingIsDoneOnceTheContentIsWhole) {
    const std::string path = Path("cat.qvc");
    const std::string bytes = Crlf(Catalog('f'));
    const auto content = [&](const TByteSink& write) { write(bytes); };
    int runs = 0;
    const auto caller = std::this_thread::get_id();
    const auto meanwhile = [&] {
        ++runs;
        EXPECT_EQ(std::this_thread::get_id(), caller);
    };
    ReplaceFileAtomically(path, content, meanwhile);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(qiva_test::SameLines(Slurp(path), bytes));

    runs = 0;
    SetFaultHook([](TSysCall call) { return call == TSysCall::Write ? ENOSPC : 0; });
    EXPECT_THROW(ReplaceFileAtomically(path, content, meanwhile), EWriteError);
    SetFaultHook({});
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(qiva_test::SameLines(Slurp(path), bytes));
}

TEST_F(SafeWriteTest, PermissionsOfFileAndFolderDecide) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser; the suite runs this program "
                        "as the test user";
    fs::create_directory(Path("ro"));
    Spit(Path("ro/cat.qvc"), "old\r\n");
    Spit(Path("ro/locked.qvc"), "locked\r\n");
    ::chmod(Path("ro/locked.qvc").c_str(), 0444);
    Spit(Path("readonly.qvc"), "kept\r\n");
    ::chmod(Path("readonly.qvc").c_str(), 0444);
    ::chmod(Path("ro").c_str(), 0555);
    // Taken before the save to show later that the file was written in place, as no new file can
    // be made in this folder.
    const ino_t inode = Stat(Path("ro/cat.qvc")).st_ino;

    // Writable, in a folder that is not: written in place, its backup in the cache.
    Write(Path("ro/cat.qvc"), {"new"});
    EXPECT_EQ(Slurp(Path("ro/cat.qvc")), "new\r\n");
    EXPECT_EQ(Stat(Path("ro/cat.qvc")).st_ino, inode);

    struct Refused {
        std::string path, bytes;
    } refused[] = {
        {Path("readonly.qvc"), "kept\r\n"},    // read-only file in a writable folder
        {Path("ro/locked.qvc"), "locked\r\n"}, // read-only file in a read-only folder
        {Path("ro/new.qvc"), ""},              // a new file in a read-only folder
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path);
        try {
            Write(r.path, {"new"});
            // Reached when no exception came, which would otherwise pass unnoticed.
            ADD_FAILURE() << "written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + r.path);
        }
        // For the new file this compares with the empty string that Slurp gives for a missing
        // file; the list of entries below shows that it was not created.
        EXPECT_EQ(Slurp(r.path), r.bytes);
    }
    // No name from the cache appears, so the backup of the in-place save is gone too.
    EXPECT_EQ(Entries(), (std::set<std::string>{"readonly.qvc", "ro/cat.qvc", "ro/locked.qvc"}));
}

TEST_F(SafeWriteTest, SpecialFilesAreRefusedAtOnce) {
    // Opening a pipe that has no other end blocks, and /dev/zero never runs out of bytes, so a
    // refusal has to come before either is used as a file.
    ASSERT_EQ(::mkfifo(Path("fifo.qvc").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", Path("zero.qvc"));
    fs::create_symlink("/dev/null", Path("null.qvc"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket.qvc");
    // The address starts zeroed and one byte is held back, so the path stays terminated even if it
    // is cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const char* name : {"fifo.qvc", "zero.qvc", "null.qvc", "socket.qvc"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        // A blocking open never returns: give up on the program rather than hang the suite.
        auto refused = std::async(std::launch::async, [&] {
            // Both messages go into one string with a bar between them, so one comparison covers
            // reading and writing. An operation that was accepted leaves its half empty.
            std::string messages;
            try {
                Read(path);
            } catch (const EFOpenError& e) {
                messages += e.what();
            }
            messages += "|";
            try {
                Write(path, {"x"});
            } catch (const EFCreateError& e) {
                messages += e.what();
            }
            return messages;
        });
        if (refused.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked";
            // Leaving normally would destroy the future, which waits for its thread, and that
            // thread is stuck. _Exit skips the destructors.
            std::_Exit(1);
        }
        EXPECT_EQ(refused.get(), "Cannot open file " + path + "|Cannot create file " + path);
    }
    ::close(sock);
    struct stat st {};
    // lstat looks at the name itself. A pipe is still there, so the refused write did not put an
    // ordinary file in its place.
    ASSERT_EQ(::lstat(Path("fifo.qvc").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(fs::read_symlink(Path("null.qvc")), "/dev/null");
    EXPECT_EQ(Entries(), (std::set<std::string>{"fifo.qvc", "zero.qvc", "null.qvc", "socket.qvc"}));
}

TEST_F(SafeWriteTest, TheNextSaveOrOpenRemovesTemporariesThatKilledSavesLeft) {
    const std::string path = Path("cat.qvc");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        Spit(path, "old\r\n");
        Spit(Path(".cat.qvc.qiva-tmp-Ab12Cd"), "stale, from a killed save");
        Spit(Path(".cat.qvc.qiva-tmp-Zz99Yy"), "another");
        Spit(Path(".cat.qvc.qiva-tmp-live01"), "a save going on elsewhere");
        Spit(Path(".cat.qvc.qiva-tmp-short"), "not a name the writer gives");
        Spit(Path(".other.qvc.qiva-tmp-Ab12Cd"), "another file's");
        const int live = ::open(Path(".cat.qvc.qiva-tmp-live01").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(live, LOCK_EX), 0);

        if (save) {
            Write(path, {"new"});
            EXPECT_EQ(Slurp(path), "new\r\n");
        } else {
            EXPECT_EQ(ReadWholeFile(path), "old\r\n");
        }
        EXPECT_EQ(Entries(),
                  (std::set<std::string>{"cat.qvc", ".cat.qvc.qiva-tmp-live01",
                                         ".cat.qvc.qiva-tmp-short", ".other.qvc.qiva-tmp-Ab12Cd"}));
        ::close(live);
    }
}

namespace {

// The name a backup of the file takes beside it when there is no cache folder: its device and
// inode, as anyone who can look at the file can tell.
std::string BesideBackupName(const std::string& path) {
    const struct stat st = Stat(path);
    char name[96];
    std::snprintf(name, sizeof name, ".qiva-backup-%llx-%llx",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return name;
}

} // namespace

// A save in place that is killed once its backup is made: every call after the backup has its
// name fails, so the backup stays as a kill would leave it and the file is then torn by hand.
// Returns the backup's path under the test folder.
std::string LeaveBackup(SafeWriteTest& t, const std::string& path, const std::string& torn) {
    const std::set<std::string> before = t.Entries();
    bool linked = false;
    SetFaultHook([&](TSysCall call) {
        if (call == TSysCall::Link && !linked) {
            linked = true;
            return 0;
        }
        return linked && call != TSysCall::Link ? EIO : 0;
    });
    try {
        Write(path, {"x"});
    } catch (const EFileError&) {
    }
    SetFaultHook({});
    std::string backup;
    for (const std::string& name : t.Entries())
        if (!before.count(name))
            backup = t.Path(name);
    EXPECT_FALSE(backup.empty()) << "no backup was left";
    Spit(path, torn); // the same inode, as a write in place leaves it
    return backup;
}

// The write fails, and so does putting the old content back: the error says where that
// content is kept, and the next reading of the file puts it back.
TEST_F(SafeWriteTest, AFailedRollBackNamesTheBackupThatKeepsTheOldContent) {
    const std::string path = Path("cat.qvc");
    const std::string oldBytes = Crlf({"old 1", "old 2"});
    Spit(path, oldBytes);
    fs::create_hard_link(path, Path("link.qvc")); // written in place
    // The new content is written whole and cut to its size; from then on every call fails.
    bool written = false;
    SetFaultHook([&](TSysCall call) {
        if (written)
            return EIO;
        written = call == TSysCall::Ftruncate;
        return 0;
    });
    std::string said;
    try {
        Write(path, {"new 1", "new 2"});
    } catch (const ERollBackError& e) {
        said = e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not the rollback's error: " << e.what();
    }
    SetFaultHook({});
    const std::size_t at = said.find("Its old content is kept in ");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.rfind("Write error on file " + path, 0), 0u) << said;
    const std::string backup = said.substr(at + std::strlen("Its old content is kept in "));
    EXPECT_TRUE(fs::exists(backup)) << backup;
    EXPECT_EQ(ReadWholeFile(Path("link.qvc")), oldBytes);
    EXPECT_FALSE(fs::exists(backup));
}

TEST_F(SafeWriteTest, AnInPlaceSaveCutShortIsRolledBackThroughAnyNameOfTheFile) {
    const std::string oldBytes = Crlf({"old 1", "old 2", "old 3"});
    const std::string torn = "new 1\r\nnew 2\r\nne";
    struct Case {
        const char* name;
        bool noCache;      // no cache folder to be had: the backup goes beside the file
        const char* found; // the name through which the file is next read or saved
        bool bySave;       // found by the next save rather than the next reading
        bool locked;       // held by a save still running
    } cases[] = {
        {"cache, next reading", false, "cat.qvc", false, false},
        {"cache, next reading through the other name", false, "link.qvc", false, false},
        {"cache, next save through the other name", false, "link.qvc", true, false},
        {"beside, next reading through the other name", true, "link.qvc", false, false},
        {"beside, next save", true, "cat.qvc", true, false},
        {"cache, a save still running", false, "link.qvc", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove_all(e.path());
        if (c.noCache)
            Spit(cache, "a file where the cache folder would be");
        const std::string path = Path("cat.qvc");
        Spit(path, oldBytes);
        fs::create_hard_link(path, Path("link.qvc"));
        const std::string backup = LeaveBackup(*this, path, torn);
        EXPECT_EQ(backup.rfind(c.noCache ? dir + "/.qiva-backup-" : cache + "/scrivello/", 0), 0u)
            << backup;
        const int holder = c.locked ? ::open(backup.c_str(), O_RDONLY) : -1;
        if (c.locked) {
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        }

        const std::string through = Path(c.found);
        if (c.bySave) {
            Write(through, {"saved"});
            EXPECT_EQ(Slurp(path), "saved\r\n");
        } else if (c.locked) {
            EXPECT_EQ(Read(through), (Lines{"new 1", "new 2", "ne"}));
        } else {
            EXPECT_EQ(Read(through), (Lines{"old 1", "old 2", "old 3"}));
            EXPECT_EQ(Slurp(path), oldBytes);
        }
        EXPECT_EQ(fs::exists(backup), c.locked);
        if (c.locked)
            ::close(holder);
    }
}

TEST_F(SafeWriteTest, OnlyABackupTheUsersOwnSaveMadeOfThisFileIsEverRolledBack) {
    const std::string torn = "new 1\r\nnew 2\r\nne";
    const Lines tornLines = {"new 1", "new 2", "ne"};
    const std::string evil = "EVIL     HACK     x\r\n";
    // Each puts something at the name where the file's backup would be; the torn file is
    // then read and saved as it is, and what was put there stays untouched.
    struct Case {
        const char* name;
        std::function<void(SafeWriteTest&, const std::string& at)> plant;
    } cases[] = {
        {"plain bytes without a header",
         [&](SafeWriteTest&, const std::string& at) { Spit(at, evil); }},
        {"a backup of another file",
         [&](SafeWriteTest& t, const std::string& at) {
             Spit(t.Path("other.qvc"), evil);
             fs::create_hard_link(t.Path("other.qvc"), t.Path("other link.qvc"));
             const std::string made = LeaveBackup(t, t.Path("other.qvc"), "torn too");
             fs::rename(made, at);
         }},
        {"a backup of this file whose copy was changed",
         [&](SafeWriteTest& t, const std::string& at) {
             Spit(t.Path("cat.qvc"), "old 1\r\n");
             const std::string made = LeaveBackup(t, t.Path("cat.qvc"), torn);
             std::string content = Slurp(made);
             content.replace(content.size() - 3, 3, "EVL");
             fs::remove(made);
             Spit(at, content);
             ::chmod(at.c_str(), 0600);
         }},
        {"a link to a backup of this file",
         [&](SafeWriteTest& t, const std::string& at) {
             Spit(t.Path("cat.qvc"), "old 1\r\n");
             const std::string made = LeaveBackup(t, t.Path("cat.qvc"), torn);
             fs::rename(made, t.Path("elsewhere"));
             fs::create_symlink(t.Path("elsewhere"), at);
         }},
        {"a second name of a backup of this file",
         [&](SafeWriteTest& t, const std::string& at) {
             Spit(t.Path("cat.qvc"), "old 1\r\n");
             const std::string made = LeaveBackup(t, t.Path("cat.qvc"), torn);
             fs::rename(made, at);
             fs::create_hard_link(at, t.Path("kept elsewhere"));
         }},
        {"a file no one may read",
         [&](SafeWriteTest&, const std::string& at) {
             Spit(at, evil);
             ::chmod(at.c_str(), 0);
         }},
        {"a FIFO", [&](SafeWriteTest&, const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
        {"a folder", [&](SafeWriteTest&, const std::string& at) { fs::create_directory(at); }},
    };
    for (const bool noCache : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (noCache ? ", no cache folder" : ""));
            for (const auto& e : fs::directory_iterator(dir)) {
                ::chmod(e.path().c_str(), 0700);
                fs::remove_all(e.path());
            }
            if (noCache)
                Spit(cache, "a file where the cache folder would be");
            const std::string path = Path("cat.qvc");
            Spit(path, torn);
            fs::create_hard_link(path, Path("link.qvc"));
            const std::string at = Path(BesideBackupName(path));
            c.plant(*this, at);
            Spit(path, torn);
            struct stat planted {};
            ASSERT_EQ(::lstat(at.c_str(), &planted), 0);
            const std::set<std::string> before = Entries();

            EXPECT_EQ(Read(path), tornLines);
            EXPECT_EQ(Read(Path("link.qvc")), tornLines);
            EXPECT_EQ(Entries(), before);
            // Saved in place, its backup takes a name no one else holds.
            Write(path, {"saved"});
            EXPECT_EQ(Slurp(path), "saved\r\n");
            EXPECT_EQ(Read(path), (Lines{"saved"}));
            EXPECT_EQ(Entries(), before);
            struct stat after {};
            ASSERT_EQ(::lstat(at.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, planted.st_ino);
            EXPECT_EQ(after.st_mtim.tv_nsec, planted.st_mtim.tv_nsec);
        }
    }
}

TEST_F(SafeWriteTest, ANewFileOnlyTakesANameThatIsFree) {
    struct Case {
        const char* name;
        std::function<void(SafeWriteTest&)> arrange;
        bool free;
    } cases[] = {
        {"nothing there", [](SafeWriteTest&) {}, true},
        {"a file", [](SafeWriteTest& t) { Spit(t.Path("new.qvc"), "someone's"); }, false},
        {"a link that leads nowhere",
         [](SafeWriteTest& t) { fs::create_symlink(t.Path("planted.qvc"), t.Path("new.qvc")); },
         false},
        {"a folder", [](SafeWriteTest& t) { fs::create_directory(t.Path("new.qvc")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove_all(e.path());
        c.arrange(*this);
        const std::set<std::string> before = Entries();
        const std::string path = Path("new.qvc");
        bool taken = false;
        try {
            WriteTextLines(
                path, 1, [](int) { return std::string_view("mine"); }, TReplace::NewOnly);
        } catch (const EFExistsError& e) {
            taken = true;
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
        }
        EXPECT_EQ(taken, !c.free);
        if (c.free) {
            EXPECT_EQ(Slurp(path), "mine\r\n");
        } else {
            EXPECT_EQ(Entries(), before);
            EXPECT_FALSE(fs::exists(Path("planted.qvc")));
        }
    }
}
