#include "platform/ui/windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {
QPointer<QWidget> g_mainWindow;
} // namespace

QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    // Too large a window keeps its title bar and its top left corner on the screen.
    window->move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}

void setMainWindow(QWidget *window) { g_mainWindow = window; }

QWidget *mainWindow() { return g_mainWindow.data(); }

void bringToFront(QWidget *window)
{
    if (!window->isVisible()) {
        if (QWidget *main = g_mainWindow.data(); main && main != window) {
            // The transient parent is a property of the native windows: both are made now.
            window->winId();
            main->winId();
            window->windowHandle()->setTransientParent(main->windowHandle());
        }
        window->show();
    } else if (window->isMinimized()) {
        // Not showNormal(): a window minimised from full screen comes back in full screen.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
}

} // namespace platform
