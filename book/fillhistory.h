// The fills of the page shown, so that Ctrl+Z takes back the last one, then the one before, each
// restoring exactly the pixels it painted. A fill is kept as the runs of pixels it changes and
// the one colour they had, not as a picture: twenty of them cost kilobytes, not megabytes.
#pragma once

#include "book/floodfill.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <deque>
#include <optional>
#include <vector>

namespace fillhistory {

// The fills kept; the oldest goes when one more is made.
inline constexpr int kMaxFills = 20;

// What an undo gave back.
struct Undone
{
    QPoint at; // where the fill was made
    QRgb colour = 0; // 0xRRGGBB: what its pixels have again
};

class History
{
public:
    // Keeps a fill made at `at`: the runs floodfill::floodFill reported, and the colour they had
    // before. A fill that changed nothing is not kept.
    void record(QPoint at, QRgb before, std::vector<floodfill::Run> runs);
    // Gives the last fill's pixels back their colour in `picture` and forgets it; nothing when
    // no fill is kept. Fills must be undone in the picture they were made in, in turn.
    std::optional<Undone> undo(QImage &picture);
    // A new page: its fills are not this one's.
    void clear() { m_fills.clear(); }

    int count() const { return int(m_fills.size()); }

private:
    struct Fill
    {
        QPoint at;
        QRgb before;
        std::vector<floodfill::Run> runs;
    };
    std::deque<Fill> m_fills;
};

} // namespace fillhistory
