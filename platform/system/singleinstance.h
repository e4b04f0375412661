// One program per desktop session. The first start takes the application's name on the D-Bus
// session bus and answers there as desktops ask applications (org.freedesktop.Application); a
// later start hands its request to that one instead of opening a second window.
#pragma once

#include <QString>

#include <functional>

namespace platform {

enum class Start {
    Alone, // no session bus, or the program there does not answer: this start runs by itself
    First, // this start holds the name: the running program from now on
    HandedOver, // the running program took this start's request: this start ends
    Busy, // the running program is still opening, held up by a message it shows: this start ends
};

// Claims `appId` on the session bus, or hands `action` to the program holding it: an empty action
// asks it to come to the front, any other names one of its actions (as a desktop entry's).
Start claimApplicationName(const QString &appId, const QString &action);

// What the running program does when a later start or the desktop asks: `action` is empty to come
// to the front, or names an action. Requests come on the event loop. One that comes while no
// handler is set (a message box waits during the opening, or the program is closing) is refused
// as busy: the start that asked, told so for a moment, then says why it ends.
void setActivationHandler(std::function<void(const QString &action)> handler);

} // namespace platform
