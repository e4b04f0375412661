#include "book/pageareas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace pageareas {

namespace {

constexpr QRgb kOutline = 0x000000;

int root(std::vector<int> &parent, int i)
{
    while (parent[std::size_t(i)] != i) {
        parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        i = parent[std::size_t(i)];
    }
    return i;
}

// What the runs of one region add up to while the page is scanned.
struct Tally
{
    qint64 pixels = 0;
    double sumX = 0;
    double sumY = 0;
    QRect bounds;
    QRgb colour = 0;
    int area = -1;
};

} // namespace

Areas Areas::find(const QImage &picture)
{
    Areas result;
    if (picture.isNull() || picture.depth() != 32)
        return result;
    const int width = picture.width();
    const int height = picture.height();

    // Runs of one colour, row by row; outline runs are left out, as a fill never crosses them.
    std::vector<QRgb> colours;
    result.m_rowStart.reserve(std::size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
        result.m_rowStart.push_back(int(result.m_runs.size()));
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        int x = 0;
        while (x < width) {
            const QRgb colour = line[x] & 0xffffff;
            int end = x + 1;
            while (end < width && (line[end] & 0xffffff) == colour)
                ++end;
            if (colour != kOutline) {
                result.m_runs.push_back({ { y, x, end - 1 }, -1 });
                colours.push_back(colour);
            }
            x = end;
        }
    }
    result.m_rowStart.push_back(int(result.m_runs.size()));

    // Runs of one colour that touch across two rows belong to one region: four-connected, as
    // the fill spreads.
    std::vector<int> parent(result.m_runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < height; ++y) {
        int above = result.m_rowStart[std::size_t(y - 1)];
        const int aboveEnd = result.m_rowStart[std::size_t(y)];
        const int end = result.m_rowStart[std::size_t(y + 1)];
        for (int i = aboveEnd; i < end; ++i) {
            const Run &run = result.m_runs[std::size_t(i)].run;
            while (above < aboveEnd && result.m_runs[std::size_t(above)].run.right < run.left)
                ++above;
            for (int j = above; j < aboveEnd; ++j) {
                const Run &over = result.m_runs[std::size_t(j)].run;
                if (over.left > run.right)
                    break;
                if (colours[std::size_t(j)] == colours[std::size_t(i)]) {
                    const int a = root(parent, i);
                    const int b = root(parent, j);
                    parent[std::size_t(std::max(a, b))] = std::min(a, b);
                }
            }
        }
    }

    // The runs come in reading order, so a region's first run is met before any other of its.
    std::vector<Tally> tallies(result.m_runs.size());
    std::vector<int> order;
    for (std::size_t i = 0; i < result.m_runs.size(); ++i) {
        const int r = root(parent, int(i));
        Tally &t = tallies[std::size_t(r)];
        const Run &run = result.m_runs[i].run;
        const qint64 length = run.right - run.left + 1;
        if (t.pixels == 0) {
            order.push_back(r);
            t.colour = colours[i];
        }
        t.pixels += length;
        t.sumX += double(run.left + run.right) * double(length) / 2;
        t.sumY += double(run.y) * double(length);
        t.bounds |= QRect(run.left, run.y, int(length), 1);
    }
    for (int r : order) {
        Tally &t = tallies[std::size_t(r)];
        if (t.pixels < kMinimumPixels)
            continue;
        t.area = int(result.m_areas.size());
        result.m_areas.push_back({ {}, t.bounds, int(t.pixels), t.colour });
    }

    // Where a keyboard fill clicks: the area's pixel nearest its centre of mass, which for a
    // ring or a crescent may lie well off that centre.
    std::vector<double> best(result.m_areas.size(), std::numeric_limits<double>::max());
    for (std::size_t i = 0; i < result.m_runs.size(); ++i) {
        const Tally &t = tallies[std::size_t(root(parent, int(i)))];
        result.m_runs[i].area = t.area;
        if (t.area < 0)
            continue;
        const Run &run = result.m_runs[i].run;
        const double cx = t.sumX / double(t.pixels);
        const double cy = t.sumY / double(t.pixels);
        const int x = std::clamp(int(cx + 0.5), run.left, run.right);
        const double distance = std::abs(x - cx) + std::abs(run.y - cy);
        if (distance < best[std::size_t(t.area)]) {
            best[std::size_t(t.area)] = distance;
            result.m_areas[std::size_t(t.area)].at = QPoint(x, run.y);
        }
    }
    return result;
}

