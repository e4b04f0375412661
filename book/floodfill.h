// Pixel access and flood fill on 32-bit pictures (QImage::Format_RGB32).
#pragma once

#include <QImage>

#include <functional>
#include <vector>

namespace floodfill {

// A 32-bit picture of the given size, its pixels not yet set; a null picture when it cannot be
// made. A large one sits in memory the kernel may back with huge pages: a fresh 800x600 picture
// then costs one page fault when first drawn instead of several hundred, a good share of the
// time to the window's first paint on some machines.
QImage newPicture(int width, int height);

// Where newPicture gets its pictures: a test gives one that fails, to see what running out of
// memory does. An empty maker restores the real one.
using PictureMaker = std::function<QImage(int width, int height)>;
void setPictureMaker(PictureMaker maker);

// Colour of pixel (x, y) as 0xRRGGBB. Points outside the picture read as black, the colour of
// an outline, so that a click beside the page never fills anything.
QRgb pixelColor(const QImage &picture, int x, int y);

// One horizontal run of pixels a fill changed.
struct Run
{
    int y = 0;
    int left = 0;
    int right = 0; // inclusive
};

// Every pixel four-connected to (x, y) through pixels of exactly the start pixel's colour takes
// `colour` (0xRRGGBB). Works span by span in place; never touches anything outside the picture.
// Returns the number of pixels filled; `changed`, when given, receives the rectangle they lie in
// (empty when none), so that a view of the picture redraws only that; `runs`, when given, receives
// the runs filled, so that the fill can be taken back without being found a second time.
qsizetype floodFill(QImage &picture, int x, int y, QRgb colour, QRect *changed = nullptr,
    std::vector<Run> *runs = nullptr);

} // namespace floodfill
