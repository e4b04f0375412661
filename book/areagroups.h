// The picture's areas gathered into nested groups by where they lie, for switch scanning: a child
// picks a group, then a group within it, until one area is left, instead of stepping through every
// area one at a time.
#pragma once

#include "book/pageareas.h"

#include <QRect>

#include <vector>

namespace areagroups {

// The stops on one level, the way back out included: about what a child can hold in mind and
// what a scan passes through before its patience ends.
inline constexpr int kMaxStops = 6;

// How a group's parent cut it from its siblings, which its name tells: into the picture's columns
// in thirds, whose rows in thirds lie within them (named as columns, so that none shares its name
// with the ninth inside it); into the picture's thirds otherwise (named by the ninth); or into
// bands side by side (columns) or one above another (rows).
enum class Cut { PictureColumns, Thirds, Columns, Rows };

struct Node
{
    int area = -1; // an area's index in pageareas::Areas, or -1 for a group
    QRect bounds; // the box around all its areas, in picture pixels
    std::vector<int> areas; // every area within it, ascending
    std::vector<Node> children; // a group's stops in scan order, at most kMaxStops - 1: the way
                                // back out is the scan's own last stop on every level
    // A group's place among its siblings. Thirds: the ninth of the picture it stands for, 0 (top
    // left) to 8 (bottom right), its cut's third on one side and its box's middle on the other.
    // Bands: its order among the parent's bands, from 0 (left or top), of `bands` bands (the
    // single areas among them, which are stops of their own after the groups).
    Cut cut = Cut::Thirds;
    int place = 4;
    int bands = 1;
};

// An area whose box covers at least this share of the picture across and down spans most of it:
// mostly the ground around the drawing.
inline constexpr double kSpansMost = 0.75;
bool spansMost(const QRect &bounds);
// The third of the picture the middle of `bounds` lies in: across, 0 (left) to 2 (right); down,
// 0 (top) to 2 (bottom).
int thirdAcross(const QRect &bounds);
int thirdDown(const QRect &bounds);

// The picture's areas as nested groups by where they lie; the root stands for the picture.
// Its first level is the picture's columns in thirds (left, middle, right), the next the rows in
// thirds within each column, by where each area's box has its middle, as pagetexts names places:
// a group is where its name says, and no two groups of these levels share a name. A third of one
// area is that area; a cut that leaves one third is passed over. Below that, each level cuts its
// areas into bands across the longer side of where their middles lie, the first band (left or
// top) holding the most, with the counts that need the fewest presses in all when every area is
// as likely as any other, a stop costing one press more than the one before it. An area that
// spans most of the picture (at most two, the biggest) lies in no one third: it is a stop of its
// own on the picture's level. A level's single areas after its last group come biggest, so
// likeliest, first.
Node group(const pageareas::Areas &areas);

} // namespace areagroups
