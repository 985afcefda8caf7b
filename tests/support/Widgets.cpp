// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Widgets.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <functional>

namespace testkit {

namespace {

QString NameOf(const platform::TComponent& component) {
    return QString::fromStdString(component.Name());
}

// Searches depth first: an action is tested before the items of its own submenu, and the first
// match wins. Callers must rule out an empty name, because Qt gives an unnamed action an empty
// objectName and a blank search would match it.
QAction* FindAction(const QList<QAction*>& actions, const QString& name) {
    for (QAction* action : actions) {
        if (action->objectName() == name)
            return action;
        if (QMenu* menu = action->menu())
            if (QAction* found = FindAction(menu->actions(), name))
                return found;
    }
    return nullptr;
}

} // namespace

// An unnamed form is refused, since an empty name would match the first top-level widget that has
// none. Hidden windows are found too, as topLevelWidgets lists them.
QWidget* WindowOf(const platform::TForm& form) {
    if (form.Name().empty())
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == NameOf(form))
            return window;
    return nullptr;
}

// A missing window and a window without an accessible interface both give an empty text, the same
// as an empty description.
std::string AccessibleDescriptionOf(const platform::TForm& form) {
    QWidget* window = WindowOf(form);
    QAccessibleInterface* iface = window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    return iface ? iface->text(QAccessible::Description).toStdString() : std::string();
}

QWidget* WidgetOf(const platform::TForm& form, const platform::TControl& control) {
    QWidget* window = WindowOf(form);
    if (!window || control.Name().empty())
        return nullptr;
    // findChild searches the whole tree under the window, so a control nested in panels is found
    // as well.
    return window->findChild<QWidget*>(NameOf(control));
}

QMenuBar* MenuBarOf(const platform::TForm& form) {
    QWidget* window = WindowOf(form);
    return window ? window->findChild<QMenuBar*>() : nullptr;
}

QAction* ActionOf(const platform::TForm& form, const platform::TMenuItem& item) {
    QMenuBar* bar = MenuBarOf(form);
    return bar && !item.Name().empty() ? FindAction(bar->actions(), NameOf(item)) : nullptr;
}

QMenu* SubMenuOf(const platform::TForm& form, const platform::TMenuItem& item) {
    QAction* action = ActionOf(form, item);
    return action ? action->menu() : nullptr;
}

// An action can belong to menu bars, toolbars and menus at once; the cast skips what is not a
// QMenu.
QMenu* MenuHolding(QAction* action) {
    if (action)
        for (QObject* object : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(object))
                return menu;
    return nullptr;
}

QMenu* PopupOf(const platform::TPopupMenu& popup) {
    if (popup.Name().empty())
        return nullptr;
    // A QMenu is a top-level widget even with a parent. The cast comes before the name test, so a
    // window of another type with the same name is passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->objectName() == NameOf(popup))
            return menu;
    return nullptr;
}

QAction* ActionOf(const platform::TPopupMenu& popup, const platform::TMenuItem& item) {
    QMenu* menu = PopupOf(popup);
    return menu && !item.Name().empty() ? FindAction(menu->actions(), NameOf(item)) : nullptr;
}

void AboutToShow(QMenu* menu) {
    // Emitting the signal runs the connected handlers without showing the menu, so no popup loop
    // waits for input.
    if (menu)
        emit menu->aboutToShow();
}

} // namespace testkit
