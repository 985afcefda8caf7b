// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/OpenLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(OpenLockTest, AWindowSeesEveryOtherThatHasTheFileOpenAndNoneThatLetItGo) {
    const fs::path dir = fs::temp_directory_path() / ("qiva-lock-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "cat.qvc").string();
    std::ofstream(path) << "A\r\n";

    TOpenLock first, second, third;
    EXPECT_FALSE(first.Take(path));
    EXPECT_TRUE(second.Take(path));
    first.Release();
    EXPECT_TRUE(third.Take(path)); // the second still has it
    second.Release();
    third.Release();
    EXPECT_FALSE(first.Take(path));

    // Another process sees it, and no longer once that process is gone, however it ended.
    const pid_t child = ::fork();
    if (child == 0) {
        TOpenLock mine;
        std::_Exit(mine.Take(path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    first.Release();
    const pid_t killed = ::fork();
    if (killed == 0) {
        TOpenLock mine;
        (void)mine.Take(path);
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    EXPECT_FALSE(first.Take(path));

    // The mark is on the file, not the name: a new file under the name has none.
    fs::rename(path, path + ".old");
    std::ofstream(path) << "B\r\n";
    EXPECT_FALSE(second.Take(path));
    EXPECT_FALSE(second.Take((dir / "missing.qvc").string()));
    fs::remove_all(dir);
}

} // namespace
} // namespace platform
