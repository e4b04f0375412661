// Where the program's windows go: their screen, their place on it, and which window the others
// belong to.
#pragma once

class QScreen;
class QWidget;

namespace platform {

// The screen a window is on, or the primary one before it is placed; nullptr without a screen.
QScreen *screenOf(const QWidget *window);

// Places a top-level window in the centre of the screen it is on.
void centreOnScreen(QWidget *window);

// The window the others belong to: the book. While it is there, every other window is shown
// transient for it, so that the window manager keeps them above it, in full screen too, and a
// click on the book hides none of them. The window manager honours that for windows of the type
// Qt::Dialog.
void setMainWindow(QWidget *window);
QWidget *mainWindow();

// Shows a top-level window, or brings it back from the dock if minimised (as it was before, full
// screen too), then raises and activates it (without a window manager a window is not activated by
// itself). A window shown for the first time is made transient for the main window.
void bringToFront(QWidget *window);

} // namespace platform
