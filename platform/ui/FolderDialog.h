// SPDX-License-Identifier: GPL-3.0-or-later
// The folder dialog: the person at the screen chooses a folder in Qt's dialog, or the
// scripted user answers in their place.
#pragma once

#include "platform/ui/Forms.h"

#include <string>

namespace platform {

class TFolderDialog : public TComponent {
public:
    // Empty: the system's default title.
    std::string Title;
    // A path in the file system's bytes: where the dialog starts, and the choice.
    std::string Directory;

    // True when the user chose a folder; Directory then holds it.
    bool Execute();

private:
    friend class TScreenUser;
    bool RunQtDialog();
};

} // namespace platform
