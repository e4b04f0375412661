/*
 * Keeps one keyboard-chosen area of the picture and draws it, with any highlight, over the canvas.
 * The areas are found lazily from the picture and cached until pictureChanged marks them stale.
 * select and clearSelection move the choice and repaint what it covered, while a timer steps the
 * dash phase of the chosen edge whenever it is shown. joinKeyboardPlay gives the focus cycle
 * callbacks that enter, step and arrow through the areas, and the cycle's focus signals decide
 * whether the edge shows. The highlight is rendered once into an image over its areas' joint
 * bounds, and draw paints that image, then the chosen edge.
 */
#include "coloring/areacursor.h"

#include "book/pagetexts.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"
#include "platform/ui/focuscycle.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"

#include <QPainter>

namespace {

// The chosen area's edge: two pixels deep, in dashes that move every 150 ms.
constexpr int kEdgeThickness = 2;
constexpr int kEdgeDash = 4;
constexpr int kEdgeStepMs = 150;
// A way out's dashes: long enough to read as dashes at a glance across a room.
constexpr int kWayOutDash = 12;

} // namespace

AreaCursor::AreaCursor(platform::Canvas *canvas, const QImage *picture)
    : QObject(canvas)
    , m_canvas(canvas)
    , m_picture(picture)
{
    m_edgeTimer.setInterval(kEdgeStepMs);
    connect(&m_edgeTimer, &QTimer::timeout, this, [this] {
        // The phase runs 0 to 7, one black and one white dash of kEdgeDash 4, so the dashes slide
        // one pixel every 150 ms and repeat after eight ticks; only the chosen area's screen
        // rectangle is repainted.
        m_edgePhase = (m_edgePhase + 1) % (2 * kEdgeDash);
        if (m_selected >= 0)
            m_canvas->update(onScreen(m_areas.area(m_selected).bounds));
    });
}

const pageareas::Areas &AreaCursor::areas()
{
    // Found at most once per state of the picture: only pictureChanged clears m_found, so callers
    // may ask for areas() as often as they like.
    if (!m_found) {
        m_areas = pageareas::Areas::find(*m_picture);
        m_found = true;
    }
    return m_areas;
}

void AreaCursor::pictureChanged(bool newPage)
{
    // The highlight's indices named the old areas, so it is dropped rather than redrawn.
    m_found = false;
    m_highlight.clear();
    m_highlightImage = {};
    if (newPage || m_selected < 0) {
        clearSelection();
    } else {
        // Found again at once: the old numbers no longer name the same areas.
        const int index = areas().indexAt(m_selectedAt);
        if (index < 0)
            clearSelection();
        else
            select(index);
    }
    Q_EMIT areasChanged();
}

void AreaCursor::joinKeyboardPlay(platform::FocusCycle *cycle, std::function<void()> fill)
{
    using Direction = pageareas::Areas::Direction;
    cycle->setInside(m_canvas,
        { .enter =
                [this](bool forward) {
                    // An empty picture gives false and nothing is chosen; entering forward starts
                    // on the first area, backward on the last.
                    if (areas().isEmpty())
                        return false;
                    // Chosen before the focus arrives, so that the picture is heard with its
                    // area at once.
                    select(forward ? 0 : m_areas.count() - 1);
                    return true;
                },
            .step =
                [this](bool forward) {
                    const int next = m_selected + (forward ? 1 : -1);
                    // Nothing chosen, or a step past either end, gives false and leaves the choice
                    // alone: with 5 areas, forward from 4 tries 5 and fails.
                    if (m_selected < 0 || next < 0 || next >= areas().count())
                        return false;
                    select(next);
                    return true;
                },
            .arrow =
                [this](Qt::Key key) {
                    // Keys other than the four arrows do nothing, and a direction whose nearest
                    // area is below 0 keeps the choice.
                    static constexpr std::pair<Qt::Key, Direction> kDirections[]
                        = { { Qt::Key_Left, Direction::Left }, { Qt::Key_Right, Direction::Right },
                              { Qt::Key_Up, Direction::Up }, { Qt::Key_Down, Direction::Down } };
                    for (const auto &[k, direction] : kDirections)
                        if (k == key)
                            if (const int to = areas().nearest(m_selected, direction); to >= 0)
                                select(to);
                },
            .press = std::move(fill) });
    // The edge shows only while the canvas has the focus and the cycle's ring is not resting.
    connect(cycle, &platform::FocusCycle::focusIn, this, [this, cycle](QWidget *stop) {
        if (stop == m_canvas)
            setShown(!cycle->ring()->isResting());
    });
    connect(cycle, &platform::FocusCycle::focusOut, this, [this](QWidget *stop) {
        if (stop != m_canvas)
            return;
        setShown(false);
        // Leaving the canvas also drops the choice, so entering again starts from an end.
        clearSelection();
    });
    connect(cycle, &platform::FocusCycle::restingChanged, this, [this](bool resting) {
        setShown(!resting && m_canvas->window()->focusWidget() == m_canvas);
    });
}

