// One program per desktop session. The first start takes the application's name on the D-Bus
// session bus and answers there as desktops ask applications (org.freedesktop.Application); a
// later start hands its request to that one instead of opening a second window.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

enum class Start {
    Alone, // no session bus, or the program there does not answer: this start runs by itself
    First, // this start holds the name: the running program from now on
    HandedOver, // the running program took this start's request: this start ends
    Busy, // the running program is still opening, held up by a message it shows: this start ends
};

// A request of a later start to the running program: one of its actions (a desktop entry's), by
// name, with the options the start was given for it.
struct Action
{
    QString name;
    QStringList options;
};

// Claims `appId` on the session bus, or hands `actions` to the program holding it, in order: none
// asks it to come to the front.
Start claimApplicationName(const QString &appId, const QList<Action> &actions);

// What the running program does when a later start or the desktop asks: an action with no name
// to come to the front, or one of its actions. Requests come on the event loop. One that comes
// while no handler is set (a message box waits during the opening, or the program is closing) is
// refused as busy: the start that asked, told so for a moment, then says why it ends.
void setActivationHandler(std::function<void(const Action &action)> handler);

} // namespace platform
