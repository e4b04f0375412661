// Page files as the book ships them: 800 by 600, one bit per pixel, pure black on pure white.
// Shared by pagetool and the page checker test.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QImage;

namespace pagebits {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSmallestArea = 40; // smaller than this is too fiddly for a child's click
constexpr int kFewestAreas = 6;
constexpr int kMostAreas = 400;
constexpr double kLargestShare = 0.85; // of the white: more means an outline has a gap

struct Page
{
    std::vector<uint8_t> black = std::vector<uint8_t>(kWidth * kHeight, 0); // 1 = black
    bool isBlack(int x, int y) const { return black[y * kWidth + x] != 0; }
};

// Anything darker than mid grey after anti-aliased rendering becomes outline.
Page threshold(const QImage &rendered);
// Renders a drawing (SVG) into width by height pixels on `background`; null when unreadable.
QImage renderSvg(const QString &svgPath, int width, int height, QColor background);
// Renders a drawing to 800 by 600 on white, then thresholds it.
bool renderDrawing(const QString &svgPath, Page &page);

// 1-bit BMP, colour 0 black and colour 1 white, rows bottom-up: the same bytes for the same page.
bool writeBmp(const QString &path, const Page &page);
// Reads any image Qt reads; fails unless it is 800 by 600 of pure black and pure white.
bool readBmp(const QString &path, Page &page);

struct Point
{
    int x, y;
};

struct Areas
{
    std::vector<int> label; // per pixel: area index, -1 on black
    std::vector<int> sizes; // per area: pixel count
    std::vector<Point> seeds; // per area: its first pixel in reading order
};

// Four-connected white areas, as the fill tool sees them.
Areas whiteAreas(const Page &page);

// What keeps a page from being a good colouring page: leaks (one area almost everywhere), specks
// too small to click, too few or too many areas. Empty when the page is fine.
QStringList problems(const Page &page);

// Black with black all round: a point on an outline that is not at its edge.
bool isSolidBlack(const Page &page, int x, int y, int radius);
// White with white all round: open ground, not the rim of an area.
bool isOpenWhite(const Page &page, int x, int y, int radius);

struct SamplePoint
{
    int x, y;
    char expected; // 'b' or 'w'
};

// Five sample points, two on outlines and three on open ground, spread over the page and
// chosen by a generator seeded with the page number: the same page always gets the same points.
std::vector<SamplePoint> choosePoints(const Page &page, int pageNumber);

} // namespace pagebits
