#include "book/fillhistory.h"

#include "book/floodfill.h"

#include <algorithm>

namespace fillhistory {

void History::record(const QImage &picture, int x, int y)
{
    if (picture.depth() != 32 || x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return;
    const QRgb before = floodfill::pixelColor(picture, x, y);
    const int width = picture.width();
    const int height = picture.height();
    const auto colour = [&](int px, int py) {
        return reinterpret_cast<const QRgb *>(picture.constScanLine(py))[px] & 0xffffff;
    };

    // Run by run, as the fill goes: a run of the colour, then the stretches above and below that
    // touch it. Each pixel is taken once: those taken are marked.
    Fill fill { QPoint(x, y), before, {} };
    std::vector<bool> taken(std::size_t(width) * std::size_t(height), false);
    const auto mark = [&](int px, int py) { return taken[std::size_t(py) * width + px]; };
    std::vector<QPoint> pending { QPoint(x, y) };
    while (!pending.empty()) {
        const QPoint start = pending.back();
        pending.pop_back();
        if (mark(start.x(), start.y()))
            continue;
        int left = start.x();
        int right = start.x();
        while (left > 0 && colour(left - 1, start.y()) == before)
            --left;
        while (right + 1 < width && colour(right + 1, start.y()) == before)
            ++right;
        for (int px = left; px <= right; ++px)
            mark(px, start.y()) = true;
        fill.runs.push_back({ start.y(), left, right });
        for (const int ny : { start.y() - 1, start.y() + 1 }) {
            if (ny < 0 || ny >= height)
                continue;
            for (int nx = left; nx <= right; ++nx) {
                if (colour(nx, ny) != before || mark(nx, ny))
                    continue;
                pending.push_back(QPoint(nx, ny));
                // One start per stretch of the colour: the run found from it covers the rest.
                while (nx + 1 <= right && colour(nx + 1, ny) == before)
                    ++nx;
            }
        }
    }

    fill.runs.shrink_to_fit();
    m_fills.push_back(std::move(fill));
    if (int(m_fills.size()) > kMaxFills)
        m_fills.pop_front();
}

std::optional<Undone> History::undo(QImage &picture)
{
    if (m_fills.empty())
        return std::nullopt;
    const Fill fill = std::move(m_fills.back());
    m_fills.pop_back();
    // The alpha byte as the picture holds it (RGB32: opaque).
    const QRgb pixel = 0xff000000u | fill.before;
    for (const Run &run : fill.runs) {
        if (run.y >= picture.height() || run.right >= picture.width())
            continue;
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(run.y));
        std::fill(line + run.left, line + run.right + 1, pixel);
    }
    return Undone { fill.at, fill.before };
}

} // namespace fillhistory
