// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a control: from a file manager or the desktop, as local paths.
#pragma once

#include "platform/ui/Forms.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class TFileDrop : public TComponent {
public:
    // The control takes drops of local files from now on.
    explicit TFileDrop(TControl& target);
    ~TFileDrop() override;

    // Paths in the file system's bytes, in the order the drop gave them.
    std::function<void(const std::vector<std::string>& paths)> OnDropFiles;

private:
    QWidget* surface_;
};

} // namespace platform
