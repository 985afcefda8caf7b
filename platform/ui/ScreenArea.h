// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the window side: windows open inside the screen. Stored bounds, a large font
// or a scale factor may ask for a window larger than the screen, or one beside it.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The frame shrunk to the area, never below the minimum size, and moved into it; a frame
// that is larger than the area even so keeps its top left corner in it, where its title bar
// and menus are.
QRect FitInto(const QRect& frame, const QSize& minimum, const QRect& area);

// Moves and shrinks a top-level window into the available area of the screen it stands on
// (the nearest to it when it stands on none).
void KeepOnScreen(QWidget* window);

} // namespace platform
