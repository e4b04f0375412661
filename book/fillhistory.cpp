/*
 * Keeps each fill as the runs it changed and their one old colour, and undoes fills newest first
 * by repainting those runs.
 */
#include "book/fillhistory.h"

#include "book/floodfill.h"

#include <algorithm>

namespace fillhistory {

void History::record(QPoint at, QRgb before, std::vector<floodfill::Run> runs)
{
    if (runs.empty())
        return;
    // Drops spare capacity, so twenty kept fills stay small.
    runs.shrink_to_fit();
    m_fills.push_back({ at, before & 0xffffff, std::move(runs) });
    // The twenty-first fill pushes out the oldest.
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
    for (const floodfill::Run &run : fill.runs) {
        // A run beyond this picture's size is passed over rather than written.
        if (run.y >= picture.height() || run.right >= picture.width())
            continue;
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(run.y));
        std::fill(line + run.left, line + run.right + 1, pixel);
    }
    return Undone { fill.at, fill.before };
}

} // namespace fillhistory
