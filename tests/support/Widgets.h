// SPDX-License-Identifier: GPL-3.0-or-later
// The real widgets behind the forms, found through Qt by the names the forms give their
// components, as a tool that looks at the screen finds them. Each is nullptr when missing.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QObject>

#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace testkit {

QWidget* WindowOf(const platform::TForm& form);
// What a screen reader reads of the window after its title.
std::string AccessibleDescriptionOf(const platform::TForm& form);
QWidget* WidgetOf(const platform::TForm& form, const platform::TControl& control);
template <class W> W* WidgetOf(const platform::TForm& form, const platform::TControl& control) {
    return qobject_cast<W*>(WidgetOf(form, control));
}

QMenuBar* MenuBarOf(const platform::TForm& form);
// An item of the form's menu bar, however deep.
QAction* ActionOf(const platform::TForm& form, const platform::TMenuItem& item);
// The menu that an item of the menu bar opens.
QMenu* SubMenuOf(const platform::TForm& form, const platform::TMenuItem& item);
// The menu that shows an action.
QMenu* MenuHolding(QAction* action);

QMenu* PopupOf(const platform::TPopupMenu& popup);
QAction* ActionOf(const platform::TPopupMenu& popup, const platform::TMenuItem& item);

// What opening a menu does before it shows: its opening handler runs.
void AboutToShow(QMenu* menu);

} // namespace testkit
