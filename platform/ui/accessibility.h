// How the program's windows and controls show themselves to assistive technology: screen
// readers and switch access find them through Qt's accessibility interfaces, which Qt's AT-SPI
// bridge exports on Linux. Qt's own widgets need nothing of this. The controls (controls.h) build
// their interfaces from the pieces here; nothing here knows them.
#pragma once

#include <QAccessible>

#include <vector>

class QPushButton;
class QString;
class QWidget;

namespace platform {

// Makes announcements heard, and presents each top-level widget of the window type Qt::Dialog as
// a dialog: named by its title (a screen reader then reads the texts in it as it opens), and
// listing no decorations among its children, nor the children it hides. Other windows stay as Qt
// presents them. Safe to call repeatedly; every control calls it as it is made.
void installAccessibility();

// Whether the window acts on a control's clicks; asked each time, as a window connects its
// handlers after making the control.
using AnswersClicks = bool (*)(const QWidget *control);
// A control as Qt's own widgets are seen, its name, description, place and state from the widget,
// so they follow its real geometry once it is scaled. A control that answers clicks is a button
// that can be pressed, which does what a click in its middle does. A control without a name of
// its own is named by its text, if it is a label. A decoration reports itself invisible.
QAccessibleInterface *controlInterface(
    QWidget *control, QAccessible::Role role, AnswersClicks answersClicks);
// A push button as Qt's own are seen, with what it announces as its description.
QAccessibleInterface *buttonInterface(QPushButton *button);

// Tells a screen reader `text`, the result of what `control`, which has the keyboard focus, did.
// A screen reader is told of a change only for the focused control, and Qt's bridge of this
// Qt version hands it a description or name change without the new text, so the text is told
// through a notification of the control's window, which screen readers speak when it shows; it
// lies in a status bar of its own, so that they speak the text without the word "notification".
// The text also stays the control's description until clearAnnouncement, which the window calls
// when the focus moves on, so that a screen reader asked about the control finds the result.
// Works for the controls presented through controlInterface or buttonInterface.
void announce(QWidget *control, const QString &text);
// The description alone, told when the control next takes the focus.
void describe(QWidget *control, const QString &text);
void clearAnnouncement(QWidget *control);
// The notification `window` tells its results through, once one has been told; else nullptr.
QWidget *announcer(QWidget *window);

// Leaves `decoration` out of what assistive technology finds: a band of colour that means nothing
// would be read as a nameless picture. The window's children skip it (a window that is a dialog,
// see installAccessibility), and a control of ours reports itself invisible, with no place on the
// screen.
void hideFromAssistiveTechnology(QWidget *decoration);

// A widget that draws nothing and lets the mouse through, which assistive technology finds as a
// grouping of controls that stay children of their own widget: the stops of switch scanning that
// hold controls. It lies over them.
QWidget *newAccessibleGroup(QWidget *parent);
// The controls (presented through controlInterface or buttonInterface) and the groups that
// `group` holds, in order: each is found inside it, the group's own child widgets after them, and
// the widget they are children of (a plain one, such as a window's content) lists the group in
// their place. An empty list lets them go back where they were, and the widget lists the group
// no more while it is hidden. The group takes the keyboard focus for them all.
void setAccessibleMembers(QWidget *group, const std::vector<QWidget *> &members);

// Clicks in the middle of `control` as the left button would: a press and a release, delivered
// like the real ones. Positions follow the control's present geometry, whatever its scale.
void clickMiddle(QWidget *control);

} // namespace platform
