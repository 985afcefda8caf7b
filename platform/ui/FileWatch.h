// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when files another program may write have been written, replaced or removed. A
// burst of writes is told once, and never while a command runs or a modal step waits for
// the person: the window would be asked to change under them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TFileWatch {
public:
    explicit TFileWatch(std::function<void()> changed);
    ~TFileWatch();
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // The files, and the folders that hold them, so that a file replaced by a rename or
    // made anew is seen too. An empty list watches nothing.
    void Watch(const std::vector<std::string>& paths);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace platform
