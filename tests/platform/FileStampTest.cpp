// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/FileStamp.h"
#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Truncating rewrites the file in place, so an existing file keeps its inode. The temporary stream
// closes at the end of the statement, so the bytes are in the file before the caller goes on.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ContentHashTest, TheSameBytesGiveTheSameValueHoweverTheyAreCut) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(1000, '\0');
    for (char& c : bytes)
        c = char(random());
    TContentHash whole;
    whole.Add(bytes.data(), bytes.size());
    // Most of these sizes do not divide 1000, so the last piece is shorter: with 33, thirty pieces
    // cover 990 bytes and the last holds 10. The sizes 31, 32 and 33 put the cuts just before, on
    // and just after multiples of 32.
    for (const std::size_t piece : {1u, 3u, 31u, 32u, 33u, 500u}) {
        TContentHash cut;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            cut.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(cut.Value(), whole.Value()) << piece;
    }
    // One byte changed or the length changed by trailing NULs gives another value.
    std::string other = bytes;
    // Flipping the lowest bit changes the byte whatever its random value was, and leaves the
    // length alone.
    other[500] ^= 1;
    TContentHash changed;
    changed.Add(other.data(), other.size());
    EXPECT_NE(changed.Value(), whole.Value());
    TContentHash longer;
    longer.Add(bytes.data(), bytes.size());
    // The length is given outright, so the NUL itself is hashed as a byte.
    longer.Add("\0", 1);
    EXPECT_NE(longer.Value(), whole.Value());
}

class FileStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() /
               ("qiva-stamp-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Only the name is set here. The file does not exist until a test writes it, which the
        // last test relies on.
        path_ = (dir_ / "cat.qvc").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

// What another writer may do to the file after it was read, and whether that is a change.
TEST_F(FileStampTest, OnlyOtherBytesOrAnotherFileCountAsAChange) {
    struct TCase {
        const char* what;
        std::function<void(const std::string&, const fs::path&)> act;
        bool changed;
    };
    // Moves the time on from the file's own, so it differs without waiting for the clock.
    const auto later = [](const std::string& p) {
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(3));
    };
    const TCase cases[] = {
        {"nothing", [](auto&, auto&) {}, false},
        {"only touched", [&](auto& p, auto&) { later(p); }, false},
        {"same bytes written again",
         [&](auto& p, auto&) {
             Spit(p, "A\r\nB\r\n");
             later(p);
         },
         false},
        {"replaced by a copy of the same bytes",
         [&](auto& p, auto& d) {
             // The rename puts another inode under the name, yet equal bytes must still count as
             // no change.
             Spit((d / "new").string(), "A\r\nB\r\n");
             fs::rename(d / "new", p);
         },
         false},
        {"one byte changed, same size and time",
         [](auto& p, auto&) {
             // With the old time put back and 6 bytes as before, neither size nor modification
             // time gives the change away.
             const auto t = fs::last_write_time(p);
             Spit(p, "A\r\nC\r\n");
             fs::last_write_time(p, t);
         },
         true},
        {"a line added", [&](auto& p, auto&) { Spit(p, "A\r\nB\r\nC\r\n"); }, true},
        {"replaced by another program",
         [](auto& p, auto& d) {
             Spit((d / "new").string(), "X\r\n");
             fs::rename(d / "new", p);
         },
         true},
        {"removed", [](auto& p, auto&) { fs::remove(p); }, true},
        {"made unreadable by a folder in its place",
         [](auto& p, auto&) {
             // The name must be free before a folder can be made there.
             fs::remove(p);
             fs::create_directory(p);
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Also copes with a missing file or a folder, whichever the case before left.
        fs::remove_all(path_);
        Spit(path_, "A\r\nB\r\n");
        TFileStamp stamp;
        EXPECT_EQ(ReadWholeFile(path_, &stamp), "A\r\nB\r\n");
        // The hash gathered while reading must equal the one taken from the file separately, or
        // the comparison below would mean nothing.
        EXPECT_EQ(stamp.Hash, StampOfFile(path_).Hash);
        c.act(path_, dir_);
        EXPECT_EQ(ChangedSince(stamp, path_), c.changed);
    }
}

// A large file is read through a mapping of it: the same bytes and stamp as read piece by
// piece, and a file cut short while it is read fails the reading instead of the program.
TEST_F(FileStampTest, ALargeFileReadsTheSameAndOneCutShortFailsTheReading) {
    std::string bytes;
    std::mt19937 random(7);
    // Stops at the first whole line that reaches 12 MiB, so the size may be a few bytes over; the
    // checks use the real size.
    while (bytes.size() < (std::size_t(12) << 20))
        bytes += "LINE" + std::to_string(random()) + "\r\n";
    Spit(path_, bytes);
    TFileStamp stamp;
    EXPECT_EQ(ReadWholeFile(path_, &stamp), bytes);
    EXPECT_EQ(stamp.Size, off_t(bytes.size()));
    EXPECT_EQ(stamp.Hash, StampOfFile(path_).Hash);
    TContentHash hash;
    hash.Add(bytes.data(), bytes.size());
    EXPECT_EQ(stamp.Hash, hash.Value());

    std::size_t pieces = 0;
    EXPECT_THROW(ReadRegularFile(
                     path_,
                     [&](const char* data, std::size_t size) {
                         // The cut to 1 MiB comes while the first piece is being handled, so most
                         // of the 12 MiB still to be looked at lies past the new end.
                         if (pieces++ == 0) {
                             EXPECT_EQ(::truncate(path_.c_str(), 1 << 20), 0);
                         }
                         // Every byte looked at, also those past the new end.
                         std::size_t sum = 0;
                         // A step of 512 is smaller than a memory page, so the loop lands in each
                         // full page of the piece. Touching a mapped page wholly past the end of
                         // its file raises SIGBUS, which is what the reader has to turn into its
                         // error.
                         for (std::size_t i = 0; i < size; i += 512)
                             sum += std::size_t(static_cast<unsigned char>(data[i]));
                         // The sum is far too small to reach the largest size_t, so this is true
                         // each time; using the sum keeps the reads from being optimized away.
                         return sum != std::size_t(-1);
                     },
                     &stamp),
                 EReadError);
    EXPECT_GT(pieces, 1u);
    // The file as it is now reads whole again.
    EXPECT_EQ(ReadWholeFile(path_, &stamp), bytes.substr(0, 1 << 20));
}

TEST_F(FileStampTest, AFileThatWasNotThereChangesWhenItComes) {
    const TFileStamp none = StampOfFile(path_);
    EXPECT_FALSE(none.Exists);
    EXPECT_FALSE(ChangedSince(none, path_));
    // An empty file has no bytes to compare, so its mere existence has to count as the change.
    Spit(path_, "");
    EXPECT_TRUE(ChangedSince(none, path_));
}

} // namespace
} // namespace platform
