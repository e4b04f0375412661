// How a drawing's black lines look on a picture of it: sharp, or soft stair-steps.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <vector>

namespace linequality {

inline int luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

struct Counts
{
    long black = 0;
    long grey = 0;
    double greyPerBlack() const { return black ? double(grey) / double(black) : 0; }
};

// Black pixels (luma under 40) and grey ones (luma 40 to 215, the channels within 40 of each
// other) of `shot`, leaving out a margin of 1% of its width at each edge. A smooth black line
// has a thin grey edge against white; a blown-up stair-step a wide one, and sharp blocks none.
inline Counts blackAndGrey(const QImage &shot)
{
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    const int margin = rgb.width() / 100;
    Counts counts;
    for (int y = margin; y < rgb.height() - margin; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = margin; x < rgb.width() - margin; ++x) {
            const QRgb c = line[x];
            const int l = luma(c);
            const int saturation = std::max({ qRed(c), qGreen(c), qBlue(c) })
                - std::min({ qRed(c), qGreen(c), qBlue(c) });
            if (l < 40)
                ++counts.black;
            else if (l <= 215 && saturation < 40)
                ++counts.grey;
        }
    }
    return counts;
}

// The share of near-white pixels (luma over 235) among those within `reach` pixels of a pixel of
// one of `fills`: a seam between a fill and its outline.
inline double nearWhiteBesideFills(
    const QImage &shot, const std::vector<QRgb> &fills, int reach = 3)
{
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    std::vector<char> filled(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            filled[std::size_t(y * w + x)]
                = std::find(fills.begin(), fills.end(), rgb.pixel(x, y) & 0xffffffu) != fills.end();
    // Near a fill: within `reach` along the row, then along the column.
    std::vector<char> across(filled.size()), near(filled.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0, last = -reach - 1; x < w; ++x) {
            if (filled[std::size_t(y * w + x)])
                last = x;
            across[std::size_t(y * w + x)] = x - last <= reach;
        }
    for (int y = 0; y < h; ++y)
        for (int x = w - 1, last = w + reach + 1; x >= 0; --x) {
            if (filled[std::size_t(y * w + x)])
                last = x;
            across[std::size_t(y * w + x)] |= last - x <= reach;
        }
    for (int x = 0; x < w; ++x) {
        for (int y = 0, last = -reach - 1; y < h; ++y) {
            if (across[std::size_t(y * w + x)])
                last = y;
            near[std::size_t(y * w + x)] = y - last <= reach;
        }
        for (int y = h - 1, last = h + reach + 1; y >= 0; --y) {
            if (across[std::size_t(y * w + x)])
                last = y;
            near[std::size_t(y * w + x)] |= last - y <= reach;
        }
    }
    long nearby = 0, white = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (near[std::size_t(y * w + x)] && !filled[std::size_t(y * w + x)]) {
                ++nearby;
                white += luma(rgb.pixel(x, y)) > 235;
            }
    return nearby ? double(white) / double(nearby) : 0;
}

} // namespace linequality
