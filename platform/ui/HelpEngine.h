// SPDX-License-Identifier: GPL-3.0-or-later
// Our help engine: one window, beside the main window and never modal, that shows the topics
// of a help file (see HelpFile.h) by context number, and its index. The program's help call
// passes the commands and numbers of the help engine it was written for.
#pragma once

#include <memory>
#include <string>

namespace platform {

inline constexpr int HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_INDEX = 3;

class THelpEngine {
public:
    static THelpEngine& Instance();

    // One help command on the given help file (full path). HELP_CONTEXT shows the topic of
    // data; HELP_INDEX shows the index; HELP_QUIT closes the window. Unknown commands do
    // nothing. Never throws: a missing file or topic is a note in the window.
    void Command(const std::string& helpFile, int command, long data);

    THelpEngine(const THelpEngine&) = delete;
    THelpEngine& operator=(const THelpEngine&) = delete;

private:
    THelpEngine();
    ~THelpEngine();

    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace platform
