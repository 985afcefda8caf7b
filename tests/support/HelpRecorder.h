// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help calls, recorded in place of the help engine for as long as the
// recorder lives: no help window opens.
#pragma once

#include "platform/ui/Application.h"

#include <string>
#include <vector>

namespace testkit {

struct THelpCall {
    std::string HelpFile;
    int Command;
    long Data;
    bool operator==(const THelpCall&) const = default;
};

class THelpRecorder : public platform::THelpSink {
public:
    THelpRecorder() { platform::Application.SetHelpSink(this); }
    ~THelpRecorder() override { platform::Application.SetHelpSink(nullptr); }
    THelpRecorder(const THelpRecorder&) = delete;
    THelpRecorder& operator=(const THelpRecorder&) = delete;

    void HelpCommand(const std::string& helpFile, int command, long data) override {
        Calls.push_back({helpFile, command, data});
    }

    std::vector<THelpCall> Calls;
};

} // namespace testkit
