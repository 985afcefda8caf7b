// SPDX-License-Identifier: GPL-3.0-or-later
// Private to the window side: the role a screen reader is told for a widget where Qt's own
// would mislead it. Qt tells a plain top-level widget as a filler and every QFrame as a frame,
// and a screen reader takes the innermost frame for the window a control stands in: a panel
// that is not active then silences all that happens inside it.
#pragma once

#include <QAccessible>

class QWidget;

namespace platform {

// Set before anything asks for the widget's accessibility interface.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace platform
