// SPDX-License-Identifier: GPL-3.0-or-later
// Times the save in group order alone, without the window, for profiling: a catalog file
// (one compare.sh or qiva_bench --generate made) read, turned into group order, and its
// lines in file-name order put together R times, each time handed to a sink that only counts
// them, or, with --out, written to that file and flushed to the disk.
//
//   qiva_group_save_bench FILE dos|long [--repeat R] [--out FILE]
#include "core/FileNameOrder.h"
#include "core/QivaGlob.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace qiva;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE dos|long [--repeat R] [--out FILE]\n", argv[0]);
        return 2;
    }
    int repeat = 5;
    std::string out;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--out")
            out = argv[i + 1];
    }
    TSettings settings;
    BindSettings(&settings);
    SetCatType(std::string(argv[2]) == "long" ? ctLong : ctDos);
    SetByGroup(false);
    std::vector<std::string> lines;
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    platform::TSortedLines list(true);
    list.AddBulk(lines);
    lines = {};
    ChangeDisplayOrder(list, false, true);
    SetByGroup(true);
    for (int r = 0; r < repeat; ++r) {
        std::size_t bytes = 0;
        int fd = -1;
        if (!out.empty())
            fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto start = std::chrono::steady_clock::now();
        WriteInFileNameOrder(list, [&](std::string_view piece) {
            bytes += piece.size();
            if (fd >= 0 && ::write(fd, piece.data(), piece.size()) != ssize_t(piece.size()))
                std::exit(1);
        });
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        const auto stop = std::chrono::steady_clock::now();
        std::printf("%zu bytes %.4f s\n", bytes,
                    std::chrono::duration<double>(stop - start).count());
    }
    BindSettings(nullptr);
    return 0;
}
