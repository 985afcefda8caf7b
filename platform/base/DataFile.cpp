// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/DataFile.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Joins each folder and the name with a slash and tests the results in list order; an empty list
// gives the bare name.
std::string FindDataFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        // With the error code, a failed lookup counts as a miss instead of throwing.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored))
            return path;
    }
    return folders.empty() ? name : folders.front() + "/" + name;
}

} // namespace platform
