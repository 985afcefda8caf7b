// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop session gives each user a runtime folder of their own; without one Qt warns at
// every start, and the warnings bury what a failing test printed. A test program without
// one makes a private folder for its run and removes it at the end.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testkit {

class TRuntimeFolder {
public:
    TRuntimeFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        char pattern[] = "/tmp/qiva-runtime-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) {
            path_ = made;
            qputenv("XDG_RUNTIME_DIR", path_.c_str());
        }
    }
    ~TRuntimeFolder() {
        if (path_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TRuntimeFolder(const TRuntimeFolder&) = delete;
    TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

private:
    std::string path_;
};

} // namespace testkit
