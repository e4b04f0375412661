// The areas of a page that someone who cannot point chooses from: each is exactly what one fill
// would fill, so moving between them and pressing Space does what a click inside one does.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <vector>

namespace pageareas {

// Smaller specks (a gap in an outline, the eye of a tiny bird) are left out: nobody would find
// them by ear, and stepping over dozens of them would tire a switch user.
constexpr int kMinimumPixels = 20;

struct Area
{
    QPoint at; // a pixel of the area near its middle: where a fill by keyboard clicks
    QRect bounds;
    int pixels = 0;
    QRgb colour = 0; // 0xRRGGBB
};

// One horizontal run of an area's pixels.
struct Run
{
    int y = 0;
    int left = 0;
    int right = 0; // inclusive
};

class Areas
{
public:
    Areas() = default;
    // The four-connected regions of one colour other than pure black in `picture` (32-bit), by
    // the fill's own rule, of at least kMinimumPixels, in reading order: the one whose first
    // pixel comes first, row by row, comes first.
    static Areas find(const QImage &picture);

    int count() const { return int(m_areas.size()); }
    bool isEmpty() const { return m_areas.empty(); }
    const Area &area(int index) const { return m_areas.at(std::size_t(index)); }
    // The area that holds pixel (x, y), or -1.
    int indexAt(QPoint point) const;
    // The runs that make up area `index`, top to bottom.
    std::vector<Run> runs(int index) const;

    enum class Direction { Left, Right, Up, Down };
    // The nearest area in `direction` from area `from`, measured between the areas' middle
    // pixels, a step aside counting twice a step ahead; -1 when there is none that way.
    int nearest(int from, Direction direction) const;

private:
    struct LabelledRun
    {
        Run run;
        int area; // -1 for black, or an area too small to offer
    };
    std::vector<Area> m_areas;
    std::vector<LabelledRun> m_runs; // every run of every row, in reading order
    std::vector<int> m_rowStart; // index of each row's first run in m_runs; one past for the end
};

// The pixels of area `index` that lie at most `thickness` steps inside its edge: what an outline
// drawn over the picture covers.
std::vector<QPoint> edge(const Areas &areas, int index, int thickness);

} // namespace pageareas
