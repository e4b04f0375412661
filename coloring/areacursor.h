// The picture's areas as someone who cannot point meets them: the areas of the picture on the
// canvas, the one chosen with its moving edge, and a scan's bold outlines around the areas it
// offers. All of it is drawn over the picture, never into it.
#pragma once

#include "book/pageareas.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QPainter;

namespace platform {
class Canvas;
class FocusCycle;
} // namespace platform

class AreaCursor : public QObject
{
    Q_OBJECT
public:
    // `picture` is what `canvas` shows, in design pixels.
    AreaCursor(platform::Canvas *canvas, const QImage *picture);

    // The areas of the picture as it is now, found again after it changed.
    const pageareas::Areas &areas();
    // The picture changed: a fill, or a new page (`newPage`: nothing is chosen any more). A fill
    // can join the chosen area to a neighbour of its colour: the choice stays with the area where
    // it lay, found again whole, so that the next key goes on from the right area.
    void pictureChanged(bool newPage);

    // Makes the picture a stop of keyboard play with its areas inside: Tab passes through them
    // before it leaves, the arrows go to the nearest one their way, and Space calls `fill`.
    void joinKeyboardPlay(platform::FocusCycle *cycle, std::function<void()> fill);

    int selected() const { return m_selected; }
    // Chooses an area, and tells a screen reader its name.
    void select(int index);
    void clearSelection();
    // Whether the chosen area's edge shows, moving: while the picture has the keyboard's focus.
    void setShown(bool shown);

    // A scan's highlight: the edges of `areas`, `width` design pixels deep in `colour`, dashed
    // with white for a group's way out; none for an empty list.
    void setHighlight(std::vector<int> areas, QColor colour, int width, bool dashed);
    const std::vector<int> &highlighted() const { return m_highlight; }

    // Draws the edge and the highlight, in the picture's design pixels.
    void draw(QPainter &g) const;

Q_SIGNALS:
    // The picture's areas are no longer those they were.
    void areasChanged();

private:
    QRect onScreen(const QRect &design) const;
    void updateEdge();
    void updateHighlightImage();

    platform::Canvas *m_canvas;
    const QImage *m_picture;
    pageareas::Areas m_areas;
    bool m_found = false; // m_areas is the present picture's
    int m_selected = -1;
    QPoint m_selectedAt; // a pixel of the chosen area, to find it again by
    std::vector<QPoint> m_edge; // of the chosen area
    bool m_shown = false;
    QTimer m_edgeTimer; // moves the edge's dashes
    int m_edgePhase = 0;

    std::vector<int> m_highlight;
    QColor m_highlightColour;
    int m_highlightWidth = 0;
    bool m_dashed = false;
    QImage m_highlightImage; // over m_highlightBounds
    QRect m_highlightBounds;
};
