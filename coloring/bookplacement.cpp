#include "coloring/bookplacement.h"

#include "platform/ui/scaling.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWindow>

BookPlacement::BookPlacement(QMainWindow *window, BookPlacementKind kind)
    : m_window(window)
    , m_kind(kind)
{
}

qreal BookPlacement::scale() const
{
    const QScreen *screen = platform::screenOf(m_window);
    if (!screen)
        return 1;
    const QWindow *handle = m_window->windowHandle();
    switch (m_kind) {
    case BookPlacementKind::FitScreen: {
        if (m_windowed)
            return m_windowed->scale;
        // Before the window manager has framed the window its frame is unknown: room for a
        // title bar is kept, and the real frame is checked once it is there.
        const QMargins frame = handle && handle->frameMargins() != QMargins()
            ? handle->frameMargins()
            : QMargins(0, 32, 0, 0);
        return platform::fitScale(m_designSize, frame, screen->availableGeometry().size(), 1);
    }
    case BookPlacementKind::FullScreen:
        return platform::fitScale(m_designSize, {}, screen->geometry().size(), 100);
    case BookPlacementKind::AsDesigned:
        break;
    }
    return 1;
}

void BookPlacement::place()
{
    QMainWindow *w = m_window;
    platform::setWindowScale(scale());
    if (m_kind == BookPlacementKind::FullScreen) {
        // The window covers the screen and the stage centres the book on it.
        w->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Not showFullScreen(), which activates the window each time: F11 pressed in Help leaves
        // the keyboard in Help, and a hint open stays open. Only shown the first time is the
        // window activated.
        const bool shown = w->isVisible();
        w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        w->show();
        if (!shown)
            w->activateWindow();
        return;
    }
    w->layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (w->isFullScreen())
        w->showNormal();
    w->adjustSize();
    if (m_windowed) {
        // The window's own area, not its frame: the frame it will have again is not known yet.
        w->setGeometry(QRect(m_windowed->at, w->size()));
        m_windowed.reset();
    } else {
        platform::centreOnScreen(w);
    }
    w->show();
}

void BookPlacement::setFullScreen(bool on)
{
    if (on == (m_kind == BookPlacementKind::FullScreen))
        return;
    if (on && m_window->isVisible() && !m_window->isFullScreen())
        m_windowed = Windowed { m_window->geometry().topLeft(), platform::windowScale() };
    m_kind = on ? BookPlacementKind::FullScreen : BookPlacementKind::FitScreen;
    place();
}

void BookPlacement::addFullScreenKey()
{
    // Taken before the window's own key handler, like the menu shortcuts, and in every window of
    // the program: the book is the one thing that goes full screen.
    auto *fullScreen = new QAction(m_window);
    fullScreen->setObjectName(QStringLiteral("FullScreen"));
    fullScreen->setShortcut(Qt::Key_F11);
    fullScreen->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(fullScreen, &QAction::triggered, m_window, [this] {
        // Pressed in another window, the keyboard stays there, though a window manager may give
        // it to the book as the book fills the screen.
        const QPointer<QWidget> from = QApplication::activeWindow();
        setFullScreen(m_kind != BookPlacementKind::FullScreen);
        if (from && from != m_window)
            from->activateWindow();
    });
    m_window->addAction(fullScreen);
}

void BookPlacement::moved()
{
    // Once the window manager has put its frame around the window, the frame's true size is
    // known: the window takes the scale that fits with it, and is centred again, frame and all.
    const QWindow *handle = m_window->windowHandle();
    if (m_kind != BookPlacementKind::FitScreen || m_framed || !handle
        || handle->frameMargins() == QMargins())
        return;
    m_framed = true;
    place();
}
