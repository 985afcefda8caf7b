// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// Keeps a chosen role on the widget as a dynamic property, which a factory registered with Qt
// reads back when the widget's accessibility interface is created.
const char* const RoleProperty = "platformAccessibleRole";

// A null result lets Qt go on to its other factories, so widgets given no role keep their usual
// interface.
QAccessibleInterface* RoleGiven(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // The static's initialiser runs on the first call only, so the factory is registered once
    // however many widgets get a role.
    static const bool installed = [] {
        QAccessible::installFactory(RoleGiven);
        return true;
    }();
    (void)installed;
    widget->setProperty(RoleProperty, int(role));
}

} // namespace platform
