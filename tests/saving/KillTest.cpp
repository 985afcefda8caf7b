// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed with SIGKILL at random moments while it saves a large catalog, again
// and again: every file must be whole, old or new, once read as the program reads it, and
// no temporary file may outlive the next save. QIVA_KILLS sets the number of kills (300 by
// default, shared by the three roads); QIVA_KILL_SEED repeats a run.
#include "tests/saving/Driver.h"
#include "tests/support/SameLines.h"

#include "platform/base/SafeWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace qiva::testing {

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (!e.is_directory())
            names.insert(e.path().lexically_relative(folder).string());
    return names;
}

long EnvOr(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atol(value) : fallback;
}

struct Road {
    const char* name;
    std::vector<std::string> options;
    bool hardLink;
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qiva-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
};

} // namespace

TEST_F(KillTest, AKilledSaveLeavesEveryFileWholeAndNothingBehind) {
    const Road roads[] = {
        {"unnamed temporary", {}, false},
        {"named temporary", {"--no-unnamed"}, false},
        {"hard link, written in place after a backup", {}, true},
    };
    const long kills = EnvOr("QIVA_KILLS", 300);
    const unsigned seed = unsigned(EnvOr("QIVA_KILL_SEED", long(std::random_device{}())));
    std::mt19937 rng(seed);
    std::printf("seed %u (QIVA_KILL_SEED repeats this run)\n", seed);

    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string dir = root + "/" + std::to_string(&road - roads);
        const std::string cache = dir + "-cache";
        fs::create_directories(dir);
        fs::create_directories(cache);
        const std::string cat = dir + "/cat.qvc";
        const std::string grp = dir + "/cat.qvg";
        {
            std::ofstream out(cat, std::ios::binary);
            char line[128];
            for (int i = 0; i < 40000; ++i) {
                std::snprintf(line, sizeof line, "F%07d G%02d      description of file %d, %s\r\n",
                              i, i % 40, i, i % 2 ? "kept" : "moved");
                out << line;
            }
            std::ofstream groups(grp, std::ios::binary);
            for (int g = 0; g < 40; ++g)
                groups << "G" << (g < 10 ? "0" : "") << g << "\r\n";
        }
        auto run = [&](const std::string& rounds) {
            std::vector<std::string> args = {dir, cat, "--loop", rounds};
            args.insert(args.end(), road.options.begin(), road.options.end());
            const TDriverRun result = RunDriver(args, cache, false);
            ASSERT_TRUE(result.Boxes.empty()) << result.Boxes[0];
            ASSERT_EQ(result.Modified, 0);
        };
        // Two saves put the catalog in the program's own form and back where it was.
        run("2");
        const std::string oldCat = Slurp(cat), oldGrp = Slurp(grp);
        run("1");
        const std::string newCat = Slurp(cat), newGrp = Slurp(grp);
        ASSERT_NE(oldCat, newCat);
        ASSERT_NE(oldGrp, newGrp);
        run("1");
        ASSERT_TRUE(qiva_test::SameLines(Slurp(cat), oldCat));
        if (road.hardLink)
            fs::create_hard_link(cat, dir + "/link.qvc");
        const std::set<std::string> files =
            road.hardLink ? std::set<std::string>{"cat.qvc", "cat.qvg", "link.qvc"}
                          : std::set<std::string>{"cat.qvc", "cat.qvg"};
        // How long a save takes here, so that the kills spread over whole saves.
        std::chrono::steady_clock::duration perSave;
        {
            std::vector<std::string> args = {dir, cat, "--loop", "6"};
            args.insert(args.end(), road.options.begin(), road.options.end());
            TDriverProcess driver(args, cache, false);
            std::string line;
            while (driver.ReadLine(line) && line != "ready") {
            }
            const auto start = std::chrono::steady_clock::now();
            while (driver.ReadLine(line)) {
            }
            perSave = (std::chrono::steady_clock::now() - start) / 6;
            driver.Wait();
        }

        int wholeOld = 0, wholeNew = 0, leftAfterKill = 0;
        const long ours = kills / long(std::size(roads)) + 1;
        for (long k = 0; k < ours; ++k) {
            std::vector<std::string> args = {dir, cat, "--loop", "0"};
            args.insert(args.end(), road.options.begin(), road.options.end());
            {
                TDriverProcess driver(args, cache, false);
                std::string line;
                while (driver.ReadLine(line) && line != "ready")
                    ASSERT_EQ(line.rfind("box ", 0), std::string::npos) << line;
                ASSERT_EQ(line, "ready");
                std::uniform_int_distribution<long> delay(0, 2 * perSave.count());
                std::this_thread::sleep_for(decltype(perSave)(delay(rng)));
                driver.Kill();
                driver.Wait();
            }
            // One save runs at a time, and each save removes what killed ones of its file
            // left: so at most one leftover of each file, from the save just killed.
            std::set<std::string> left = Entries(dir);
            for (const std::string& name : files)
                left.erase(name);
            left.erase("qiva.INI");
            for (const std::string& name : Entries(cache))
                left.insert("cache/" + name);
            ASSERT_LE(left.size(), 2u) << "kill " << k;
            leftAfterKill += int(left.size());

            // Read as the program reads it: a save cut short in place is rolled back first,
            // through whichever name of the file is opened.
            platform::RecoverInterruptedSave(road.hardLink && k % 2 ? dir + "/link.qvc" : cat);
            platform::RecoverInterruptedSave(grp);
            const std::string c = Slurp(cat), g = Slurp(grp);
            ASSERT_TRUE(c == oldCat || c == newCat)
                << "kill " << k << ": a torn catalog of " << c.size() << " bytes";
            ASSERT_TRUE(g == oldGrp || g == newGrp)
                << "kill " << k << ": a torn group file of " << g.size() << " bytes";
            if (road.hardLink) {
                ASSERT_TRUE(qiva_test::SameLines(Slurp(dir + "/link.qvc"), c));
            }
            (c == oldCat ? wholeOld : wholeNew)++;
        }
        run("2");
        EXPECT_EQ(Entries(dir), files);
        EXPECT_TRUE(Entries(cache).empty());
        std::printf("%s: %ld kills, catalog whole old %d, whole new %d, torn 0; %d left something "
                    "that the next save removed\n",
                    road.name, ours, wholeOld, wholeNew, leftAfterKill);
    }
}

} // namespace qiva::testing
