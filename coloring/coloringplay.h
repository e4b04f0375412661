// Playing the colouring window without a mouse: the keyboard's focus cycle through its controls,
// the area cursor on the picture, and switch scanning, each doing what the window's clicks do.
// The window lays out the controls and keeps the clicks' handlers; this is how the keys reach
// them.
#pragma once

#include "coloring/coloringscan.h"

#include <QImage>
#include <QObject>

#include <vector>

class AreaCursor;

namespace platform {
class FocusCycle;
class Shape;
} // namespace platform

class ColoringPlay : public QObject
{
    Q_OBJECT
public:
    // The window's controls and handlers as a scan takes them; besides them, the widget they lie
    // on, the colour circle, and the picture the canvas shows.
    ColoringPlay(ColoringScan::Window window, QWidget *content, platform::Shape *circle,
        const QImage *picture);

    // The controls in the order Tab takes them: the swatches, the circle, D, L, the picture, the
    // page buttons and the caption.
    const std::vector<QWidget *> &focusOrder() const { return m_order; }
    // From the first Tab or arrow key on; until then nothing has the focus, as a mouse user
    // expects.
    bool isKeyboardPlay() const;
    platform::FocusCycle *cycle() const { return m_cycle; }
    AreaCursor *cursor() const { return m_cursor; }
    ColoringScan *scan() const { return m_scan; }

    // Tab or Shift+Tab: keyboard play moves on; while scanning the scan moves the focus, and
    // only the scan.
    void move(bool next);
    // Tells a screen reader `text`, the result of what the control the keys or a scan are on did.
    void announce(const QString &text);
    // A new page: the keyboard's outline starts on its first area if the picture has the focus.
    void pageTurned();
    // A fill taken back at `at`: the outline goes to the area given back, unless it is a speck
    // too small to be offered. The area's index, or -1 for such a speck.
    int undone(QPoint at);

private:
    void fillSelectedArea();

    ColoringScan::Window m_window;
    std::vector<QWidget *> m_order;
    AreaCursor *m_cursor;
    platform::FocusCycle *m_cycle;
    ColoringScan *m_scan;
};
