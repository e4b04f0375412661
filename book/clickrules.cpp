/*
 * Decides whether a click fills the area under it, and how its height moves the note.
 */
#include "book/clickrules.h"

#include "book/pagelibrary.h"

#include <algorithm>

namespace clickrules {

Fill fillRule(int x, int y, QRgb clicked, QRgb selected)
{
    if (x < 0 || x > pages::kWidth || y < 0 || y > pages::kHeight)
        return Fill::OutsidePage;
    if (clicked == 0x000000)
        return Fill::Outline;
    if (clicked == selected)
        return Fill::SameColour;
    return Fill::Fills;
}

Tone toneAfterClick(Tone before, int y)
{
    // A smaller y lies higher on the page: from note 60 at height 300, a click at y 200 gives note
    // 61 at height 200.
    if (y < before.height)
        return { std::min(before.note + 1, kHighestNote), y };
    if (y > before.height)
        return { std::max(before.note - 1, kLowestNote), y };
    return before;
}

} // namespace clickrules
