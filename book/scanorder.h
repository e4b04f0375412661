// How switch scanning walks the colouring window: the first level's stops in order, the colours
// in rows, and where the scan goes after a choice. The window and the scanning benchmark both
// read this one table, so that what the benchmark measures is what a child meets.
#pragma once

#include <array>

namespace scanorder {

// The first level. It is no group, so it has no way back out: the scan wraps round it.
enum class TopStop { Colours, Shades, Picture, Pages, Caption };
inline constexpr std::array<TopStop, 5> kTopLevel
    = { TopStop::Colours, TopStop::Shades, TopStop::Picture, TopStop::Pages, TopStop::Caption };

// The colours in rows of at most this many, top to bottom, so that the rows' level and each row,
// with the way back out, hold at most six stops.
inline constexpr int kColoursPerRow = 5;

// Where the scan goes next, and which stop it lights first.
enum class Resume {
    TopColours, // the first level, on Colours
    ColourRows, // within Colours, on the first row
    TopPicture, // the first level, on the Picture
    Picture, // within the picture, on its first stop
    FilledGroup, // within the picture, in the group that held the area just filled, on its first
                 // stop
};

// A colour is chosen to fill something with it.
inline constexpr Resume kAfterColour = Resume::Picture;

// After a fill, the next choice most likely is a colour: a child colours each area in a colour
// of its own. The scanning benchmark (make bench) measures each place with a simulated child who
// colours every area of the 100 pages in a new colour each time. Within Colours, on the first row,
// needs the fewest: 11.3 presses a fill on the median page with two switches and 16.2 s with one,
// against 12.3 and 17.3 s on the first level's Colours, 15.2 on the first level's Picture, 21.1
// within the picture and 31.1 in the group of the area just filled. It saves the press on Colours
// that every new colour would spend. A child who wants the same colour again pays 5 presses more
// (the rows' way back out, then the Picture), so this stays the best while fewer than about one
// fill in six keeps its colour.
inline constexpr Resume kAfterFill = Resume::ColourRows;

} // namespace scanorder
