// What a click on the page does: whether it fills the area under it, and how its height moves
// the note.
#pragma once

#include <QRgb>

namespace clickrules {

// The notes a click on the page steps through.
constexpr int kLowestNote = 50;
constexpr int kHighestNote = 90;

enum class Fill {
    Fills,
    OutsidePage, // beside the page
    Outline, // pure black: the drawing's lines are never filled
    SameColour, // the area already has the colour
};

// A click at (x, y) on a pixel of colour `clicked` while `selected` is the colour to fill with,
// both as 0xRRGGBB.
// The page's far edges (x = 800, y = 600) still count as the page; they read as outline anyway.
Fill fillRule(int x, int y, QRgb clicked, QRgb selected);

// The note and the height of the click that last moved it.
struct Tone
{
    int note = 0;
    int height = 0;
    bool operator==(const Tone &) const = default;
};

// A click higher on the page than `before.height` steps the note up by one, at most to the
// highest; a lower one steps it down by one, at least to the lowest. Either stores the click's
// height; a click at the same height changes nothing. A note below the lowest (the start value
// 0) rises by one on a higher click: only a lower click brings it into the range.
Tone toneAfterClick(Tone before, int y);

} // namespace clickrules