void AreaCursor::select(int index)
{
    // Skipped when nothing is chosen or the old index lies beyond the areas now held.
    if (m_selected >= 0 && m_selected < m_areas.count())
        m_canvas->update(onScreen(m_areas.area(m_selected).bounds));
    m_selected = index;
    // The area's own point is kept so that pictureChanged can find the choice again after a fill
    // renumbers the areas.
    m_selectedAt = areas().area(index).at;
    m_edge = pageareas::edge(m_areas, index, kEdgeThickness);
    m_canvas->update(onScreen(m_areas.area(index).bounds));
    updateEdge();
    const pageareas::Area &area = m_areas.area(index);
    // Names count from one: index 0 of 12 areas is named as area 1 of 12, with its colour, bounds
    // and pixels.
    const QString name = pagetexts::areaName(languageOf(mGlobals::sLanguage), index + 1,
        m_areas.count(), area.colour, area.bounds, area.pixels);
    // Coming into the picture, the area is heard with the picture itself.
    if (m_canvas->window()->focusWidget() == m_canvas)
        platform::announce(m_canvas, name);
    else
        platform::describe(m_canvas, name);
}

void AreaCursor::clearSelection()
{
    m_selected = -1;
    m_edge.clear();
    m_edgeTimer.stop();
    // The whole canvas is repainted, because the old bounds are no longer known.
    m_canvas->update();
}

void AreaCursor::setShown(bool shown)
{
    // An unchanged visibility is ignored, so a repeated focus signal causes no repaint.
    if (shown == m_shown)
        return;
    m_shown = shown;
    updateEdge();
    m_canvas->update();
}

void AreaCursor::updateEdge()
{
    // The timer runs only while its ticks can be seen: the edge shown and an area chosen.
    if (m_shown && m_selected >= 0)
        m_edgeTimer.start();
    else
        m_edgeTimer.stop();
}

void AreaCursor::setHighlight(std::vector<int> areas, QColor colour, int width, bool dashed)
{
    if (areas == m_highlight && colour == m_highlightColour && width == m_highlightWidth
        && dashed == m_dashed)
        return;
    m_highlight = std::move(areas);
    m_highlightColour = colour;
    m_highlightWidth = width;
    m_dashed = dashed;
    updateHighlightImage();
    m_canvas->update();
}

void AreaCursor::updateHighlightImage()
{
    m_highlightImage = {};
    m_highlightBounds = {};
    if (m_highlight.empty())
        return;
    const pageareas::Areas &all = areas();
    // One image spans the union of the areas' bounds: areas at (0,0,10,10) and (20,0,10,10) give a
    // 30 by 10 image.
    for (int area : m_highlight)
        m_highlightBounds |= all.area(area).bounds;
    m_highlightImage = QImage(m_highlightBounds.size(), QImage::Format_ARGB32_Premultiplied);
    m_highlightImage.fill(Qt::transparent);
    const QRgb colour = m_highlightColour.rgba();
    for (int area : m_highlight)
        for (const QPoint &at : pageareas::edge(all, area, m_highlightWidth)) {
            // Where (x + y) / 12 is odd, for example x + y from 12 to 23, the pixel is white, so a
            // straight edge alternates every 12 pixels.
            const bool white = m_dashed && ((at.x() + at.y()) / kWayOutDash) % 2 == 1;
            m_highlightImage.setPixel(
                at - m_highlightBounds.topLeft(), white ? 0xffffffff : colour);
        }
}

QRect AreaCursor::onScreen(const QRect &design) const
{
    // Design pixels are scaled by the canvas's size over the design size: at 1.5 across, x 10 and
    // width 5 give 15 to 22.5, aligned to 15 to 23 and widened to 14 to 24.
    const QSize picture = platform::designSize(m_canvas);
    const qreal across = qreal(m_canvas->width()) / picture.width();
    const qreal down = qreal(m_canvas->height()) / picture.height();
    return QRectF(
        design.x() * across, design.y() * down, design.width() * across, design.height() * down)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void AreaCursor::draw(QPainter &g) const
{
    // The highlight is drawn first, so the chosen edge lies on top of it; it shows even while the
    // edge is hidden.
    if (!m_highlightImage.isNull())
        g.drawImage(m_highlightBounds.topLeft(), m_highlightImage);
    if (m_selected < 0 || m_edge.empty() || !m_shown)
        return;
    const QRect bounds = m_areas.area(m_selected).bounds;
    // The edge image is built again on every paint, because its phase changes with each tick.
    QImage edge(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    // Black and white dashes across the edge, so that it shows on any colour, moving so that
    // it catches the eye.
    for (const QPoint &at : m_edge) {
        // At phase 0, points whose x + y is 0 to 3 are black and 4 to 7 white; each tick shifts
        // this pattern by one pixel.
        const bool black = ((at.x() + at.y() + m_edgePhase) / kEdgeDash) % 2 == 0;
        edge.setPixel(at - bounds.topLeft(), black ? 0xff000000 : 0xffffffff);
    }
    g.drawImage(bounds.topLeft(), edge);
}
