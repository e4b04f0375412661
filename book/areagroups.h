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

struct Node
{
    int area = -1; // an area's index in pageareas::Areas, or -1 for a group
    QRect bounds; // the box around all its areas, in picture pixels
    std::vector<int> areas; // every area within it, ascending
    std::vector<Node> children; // a group's stops in scan order, at most kMaxStops - 1: the way
                                // back out is the scan's own last stop on every level
};

// The picture's areas as nested groups by where they lie; the root stands for the picture.
// Each level cuts its areas into bands across the longer side of where their middles lie, the
// first band (left or top) holding the most; the next level cuts each band across its own longer
// side, so that the groups are regions of the picture. The counts are those that need the fewest
// presses in all when every area is as likely as any other, a stop costing one press more than the
// one before it. A level of single areas puts the bigger (likelier) ones first.
Node group(const pageareas::Areas &areas);

} // namespace areagroups
