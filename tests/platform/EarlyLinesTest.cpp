// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/EarlyLines.h"
#include "platform/base/FileErrors.h"
#include "platform/base/Progress.h"
#include "platform/base/SafeWrite.h"
#include "platform/base/TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class EarlyLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qiva-early-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/CAT.QVC";
    }
    void TearDown() override {
        DropEarlyLines();
        fs::remove_all(dir);
    }

    static void Spit(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // What the reading gave before there was a reading ahead.
    static std::vector<std::string> ReadAsAlways(const std::string& file, TFileStamp& stamp) {
        TSortedLines lines(true);
        lines.AddBulk([&](const std::function<void(std::string_view)>& add) {
            stamp = ReadTextLines(file, add);
        });
        return lines.ToVector();
    }
    static std::vector<std::string> ReadNow(const std::string& file, TFileStamp& stamp) {
        TSortedLines lines(true);
        stamp = ReadSortedLines(file, lines);
        return lines.ToVector();
    }
    static void ExpectSameStamp(const TFileStamp& a, const TFileStamp& b) {
        EXPECT_EQ(a.Exists, b.Exists);
        EXPECT_EQ(a.Inode, b.Inode);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.MTimeNs, b.MTimeNs);
        EXPECT_EQ(a.CTimeNs, b.CTimeNs);
        EXPECT_EQ(a.Hash, b.Hash);
    }

    std::string dir, path;
};

// Many lines, with every line end, equal lines apart, and a Ctrl+Z that ends the text.
std::string CatalogBytes(int lines) {
    std::string bytes;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < lines; ++i)
        bytes += "name" + std::to_string((i * 7919) % 5000) +
                 std::string(std::size_t(i % 50), 'x') + ends[i % 3];
    bytes += std::string(300, 'L') + "\r\n" + "last\x1A" + "after the end\r\n";
    return bytes;
}

} // namespace

// Read ahead, or read ahead of another file, or not at all: the lines and the stamp are
// those of the reading as it always was.
TEST_F(EarlyLinesTest, GivesWhatReadingTheFileGives) {
    Spit(path, CatalogBytes(60000));
    const std::string other = dir + "/OTHER.QVC";
    Spit(other, "zebra\r\nApple\r\n");
    TFileStamp want;
    const std::vector<std::string> lines = ReadAsAlways(path, want);
    ASSERT_EQ(lines.size(), 60002u);
    for (const std::string& ahead : {path, other, std::string()}) {
        SCOPED_TRACE("ahead: " + ahead);
        StartEarlyLines(ahead);
        TFileStamp stamp;
        EXPECT_EQ(ReadNow(path, stamp), lines);
        ExpectSameStamp(stamp, want);
    }
}

// A file written after it was read ahead, of the same size or not, is read again.
TEST_F(EarlyLinesTest, FileChangedSinceIsReadAgain) {
    for (const std::string& now : {"delta\r\nalpha\r\n"s, "DELTA\r\nbeta\r\n"s, "omega\r\n"s}) {
        SCOPED_TRACE(now);
        Spit(path, "delta\r\ngamma\r\n");
        StartEarlyLines(path);
        // The reading ahead is done before the file changes, as start-up's mostly is.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Spit(path, now);
        TFileStamp want, stamp;
        const std::vector<std::string> lines = ReadAsAlways(path, want);
        EXPECT_EQ(ReadNow(path, stamp), lines);
        ExpectSameStamp(stamp, want);
    }
}

// What the reading ahead fails on, the reading proper fails on in its turn, and reports.
TEST_F(EarlyLinesTest, FaultsShowInTheReadingProper) {
    const std::string missing = dir + "/GONE.QVC";
    StartEarlyLines(missing);
    TSortedLines lines(true);
    EXPECT_THROW(ReadSortedLines(missing, lines), EFOpenError);
    fs::create_directory(path);
    StartEarlyLines(path);
    EXPECT_THROW(ReadSortedLines(path, lines), EFOpenError);
    EXPECT_TRUE(lines.Empty());
}

// A file that is there when it is read ahead and gone by the reading proper is missing.
TEST_F(EarlyLinesTest, FileGoneSinceIsMissing) {
    Spit(path, "alpha\r\n");
    StartEarlyLines(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::remove(path);
    TSortedLines lines(true);
    EXPECT_THROW(ReadSortedLines(path, lines), EFOpenError);
}

// Dropped while it reads, or never taken, it leaves nothing running behind.
TEST_F(EarlyLinesTest, DroppedReadingEnds) {
    Spit(path, CatalogBytes(200000));
    StartEarlyLines(path);
    DropEarlyLines();
    StartEarlyLines(path);
    StartEarlyLines(path);
    DropEarlyLines();
    TFileStamp stamp, want;
    EXPECT_EQ(ReadNow(path, stamp), ReadAsAlways(path, want));
}

// Under a window that keeps itself painted, the file is read on a thread aside: the lines are
// the same, the window's hook runs meanwhile on its own thread, the reading's reports reach it
// there in their order, and a fault on any system call of the reading reaches it too.
TEST_F(EarlyLinesTest, ReadAsideForAWaitingWindow) {
    Spit(path, CatalogBytes(150000));
    TFileStamp want;
    std::vector<std::pair<std::size_t, std::size_t>> made;
    std::vector<std::string> lines;
    {
        TProgressScope direct(
            [&](std::size_t done, std::size_t total) { made.emplace_back(done, total); });
        lines = ReadAsAlways(path, want);
    }
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    int waits = 0;
    bool elsewhere = false;
    TProgressScope scope(
        [&](std::size_t done, std::size_t total) {
            elsewhere = elsewhere || std::this_thread::get_id() != window;
            seen.emplace_back(done, total);
        },
        [&] {
            elsewhere = elsewhere || std::this_thread::get_id() != window;
            ++waits;
        });
    TFileStamp stamp;
    EXPECT_EQ(ReadNow(path, stamp), lines);
    ExpectSameStamp(stamp, want);
    EXPECT_FALSE(elsewhere);
    EXPECT_GT(waits, 0);
    // Of the reports the reading makes, the window gets the latest at each moment, and the
    // last one.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), made.back());
    auto next = made.begin();
    for (const auto& report : seen) {
        next = std::find(next, made.end(), report);
        ASSERT_NE(next, made.end()) << report.first << " of " << report.second;
        ++next;
    }

    for (const TSysCall failing : {TSysCall::Open, TSysCall::Read}) {
        SetFaultHook([failing](TSysCall call) { return call == failing ? EIO : 0; });
        TSortedLines none(true);
        if (failing == TSysCall::Open)
            EXPECT_THROW(ReadSortedLines(path, none), EFOpenError);
        else
            EXPECT_THROW(ReadSortedLines(path, none), EReadError);
        SetFaultHook({});
        EXPECT_TRUE(none.Empty());
    }
}
