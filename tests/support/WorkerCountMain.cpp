// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the window-free test programs. --workers=N runs the parallel loops as on a
// machine of N cores, so a race shows at counts the machine running the tests has not.
#include "platform/base/Parallel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--workers="))
            platform::SetWorkerCount(unsigned(std::strtoul(argv[i] + 10, nullptr, 10)));
    }
    return RUN_ALL_TESTS();
}
