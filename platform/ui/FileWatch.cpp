// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FileWatch.h"

#include "platform/ui/Application.h"
#include "platform/ui/CommandProgress.h"
#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QTimer>

namespace platform {

namespace {

// Long enough for a program's save (write, then rename) to be over.
constexpr int QuietMs = 300;

} // namespace

struct TFileWatch::TImpl {
    std::function<void()> changed;
    std::vector<std::string> paths;
    QFileSystemWatcher watcher;
    QTimer quiet;

    void Rearm() {
        if (!watcher.files().isEmpty())
            watcher.removePaths(watcher.files());
        if (!watcher.directories().isEmpty())
            watcher.removePaths(watcher.directories());
        QStringList wanted;
        for (const std::string& path : paths) {
            const QString file = FromPath(path);
            wanted << file;
            const qsizetype slash = file.lastIndexOf('/');
            const QString folder = slash > 0 ? file.left(slash) : slash == 0 ? "/" : ".";
            if (!wanted.contains(folder))
                wanted << folder;
        }
        // Names not there (yet) are left out by the watcher; the folder's change tells of them.
        if (!wanted.isEmpty())
            (void)watcher.addPaths(wanted);
    }

    void Fire() {
        if (TCommandProgress::Running() || QApplication::activeModalWidget() ||
            QApplication::activePopupWidget()) {
            quiet.start(QuietMs);
            return;
        }
        // A file replaced by a rename is no longer the one watched.
        Rearm();
        Application.Dispatch(changed);
    }
};

TFileWatch::TFileWatch(std::function<void()> changed) : impl_(std::make_unique<TImpl>()) {
    impl_->changed = std::move(changed);
    impl_->quiet.setSingleShot(true);
    QObject::connect(&impl_->quiet, &QTimer::timeout, [this] { impl_->Fire(); });
    const auto later = [this](const QString&) { impl_->quiet.start(QuietMs); };
    QObject::connect(&impl_->watcher, &QFileSystemWatcher::fileChanged, later);
    QObject::connect(&impl_->watcher, &QFileSystemWatcher::directoryChanged, later);
}

TFileWatch::~TFileWatch() = default;

void TFileWatch::Watch(const std::vector<std::string>& paths) {
    impl_->quiet.stop();
    impl_->paths = paths;
    impl_->Rearm();
}

} // namespace platform
