// Sample points that every shipped page must show: a few pixels of known colour per page,
// checked after each page turn so that a damaged or replaced page file is caught.
#pragma once

#include <QImage>

#include <vector>

namespace pagechecks {

struct SamplePoint
{
    int x, y;
    char expected; // 'b' black, 'w' white; anything else never matches
};

struct PageCheck
{
    int page;
    std::vector<SamplePoint> points;
};

using Table = std::vector<PageCheck>;

// The table derived from the pages this build ships.
const Table &shippedTable();

// The page's entry, or nullptr when the table has none.
const PageCheck *find(const Table &table, int page);

// Whether pixel (x, y) of `picture` shows `expected`: 'b' pure black, 'w' pure white. A point
// outside the picture matches nothing.
bool pixelMatches(const QImage &picture, int x, int y, char expected);
// Whether `picture` shows every sample point of `check`.
bool passes(const QImage &picture, const PageCheck &check);

} // namespace pagechecks
