// Where the colouring window lies on the screen, and at which scale the book is shown: at its
// design's size, fitting the screen's work area with the window manager's frame, or covering the
// whole screen with the book as large as it fits.
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QMainWindow;

// How the window takes the screen: at its design's size; at the largest scale up to its design's
// size that fits the screen's work area with the window manager's frame; or covering the whole
// screen, the book as large as it fits.
enum class BookPlacementKind { AsDesigned, FitScreen, FullScreen };

class BookPlacement
{
public:
    BookPlacement(QMainWindow *window, BookPlacementKind kind);

    BookPlacementKind kind() const { return m_kind; }
    // The window's size at scale 1, its menu bar included: taken once its controls are built.
    void setDesignSize(QSize size) { m_designSize = size; }
    QSize designSize() const { return m_designSize; }

    // Shows the window at the placement's scale: full screen, or centred in the work area.
    void place();
    // Full screen on or off; off, the window fits the screen again, where it lay before.
    void setFullScreen(bool on);
    // F11 turns full screen on and off, from any window of the program.
    void addFullScreenKey();
    // The window moved: once the window manager has framed it, it is fitted with its frame.
    void moved();

private:
    // The scale the placement asks for on the window's screen.
    qreal scale() const;

    QMainWindow *m_window;
    BookPlacementKind m_kind;
    bool m_framed = false; // the window manager's frame has been measured
    // Where the window lay, and at which scale, before it went full screen. Leaving full screen
    // puts it back there: while full screen it has no frame to centre or fit with.
    struct Windowed
    {
        QPoint at;
        qreal scale;
    };
    std::optional<Windowed> m_windowed;
    QSize m_designSize;
};
