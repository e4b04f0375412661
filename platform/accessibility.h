// How the program's own controls (controls.h) show themselves to assistive technology: screen
// readers and switch access find them through Qt's accessibility interfaces, which Qt's AT-SPI
// bridge exports on Linux. Qt's own widgets need nothing of this.
#pragma once

class QString;
class QWidget;

namespace platform {

// Gives Canvas, Shape and Label their accessibility interfaces: a canvas is a picture, a shape
// that answers clicks a button (any other a picture), a label text named by what it shows, or a
// button when it answers clicks and the keyboard reaches it too. Each
// shape or label that answers clicks can be pressed, which does what a click in its middle does.
// The names come from QWidget::setAccessibleName, or a label's text. Safe to call repeatedly;
// every control calls it as it is made.
void installAccessibility();

// Tells a screen reader `text`, the result of what `control`, which has the keyboard focus, did.
// A screen reader is told of a change only for the focused control, and Qt's bridge of this
// Qt version hands it a description or name change without the new text, so the text is told
// through a notification of the control's window, which screen readers speak when it shows. The
// text also stays the control's description until clearAnnouncement, which the window calls
// when the focus moves on, so that a screen reader asked about the control finds the result.
// Works for Canvas, Shape, Label and BevelButton.
void announce(QWidget *control, const QString &text);
// The description alone, told when the control next takes the focus.
void describe(QWidget *control, const QString &text);
void clearAnnouncement(QWidget *control);
// The notification `window` tells its results through, once one has been told; else nullptr.
QWidget *announcer(QWidget *window);

// Leaves `decoration` out of what assistive technology finds: a band of colour that means nothing
// would be read as a nameless picture. The window's children skip it (a window that is a dialog,
// see below), and a control of ours reports itself invisible, with no place on the screen.
void hideFromAssistiveTechnology(QWidget *decoration);

// A top-level widget of the window type Qt::Dialog is presented as a dialog, named by its title
// (a screen reader then reads the texts in it as it opens), and lists no decorations among its
// children, nor the children it hides. Other windows stay as Qt presents them.

// Clicks in the middle of `control` as the left button would: a press and a release, delivered
// like the real ones. Positions follow the control's present geometry, whatever its scale.
void clickMiddle(QWidget *control);

} // namespace platform
