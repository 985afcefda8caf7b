// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

// The start of a span of the given length in [first, first + room), as far as it goes.
int FitSpan(int start, int length, int first, int room) {
    // Brings a window back inside a screen by fitting its frame, title bar and borders included,
    // into the available area. KeepOnScreen picks the screen through NearestScreen, lets FitInto
    // compute the new frame and applies only what changed. FitSpan handles one axis at a time. Its
    // test for a span as long as the room also keeps the clamp's upper bound from falling below
    // the lower one.
    if (length >= room)
        return first;
    return std::clamp(start, first, first + room - length);
}

QScreen* NearestScreen(const QRect& frame, QWidget* window) {
    if (QScreen* under = QGuiApplication::screenAt(frame.center()))
        return under;
    QScreen* nearest = nullptr;
    long long best = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        // Zero while the centre lies within the screen's span on this axis, otherwise the gap to
        // the nearer edge.
        const long long dx =
            std::max({0, area.left() - frame.center().x(), frame.center().x() - area.right()});
        const long long dy =
            std::max({0, area.top() - frame.center().y(), frame.center().y() - area.bottom()});
        // Squared distances are enough for comparing. On a tie the screen listed first stays.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest ? nearest : window->screen();
}

} // namespace

QRect FitInto(const QRect& frame, const QSize& minimum, const QRect& area) {
    // The minimum is applied last and so wins: a width of 3000 in an area of 1920 with a minimum
    // of 2000 gives 2000.
    const int width = std::max(std::min(frame.width(), area.width()), minimum.width());
    const int height = std::max(std::min(frame.height(), area.height()), minimum.height());
    return QRect(FitSpan(frame.x(), width, area.x(), area.width()),
                 FitSpan(frame.y(), height, area.y(), area.height()), width, height);
}

void KeepOnScreen(QWidget* window) {
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    QScreen* screen = NearestScreen(frame, window);
    if (!screen)
        return;
    // The frame is known once the window system has framed the window; before, it is the
    // window itself.
    const QSize border = frame.size() - inner.size();
    // FitInto works on frame sizes while Qt's minimum sizes leave the frame out, so the border is
    // added here and taken off again for resize.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint()) + border;
    const QRect fitted = FitInto(frame, minimum, screen->availableGeometry());
    if (fitted.size() != frame.size())
        window->resize(fitted.size() - border);
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

} // namespace platform
