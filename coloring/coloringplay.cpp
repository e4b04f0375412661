/*
 * Builds the window's Tab order, the area cursor and the focus cycle, routes the cursor's Space to
 * fillSelectedArea, and then hands the window, cycle and cursor to the scan. The remaining methods
 * pass page turns, undos and spoken results on to the cursor or the cycle.
 */
#include "coloring/coloringplay.h"

#include "coloring/areacursor.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"
#include "platform/ui/focuscycle.h"

ColoringPlay::ColoringPlay(
    ColoringScan::Window window, QWidget *content, platform::Shape *circle, const QImage *picture)
    : QObject(window.window)
    , m_window(window)
    , m_order(window.swatches.begin(), window.swatches.end())
    , m_cursor(new AreaCursor(window.canvas, picture))
    , m_cycle(new platform::FocusCycle(window.window, content))
{
    // After the swatches come the circle, D, L, the canvas, the page buttons and the caption.
    m_order.insert(m_order.end(), { circle, window.darker, window.lighter, window.canvas });
    m_order.insert(m_order.end(), window.pageButtons.begin(), window.pageButtons.end());
    m_order.push_back(window.caption);
    m_cycle->setStops(m_order);
    m_cycle->setColumn(window.swatches.front(), window.swatches.back());
    m_cursor->joinKeyboardPlay(m_cycle, [this] { fillSelectedArea(); });
    m_scan = new ColoringScan(std::move(window), m_cycle, m_cursor);
}

bool ColoringPlay::isKeyboardPlay() const { return m_cycle->isActive(); }

void ColoringPlay::move(bool next)
{
    if (m_cycle->isEnabled())
        m_cycle->move(next);
}

void ColoringPlay::announce(const QString &text)
{
    // Only spoken while keys or a scan drive the window, so a mouse user hears nothing more.
    if (QWidget *focused = m_cycle->current(); focused && (isKeyboardPlay() || m_scan->isOn()))
        platform::announce(focused, text);
}

void ColoringPlay::pageTurned()
{
    // Only when the canvas already has the focus; otherwise the cycle's enter chooses an area as
    // the focus arrives.
    if (isKeyboardPlay() && m_window.window->focusWidget() == m_window.canvas
        && !m_cursor->areas().isEmpty())
        m_cursor->select(0);
}

int ColoringPlay::undone(QPoint at)
{
    const int area = m_cursor->areas().indexAt(at);
    // The cursor follows only when something was chosen, so a mouse user's undo leaves the choice
    // empty.
    if (m_cursor->selected() >= 0 && area >= 0)
        m_cursor->select(area);
    return area;
}

void ColoringPlay::fillSelectedArea()
{
    if (m_cursor->selected() < 0)
        return;
    // As a click at the area's own point: the same fill, and the same note for its height.
    const QPoint at = m_cursor->areas().area(m_cursor->selected()).at;
    m_window.fillAt(at);
    // A fill only recolours an area, but one that joined two of one colour is found again whole.
    const int index = m_cursor->areas().indexAt(at);
    if (index >= 0)
        m_cursor->select(index);
}
