// The program as assistive technology sees it: through Qt's accessibility interfaces, which Qt's
// AT-SPI bridge hands to screen readers and switch access.
#pragma once

#include <QAccessible>
#include <QObject>

namespace accessible {

inline QAccessibleInterface *of(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

inline QString name(QObject *object)
{
    QAccessibleInterface *i = of(object);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<none>");
}

inline QString description(QObject *object)
{
    QAccessibleInterface *i = of(object);
    return i ? i->text(QAccessible::Description) : QStringLiteral("<none>");
}

inline QAccessible::Role role(QObject *object)
{
    QAccessibleInterface *i = of(object);
    return i ? i->role() : QAccessible::NoRole;
}

inline bool pressable(QObject *object)
{
    QAccessibleInterface *i = of(object);
    QAccessibleActionInterface *actions = i ? i->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Presses `object` through its action interface, as switch access and screen readers do. False
// when it offers no press.
inline bool press(QObject *object)
{
    if (!pressable(object))
        return false;
    of(object)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace accessible
