// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextFile.h"
#include "platform/base/FileErrors.h"
#include "platform/base/Progress.h"
#include "platform/base/SafeWrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Checks how text files are split into lines and how lines are written back as whole files that
// take the place of the old ones. Spit and Slurp move raw bytes without the code under test, while
// Read and Write go through ReadTextLines and WriteTextLines. A reading test therefore spits bytes
// and compares lines, and a writing test writes lines and slurps bytes. Write tests also look at
// what else lies in the folder, at permission bits and at links, since replacing a file can
// disturb these. Every test works in a temporary folder of its own, made before it and removed
// after it.
constexpr std::size_t MiB = 1 << 20;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qiva-textfile-XXXXXX";
        // mkdtemp puts the real name over the X's in place, so the template has to be a writable
        // array. If it fails, the assertion leaves SetUp and gtest skips the test body.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // A file that cannot be opened gives an empty string, the same as an empty file, so a test
    // that expects "" needs Entries to tell the two apart.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary that dies at the end of the statement, so the bytes are flushed
    // and the file closed before a test goes on to read it. An existing file is truncated.
    static void Spit(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::vector<std::string> Read(const std::string& path) {
        std::vector<std::string> lines;
        // Each view is copied into a string of its own, so the lines outlive the callback.
        ReadTextLines(path, [&](std::string_view line) { lines.emplace_back(line); });
        return lines;
    }
    // Every call overwrites the same in.txt, so the cases of a loop do not see each other's bytes.
    std::vector<std::string> ReadBytes(const std::string& bytes) {
        const std::string path = Path("in.txt");
        Spit(path, bytes);
        return Read(path);
    }
    // The callback hands out views into the caller's strings, which stay alive until
    // WriteTextLines has returned.
    static void Write(const std::string& path, const std::vector<std::string>& lines) {
        WriteTextLines(path, int(lines.size()),
                       [&](int i) { return std::string_view(lines[std::size_t(i)]); });
    }
    // Everything in the folder, so a left-over temporary file shows.
    std::set<std::string> Entries() const {
        // Lists the top level only: a subfolder shows as its name, and what lies inside it has to
        // be listed separately.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    static mode_t Mode(const std::string& path) {
        // stat follows symbolic links, so a link gives the mode of its target. The mask drops the
        // file type and keeps the permission bits with setuid, setgid and sticky.
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::string dir;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(TextFileTest, LineEndsAndEndOfFile) {
    const std::string l255 = std::string(255, 'x');
    // A CR directly followed by LF is one end; any other CR or LF is an end by itself. In
    // "a\r\r\nb" the first CR ends "a", the CR LF ends an empty line, and "b" is left as a last
    // line without an end.
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\n\r", {"", "", ""}},
        {"last line without end", "a\r\nbc", {"a", "bc"}},
        {"single line without end", "abc", {"abc"}},
        {"empty file", "", {}},
        {"Ctrl+Z ends the file", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"Ctrl+Z first",
         "\x1a"
         "abc\r\n",
         {}},
        {"Ctrl+Z after CR", "a\r\x1a\nb", {"a"}},
        {"Ctrl+Z on a fresh line", "a\r\n\x1a", {"a"}},
        {"NUL is a byte", "a\0b\r\n\0\r\n"s, {"a\0b"s, "\0"s}},
        {"high bytes", "\xE9t\xE9\r\n\xFF\x80", {"\xE9t\xE9", "\xFF\x80"}},
        {"blanks and controls kept", "  a \t\v\f\r\n\x01\x7F", {"  a \t\v\f", "\x01\x7F"}},
        {"255 bytes kept", l255 + "\r\n", {l255}},
        {"256 bytes cut", l255 + "y\r\nz", {l255, "z"}},
        {"long line cut", l255 + std::string(5000, 'y') + "\nz", {l255, "z"}},
        {"long last line cut", "a\n" + l255 + std::string(300, 'y'), {"a", l255}},
        {"Ctrl+Z in the cut part", l255 + "y\x1a" + "\r\nz", {l255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBytes(c.bytes), c.lines);
    }
}

TEST_F(TextFileTest, MegabytesWithoutLineEndGiveOneLine) {
    // The cut has to carry over from one buffer to the next: if counting began anew with each,
    // more than 255 bytes or more than one line would come out.
    const Lines lines = ReadBytes(std::string(5 * MiB + 17, 'q'));
    EXPECT_EQ(lines, Lines{std::string(255, 'q')});
}

TEST_F(TextFileTest, LineEndsAcrossTheReadBuffer) {
    // The reader takes 1 MiB at a time; these put a line end on the seam.
    const std::string a = std::string(MiB - 1, 'a');
    const std::string a255 = std::string(255, 'a');
    // With MiB - 1 bytes in front, a CR is the last byte of the first buffer and the LF after it
    // the first of the second. One more 'a' moves the seam to just before the next byte. In the
    // last case LF, MiB - 2 bytes and CR fill the second buffer exactly, so the second CR LF is
    // split as well.
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR last, LF first", a + "\r\nb", {a255, "b"}},
        {"CR last, then a byte", a + "\rb", {a255, "b"}},
        {"CR last, then CR LF", a + "\r\r\nb", {a255, "", "b"}},
        {"LF first", a + "a\nb", {a255, "b"}},
        {"Ctrl+Z first", a + "a\x1a" + "b", {a255}},
        {"CR LF at both seams",
         a + "\r\n" + std::string(MiB - 2, 'b') + "\r\n" + "c",
         {a255, std::string(255, 'b'), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBytes(c.bytes), c.lines);
    }
}

TEST_F(TextFileTest, ManyLinesAcrossSeveralBuffers) {
    std::string bytes;
    Lines want;
    // Each line starts with a digit, so a lone CR is never followed by LF and each turn gives
    // exactly one line. Turn 299 makes 3 + 299 = 302 bytes, which the reader cuts to 255.
    for (int i = 0; bytes.size() < 3 * MiB; ++i) {
        std::string line = std::to_string(i) + std::string(std::size_t(i % 300), 'k');
        const char* ends[] = {"\r\n", "\n", "\r"};
        bytes += line + ends[i % 3];
        if (line.size() > 255)
            line.resize(255);
        want.push_back(line);
    }
    EXPECT_EQ(ReadBytes(bytes), want);
}

namespace {

// The reader's rules, one byte at a time.
Lines ReadByteByByte(const std::string& bytes) {
    Lines lines;
    std::string line;
    // pending says that the current line has at least one byte; afterCR says that the byte just
    // before was a CR.
    bool pending = false, afterCR = false;
    for (const char c : bytes) {
        // This LF is the second half of an end already counted at the CR; without the skip, CR LF
        // would give an extra empty line.
        if (c == '\n' && afterCR) {
            afterCR = false;
            continue;
        }
        afterCR = false;
        // Byte 26 is Ctrl+Z. Leaving the loop rather than returning lets a line begun before it
        // still be added below.
        if (c == 26)
            break;
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            afterCR = c == '\r';
            continue;
        }
        // Set even for bytes that are cut off. After a line end it is false, so a file that ends
        // with one gives no empty line at its end.
        pending = true;
        if (line.size() < 255)
            line.push_back(c);
    }
    if (pending)
        lines.push_back(line);
    return lines;
}

} // namespace

// Line ends, Ctrl+Z and long lines at random places over several read buffers.
TEST_F(TextFileTest, ReadsAsTheRulesSayByteByByte) {
    // The fixed seed makes a failing round come out the same on every run.
    std::mt19937 rng(17);
    for (int round = 0; round < 6; ++round) {
        std::string bytes;
        // The first three rounds stay within one read buffer; the others run past 2 MiB and so
        // cross two seams.
        const std::size_t size = round < 3 ? 3000 : 2 * MiB + 4000;
        while (bytes.size() < size) {
            // Of a hundred picks about four give CR LF, two CR, two LF and one a run of 300 to 699
            // bytes, always over the limit; the rest give a letter or, now and then, a NUL.
            const unsigned pick = unsigned(rng() % 100);
            if (pick < 4)
                bytes += "\r\n";
            else if (pick < 6)
                bytes += '\r';
            else if (pick < 8)
                bytes += '\n';
            else if (pick < 9)
                bytes += std::string(300 + rng() % 400, 'L');
            else
                bytes += char(rng() % 200 == 0 ? 0 : 'a' + rng() % 26);
        }
        // Rounds 2 and 5 get a Ctrl+Z within the last 1000 bytes, late enough that nearly the
        // whole file is still compared.
        if (round % 3 == 2)
            bytes[bytes.size() - 1 - rng() % 1000] = 26;
        SCOPED_TRACE(round);
        ASSERT_EQ(ReadBytes(bytes), ReadByteByByte(bytes));
    }
}

// A window shows how far a read has come: the bytes read of the file's, rising to all.
TEST_F(TextFileTest, ReadingReportsItsProgressOnItsThread) {
    const std::string path = Path("big.txt");
    Spit(path, std::string(3 * MiB + 5, 'x'));
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    {
        TProgressScope scope(
            [&](std::size_t done, std::size_t total) { seen.emplace_back(done, total); });
        Read(path);
    }
    // Three full buffers and a last one of 5 bytes make four reports.
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_EQ(seen.back(), std::make_pair(3 * MiB + 5, 3 * MiB + 5));
    // Outside a scope nothing is received.
    const std::size_t before = seen.size();
    Read(path);
    EXPECT_EQ(seen.size(), before);
}

TEST_F(TextFileTest, UnreadablePathsThrowOpenError) {
    fs::create_directory(Path("folder"));
    // On Linux a plain open for reading succeeds on a folder, so that case needs more than a check
    // of the open call.
    for (const std::string& path : {Path("missing.qvc"), Path("folder"), Path("no/such/x")}) {
        SCOPED_TRACE(path);
        try {
            Read(path);
            // Reached only if Read returns; an exception of another type leaves the test and gtest
            // reports it as a failure.
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST_F(TextFileTest, WritesEachLineWithCrLfAsItStands) {
    // A CR inside a line is written unchanged, so "a\rb" would come back from the reader as two
    // lines.
    struct Case {
        const char* name;
        Lines lines;
        std::string bytes;
    } cases[] = {
        {"no lines", {}, ""},
        {"one line", {"a"}, "a\r\n"},
        {"empty lines", {"", ""}, "\r\n\r\n"},
        {"bytes as they stand",
         {"a\0b"s, "\xE9\xFF", " x \t", "a\rb"},
         "a\0b\r\n\xE9\xFF\r\n x \t\r\na\rb\r\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("out.qvc");
        Write(path, c.lines);
        EXPECT_EQ(Slurp(path), c.bytes);
    }
    EXPECT_EQ(Entries(), std::set<std::string>{"out.qvc"});
}

TEST_F(TextFileTest, WriteReplacesTheWholeFile) {
    const std::string path = Path("cat.qvc");
    // The old file is far longer than the new one, so writing over it without truncating would
    // leave a tail of 'o'.
    Spit(path, std::string(10000, 'o'));
    Write(path, {"new"});
    EXPECT_EQ(Slurp(path), "new\r\n");
}

TEST_F(TextFileTest, WriteThenReadGivesTheLinesBack) {
    Lines lines;
    // The longest line is 5 digits and 249 letters, 254 bytes, so none is cut on the way back.
    for (int i = 0; i < 20000; ++i)
        lines.push_back(std::to_string(i) + std::string(std::size_t(i % 250), char('A' + i % 26)));
    const std::string path = Path("big.qvc");
    Write(path, lines);
    EXPECT_EQ(Read(path), lines);
}

TEST_F(TextFileTest, OldFileStaysUntilTheNewOneIsComplete) {
    const std::string path = Path("cat.qvc");
    Spit(path, "old\r\n");
    std::string seenDuringWrite;
    WriteTextLines(path, 2, [&](int i) -> std::string_view {
        if (i == 1)
            seenDuringWrite = Slurp(path);
        return "new";
    });
    EXPECT_EQ(seenDuringWrite, "old\r\n");
    EXPECT_EQ(Slurp(path), "new\r\nnew\r\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"cat.qvc"});
}

TEST_F(TextFileTest, KeepsThePermissionBits) {
    // A read-only file is not the user's to replace: SafeWriteTest covers it.
    for (mode_t mode : {mode_t(0640), mode_t(0755), mode_t(0600), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("cat.qvc");
        Spit(path, "old\r\n");
        // chmod is not subject to the umask, so the file has exactly these bits whatever the
        // user's umask is.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        Write(path, {"new"});
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(Slurp(path), "new\r\n");
        fs::remove(path);
    }
}

// A new file gets what the user's umask leaves of 0666, on either road: an unnamed temporary
// file, or a named one where the file system has no unnamed ones.
TEST_F(TextFileTest, NewFileFollowsTheUmask) {
    // The mode is 0666 without the bits of the mask: 027 takes away group write and all bits for
    // others, leaving 0640.
    for (const bool unnamed : {true, false})
        for (const auto& [mask, mode] :
             {std::pair<mode_t, mode_t>{022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}}) {
            SCOPED_TRACE(testing::Message()
                         << (unnamed ? "unnamed" : "named") << ", umask 0" << std::oct << mask);
            // Failing just the unnamed open with EOPNOTSUPP imitates a file system without such
            // files and forces the named road.
            if (!unnamed)
                SetFaultHook(
                    [](TSysCall call) { return call == TSysCall::OpenUnnamed ? EOPNOTSUPP : 0; });
            // The umask belongs to the whole process, so it is changed only around the write and
            // then put back.
            const mode_t old = ::umask(mask);
            Write(Path("new.qvc"), {"x"});
            ::umask(old);
            SetFaultHook({});
            EXPECT_EQ(Mode(Path("new.qvc")), mode);
            // Without this the next round would replace an existing file and keep its bits instead
            // of following the new umask.
            fs::remove(Path("new.qvc"));
        }
}

TEST_F(TextFileTest, SymbolicLinkStaysALink) {
    fs::create_directory(Path("real"));
    const std::string target = Path("real/cat.qvc");
    Spit(target, "old\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    const std::string link = Path("link.qvc");
    // The link's text is relative and is resolved from the folder the link lies in, not from the
    // working directory.
    fs::create_symlink("real/cat.qvc", link);

    Write(link, {"new"});

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/cat.qvc");
    EXPECT_EQ(Slurp(target), "new\r\n");
    EXPECT_EQ(Mode(target), mode_t(0604));
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.qvc", "real"}));
    // Entries does not look inside "real", so this listing shows a temporary file left beside the
    // target.
    std::set<std::string> inReal;
    for (const auto& e : fs::directory_iterator(Path("real")))
        inReal.insert(e.path().filename().string());
    EXPECT_EQ(inReal, std::set<std::string>{"cat.qvc"});
}

TEST_F(TextFileTest, LinkToAFileNotYetMadeStaysALink) {
    fs::create_directory(Path("real"));
    fs::create_symlink("real/new.qvc", Path("link.qvc"));
    // Two links in a row, the last pointing to a file that does not exist: the write has to follow
    // both and create the file at the end.
    fs::create_symlink("link.qvc", Path("second.qvc"));

    Write(Path("second.qvc"), {"made"});

    EXPECT_TRUE(fs::is_symlink(Path("second.qvc")));
    EXPECT_TRUE(fs::is_symlink(Path("link.qvc")));
    EXPECT_EQ(Slurp(Path("real/new.qvc")), "made\r\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.qvc", "second.qvc", "real"}));
}

TEST_F(TextFileTest, LongestFileNameCanBeWritten) {
    // A temporary name built from the whole name would pass the file system's limit.
    const std::string path = Path(std::string(250, 'n') + ".qvc");
    // The name has 250 + 4 = 254 bytes, one below the usual limit of 255. The first write creates
    // the file and the second replaces it.
    Write(path, {"a"});
    EXPECT_EQ(Slurp(path), "a\r\n");
    Write(path, {"b"});
    EXPECT_EQ(Slurp(path), "b\r\n");
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(TextFileTest, CreateFailureLeavesNothingBehind) {
    Spit(Path("plain"), "x");
    fs::create_directory(Path("folder"));
    Spit(Path("folder/inside"), "keep");
    const std::string paths[] = {
        Path("missing/cat.qvc"), // through a folder that does not exist
        Path("plain/cat.qvc"),   // a file where a folder should be
        Path("folder"),          // a folder where the file should be
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            Write(path, {"a"});
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& e) {
            // The message names the path as the caller gave it, not a temporary name or the folder
            // at fault.
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
        }
        EXPECT_EQ(Entries(), (std::set<std::string>{"plain", "folder"}));
    }
    EXPECT_EQ(Slurp(Path("plain")), "x");
    EXPECT_EQ(Slurp(Path("folder/inside")), "keep");
}

TEST_F(TextFileTest, FailedWriteLeavesTheOldFile) {
    const std::string path = Path("cat.qvc");
    const std::string old = "old line\r\n" + std::string(3 * MiB, 'o');
    Spit(path, old);
    // Fails after more than a buffer's worth has gone to the temporary file.
    EXPECT_THROW(WriteTextLines(path, 100000,
                                [](int i) -> std::string_view {
                                    // By then 50000 lines of 40 bytes and CR LF have been
                                    // supplied, 2100000 bytes, a little over 2 MiB. The exception
                                    // must reach the caller with its own type.
                                    if (i == 50000)
                                        throw std::runtime_error("source failed");
                                    return "0123456789012345678901234567890123456789";
                                }),
                 std::runtime_error);
    // The old file is compared whole, so a partial overwrite anywhere in its 3 MiB would show.
    EXPECT_EQ(Slurp(path), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"cat.qvc"});
}
