#include "floodfill.h"

#include <algorithm>
#include <vector>

namespace platform {

QRgb pixelColor(const QImage &picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return 0;
    return reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x] & 0xffffffu;
}

qsizetype floodFill(QImage &picture, int x, int y, QRgb colour)
{
    Q_ASSERT(picture.format() == QImage::Format_RGB32);
    const int width = picture.width(), height = picture.height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const QRgb target = pixelColor(picture, x, y) | 0xff000000u;
    const QRgb fill = colour | 0xff000000u;
    if (target == fill)
        return 0;

    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    auto row = [bits, stride](int r) { return reinterpret_cast<QRgb *>(bits + r * stride); };

    // Each seed is the leftmost pixel of a run of target pixels waiting to be filled.
    struct Seed
    {
        int x, y;
    };
    std::vector<Seed> seeds;
    seeds.reserve(256);
    seeds.push_back({x, y});
    qsizetype filled = 0;

    // Pushes one seed per run of target pixels in row r between columns from and to.
    auto scanRow = [&](int r, int from, int to) {
        const QRgb *line = row(r);
        int i = from;
        while (i <= to) {
            while (i <= to && line[i] != target)
                ++i;
            if (i > to)
                break;
            seeds.push_back({i, r});
            while (i <= to && line[i] == target)
                ++i;
        }
    };

    while (!seeds.empty()) {
        const Seed s = seeds.back();
        seeds.pop_back();
        QRgb *line = row(s.y);
        if (line[s.x] != target)
            continue; // filled meanwhile through another run
        int left = s.x, right = s.x;
        while (left > 0 && line[left - 1] == target)
            --left;
        while (right + 1 < width && line[right + 1] == target)
            ++right;
        std::fill(line + left, line + right + 1, fill);
        filled += right - left + 1;
        if (s.y > 0)
            scanRow(s.y - 1, left, right);
        if (s.y + 1 < height)
            scanRow(s.y + 1, left, right);
    }
    return filled;
}

} // namespace platform
