// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FileDrop.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/QtBridge.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace platform {

namespace {

// Turns files dragged onto a control into a call of OnDropFiles with their local paths. The
// TFileDrop constructor makes the control's event surface accept drops and installs a DropFilter
// there. The filter asks LocalFiles for the paths on drag and drop events; URLs that are not local
// files are skipped, and an empty result leaves the event to its normal handling.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(ToPath(url.toLocalFile()));
    return paths;
}

class DropFilter : public QObject {
public:
    DropFilter(QObject* parent, TFileDrop& drop) : QObject(parent), drop_(drop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).empty())
                return QObject::eventFilter(watched, event);
            // Returning true keeps the event from the widget, whose own drag handling could
            // otherwise refuse it again.
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> paths = LocalFiles(drop->mimeData());
            if (paths.empty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            if (drop_.OnDropFiles)
                Application.Dispatch([&] { drop_.OnDropFiles(paths); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    TFileDrop& drop_;
};

} // namespace

// For a scroll area the surface is its viewport, since that is the widget which receives the drag
// events.
TFileDrop::TFileDrop(TControl& target) : surface_(EventSurface(TControl::WidgetOf(&target))) {
    surface_->setAcceptDrops(true);
    surface_->installEventFilter(new DropFilter(Context(), *this));
}

TFileDrop::~TFileDrop() = default;

} // namespace platform