int Areas::indexAt(QPoint point) const
{
    if (point.y() < 0 || point.y() + 1 >= int(m_rowStart.size()))
        return -1;
    const auto first = m_runs.begin() + m_rowStart[std::size_t(point.y())];
    const auto last = m_runs.begin() + m_rowStart[std::size_t(point.y() + 1)];
    const auto run = std::upper_bound(
        first, last, point.x(), [](int x, const LabelledRun &r) { return x < r.run.left; });
    if (run == first)
        return -1;
    const LabelledRun &hit = *(run - 1);
    return point.x() <= hit.run.right ? hit.area : -1;
}

std::vector<Run> Areas::runs(int index) const
{
    std::vector<Run> result;
    for (const LabelledRun &r : m_runs)
        if (r.area == index)
            result.push_back(r.run);
    return result;
}

int Areas::nearest(int from, Direction direction) const
{
    if (from < 0 || from >= count())
        return -1;
    const QPoint origin = m_areas[std::size_t(from)].at;
    int found = -1;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (int i = 0; i < count(); ++i) {
        const QPoint d = m_areas[std::size_t(i)].at - origin;
        const bool across = direction == Direction::Left || direction == Direction::Right;
        const int ahead = direction == Direction::Left ? -d.x()
            : direction == Direction::Right            ? d.x()
            : direction == Direction::Up               ? -d.y()
                                                       : d.y();
        const int aside = std::abs(across ? d.y() : d.x());
        if (ahead <= 0)
            continue;
        const qint64 score = qint64(ahead) + 2 * qint64(aside);
        if (score < bestScore) {
            bestScore = score;
            found = i;
        }
    }
    return found;
}

std::vector<QPoint> edge(const Areas &areas, int index, int thickness)
{
    std::vector<QPoint> result;
    if (index < 0 || index >= areas.count() || thickness < 1)
        return result;
    const QRect bounds = areas.area(index).bounds;
    // 0 outside the area, 1 inside, then the step of the edge a pixel was found at.
    const int w = bounds.width();
    const int h = bounds.height();
    std::vector<std::uint8_t> mask(std::size_t(w) * std::size_t(h), 0);
    auto at = [&](int x, int y) -> std::uint8_t & { return mask[std::size_t(y) * w + x]; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && at(x, y); };
    for (const Run &run : areas.runs(index))
        std::fill_n(&at(run.left - bounds.left(), run.y - bounds.top()), run.right - run.left + 1,
            std::uint8_t(1));

    for (int step = 1; step <= thickness; ++step) {
        const std::size_t before = result.size();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y) != 1)
                    continue;
                // The first step borders on what is outside; each further one on the step before.
                const auto borders = [&](int nx, int ny) {
                    return step == 1 ? !inside(nx, ny) : inside(nx, ny) && at(nx, ny) == step;
                };
                if (borders(x - 1, y) || borders(x + 1, y) || borders(x, y - 1)
                    || borders(x, y + 1))
                    result.push_back(QPoint(x, y));
            }
        for (std::size_t i = before; i < result.size(); ++i)
            at(result[i].x(), result[i].y()) = std::uint8_t(step + 1);
        for (std::size_t i = before; i < result.size(); ++i)
            result[i] += bounds.topLeft();
    }
    return result;
}

} // namespace pageareas
