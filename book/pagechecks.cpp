#include "book/pagechecks.h"

#include "book/floodfill.h"

#include <algorithm>

namespace pagechecks {

const PageCheck *find(const Table &table, int page)
{
    const auto it = std::find_if(
        table.begin(), table.end(), [page](const PageCheck &c) { return c.page == page; });
    return it == table.end() ? nullptr : &*it;
}

bool pixelMatches(const QImage &picture, int x, int y, char expected)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return false;
    const QRgb c = floodfill::pixelColor(picture, x, y);
    return (expected == 'w' && c == 0xffffff) || (expected == 'b' && c == 0x000000);
}

bool passes(const QImage &picture, const PageCheck &check)
{
    return std::all_of(check.points.begin(), check.points.end(), [&](const SamplePoint &point) {
        return pixelMatches(picture, point.x, point.y, point.expected);
    });
}

} // namespace pagechecks
