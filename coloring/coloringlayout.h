// The colouring window's design: every control's place on the book's page.
#pragma once

#include "platform/ui/designplaces.h"

#include <array>
#include <string_view>

namespace coloringlayout {

using platform::DesignPlace;

constexpr std::array<DesignPlace, 33> kPlaces = { {
    { "Canvas1", { 12, 10, 800, 600 } },
    { "bbPrevious", { 12, 646, 50, 22 } },
    { "bbNext", { 75, 646, 50, 22 } },
    { "stPage", { 12, 620, 250, 20 } },
    { "stCaption", { 298, 620, 500, 20 } },
    // The swatches, Rectangle1 to Rectangle20 in the order of the palette.
    { "Rectangle1", { 822, 7, 64, 32 } },
    { "Rectangle2", { 822, 38, 64, 32 } },
    { "Rectangle3", { 822, 69, 64, 32 } },
    { "Rectangle4", { 822, 100, 64, 32 } },
    { "Rectangle5", { 822, 130, 64, 32 } },
    { "Rectangle6", { 822, 160, 64, 32 } },
    { "Rectangle7", { 822, 191, 64, 32 } },
    { "Rectangle8", { 822, 222, 64, 32 } },
    { "Rectangle9", { 822, 253, 64, 32 } },
    { "Rectangle10", { 822, 284, 64, 32 } },
    { "Rectangle11", { 822, 315, 64, 32 } },
    { "Rectangle12", { 822, 346, 64, 32 } },
    { "Rectangle13", { 822, 377, 64, 32 } },
    { "Rectangle14", { 822, 408, 64, 32 } },
    { "Rectangle15", { 822, 439, 64, 32 } },
    { "Rectangle16", { 822, 470, 64, 32 } },
    { "Rectangle17", { 822, 501, 64, 32 } },
    { "Rectangle18", { 822, 532, 64, 32 } },
    { "Rectangle19", { 822, 563, 64, 32 } },
    { "Rectangle20", { 822, 594, 64, 32 } },
    { "ovlCurrentColor", { 830, 632, 49, 49 } },
    // Right, bottom, left and top bars: a 5-pixel black frame touching the canvas on every side.
    { "Rectangle21", { 812, 8, 5, 605 } },
    { "Rectangle22", { 7, 610, 810, 5 } },
    { "Rectangle23", { 7, 5, 5, 610 } },
    { "Rectangle24", { 7, 5, 810, 5 } },
    { "StaticText1", { 820, 631, 12, 12 } },
    { "StaticText2", { 876, 631, 12, 12 } },
    { "BevelButton1", { 136, 646, 75, 22 } },
} };

// The page label's, the caption's and the page buttons' letters, in pixels.
constexpr int kTextSize = 18;
// The least room a caption longer than its place leaves after the page label's text.
constexpr int kCaptionGap = 12;

// The design's place of the control `name`.
constexpr QRect place(std::string_view name)
{
    for (const DesignPlace &row : kPlaces)
        if (name == row.name)
            return row.rect;
    return {};
}

} // namespace coloringlayout
