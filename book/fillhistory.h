// The fills of the page shown, so that Ctrl+Z takes back the last one, then the one before, each
// restoring exactly the pixels it painted. A fill is kept as the runs of pixels it changes and
// the one colour they had, not as a picture: twenty of them cost kilobytes, not megabytes.
#pragma once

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
    // Keeps what a fill from (x, y) in `picture` (32-bit) is about to change: every pixel
    // four-connected to it through its own colour, as floodfill::floodFill takes them. Called
    // just before that fill; nothing is kept for a point outside the picture.
    void record(const QImage &picture, int x, int y);
    // Gives the last fill's pixels back their colour in `picture` and forgets it; nothing when
    // no fill is kept. Fills must be undone in the picture they were made in, in turn.
    std::optional<Undone> undo(QImage &picture);
    // A new page: its fills are not this one's.
    void clear() { m_fills.clear(); }

    int count() const { return int(m_fills.size()); }

private:
    struct Run
    {
        int y;
        int left;
        int right; // inclusive
    };
    struct Fill
    {
        QPoint at;
        QRgb before;
        std::vector<Run> runs;
    };
    std::deque<Fill> m_fills;
};

} // namespace fillhistory
