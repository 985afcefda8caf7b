// SPDX-License-Identifier: GPL-3.0-or-later
// Times the save in group order alone, without the window, for profiling: a catalog file
// (one compare.sh or qiva_bench --generate made) read, turned into group order, and its
// lines in file-name order put together R times, each time handed to a sink that only counts
// them, or, with --out, saved as that file as the program saves a catalog, the disk synced
// before each save.
//
//   qiva_group_save_bench FILE dos|long [--repeat R] [--out FILE] [--fnm]
//
// With --fnm the list stays in file-name order and is saved as such, for the floor a save
// in group order is set against.
#include "core/FileNameOrder.h"
#include "core/QivaGlob.h"
#include "platform/base/SafeWrite.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
    bool byGroup = true;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--fnm")
            byGroup = false;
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
    if (byGroup) {
        ChangeDisplayOrder(list, false, true);
        SetByGroup(true);
    }
    const auto save = [&](const std::function<void(std::string_view)>& write) {
        if (byGroup)
            WriteInFileNameOrder(list, write);
        else
            list.WriteLines(write);
    };
    for (int r = 0; r < repeat; ++r) {
        std::size_t bytes = 0;
        std::chrono::steady_clock::time_point first, written;
        const auto count = [&](std::string_view piece) { bytes += piece.size(); };
        if (!out.empty())
            ::sync();
        const auto start = std::chrono::steady_clock::now();
        if (out.empty())
            save(count);
        else
            platform::ReplaceFileAtomically(out, [&](const platform::TByteSink& write) {
                save([&](std::string_view piece) {
                    if (bytes == 0)
                        first = std::chrono::steady_clock::now();
                    count(piece);
                    write(piece);
                });
                written = std::chrono::steady_clock::now();
            });
        const auto stop = std::chrono::steady_clock::now();
        std::printf("%zu bytes %.4f s", bytes, std::chrono::duration<double>(stop - start).count());
        // With --out: when the first piece was handed to the file, and when the last was.
        if (!out.empty())
            std::printf(", first piece %.4f s, last %.4f s",
                        std::chrono::duration<double>(first - start).count(),
                        std::chrono::duration<double>(written - start).count());
        std::printf("\n");
    }
    BindSettings(nullptr);
    return 0;
}
