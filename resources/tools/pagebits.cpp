/*
 * Turns drawings into 800 by 600 one-bit pages, writes and reads those pages as BMP files, and
 * judges them as colouring pages. renderDrawing runs renderSvg and then threshold to get a Page.
 * writeBmp and readBmp move a Page to and from disk. whiteAreas labels the white regions, and
 * problems judges their sizes and count. choosePoints picks spaced test spots with isSolidBlack
 * and isOpenWhite. All of them share one Page layout: one byte per pixel in row-major order at y *
 * kWidth + x, with 1 meaning black.
 */
#include "resources/tools/pagebits.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstring>

namespace pagebits {

Page threshold(const QImage &rendered)
{
    // A Page starts as all zeros, so any part of the page that the image does not cover stays
    // white; pixels beyond 800 by 600 are dropped.
    Page page;
    // Converting to RGB32 makes every scanline an array of QRgb, whatever format the image came
    // in.
    const QImage image = rendered.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < kHeight && y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Gray 127 and below becomes black and 128 and above white: an anti-aliased edge pixel of
        // gray 120 joins the outline, one of gray 200 does not.
        for (int x = 0; x < kWidth && x < image.width(); ++x)
            page.black[y * kWidth + x] = qGray(line[x]) < 128 ? 1 : 0;
    }
    return page;
}

QImage renderSvg(const QString &svgPath, int width, int height, QColor background)
{
    QSvgRenderer renderer(svgPath);
    // An unreadable drawing gives a null QImage, which renderDrawing turns into false.
    if (!renderer.isValid())
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    // Filling first means the parts the drawing leaves transparent come out as the background
    // colour.
    image.fill(background);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

bool renderDrawing(const QString &svgPath, Page &page)
{
    const QImage image = renderSvg(svgPath, kWidth, kHeight, Qt::white);
    if (image.isNull())
        return false;
    // The page is overwritten only after rendering succeeded.
    page = threshold(image);
    return true;
}

namespace {
// Least significant byte first, the byte order of BMP header fields; put32 does the same for four
// bytes.
void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
} // namespace

bool writeBmp(const QString &path, const Page &page)
{
    // Rows are padded to whole 32-bit words: (800 + 31) / 32 * 4 = 100 bytes, which is exactly 800
    // bits, so no padding is needed.
    constexpr int rowBytes = (kWidth + 31) / 32 * 4;
    // A 14-byte file header, a 40-byte info header and two four-byte colour entries put the pixel
    // data at offset 62.
    constexpr int headerBytes = 14 + 40 + 8;
    // The vector is zero-filled, so header fields not set below stay 0, compression among them,
    // and every pixel bit starts as index 0, black.
    std::vector<uint8_t> file(headerBytes + rowBytes * kHeight, 0);
    uint8_t *h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, uint32_t(file.size()));
    put32(h + 10, headerBytes);
    put32(h + 14, 40);
    put32(h + 18, kWidth);
    // A positive height marks the rows as stored bottom-up, which the row address below follows.
    put32(h + 22, kHeight);
    // One plane, and one bit per pixel at offset 28.
    put16(h + 26, 1);
    put16(h + 28, 1);
    put32(h + 34, rowBytes * kHeight);
    put32(h + 38, 2835); // 72 dpi
    put32(h + 42, 2835);
    put32(h + 46, 2);
    // Colour table: index 0 black, index 1 white. Swapping these inverts the page.
    const std::array<uint8_t, 8> colours = { 0, 0, 0, 0, 255, 255, 255, 0 };
    std::memcpy(h + 54, colours.data(), colours.size());
    for (int y = 0; y < kHeight; ++y) {
        // Page row y goes to file row kHeight - 1 - y, so page row 0 is the last row in the file.
        uint8_t *row = h + headerBytes + (kHeight - 1 - y) * rowBytes;
        // Only white pixels set a bit, most significant bit first: x = 10 sets 0x80 >> 2 = 0x20 in
        // byte 1 of its row.
        for (int x = 0; x < kWidth; ++x)
            if (!page.isBlack(x, y))
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    QFile out(path);
    // Truncate keeps a longer file already at the path from leaving stray bytes after the new
    // ones.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(reinterpret_cast<const char *>(file.data()), qint64(file.size()))
        == qint64(file.size());
}

bool readBmp(const QString &path, Page &page)
{
    // A path Qt cannot read gives a null image, whose 0 by 0 size fails the check below.
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (image.width() != kWidth || image.height() != kHeight)
        return false;
    for (int y = 0; y < kHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Alpha is masked off so that only the colour counts; any grey or other colour rejects
            // the whole file.
            const QRgb c = line[x] & 0xffffffu;
            if (c != 0 && c != 0xffffffu)
                return false;
            page.black[y * kWidth + x] = c == 0 ? 1 : 0;
        }
    }
    return true;
}

Areas whiteAreas(const Page &page)
{
    Areas areas;
    areas.label.assign(kWidth * kHeight, -1);
    std::vector<int> stack;
    // Starts are tried in reading order, so an area's seed is its first white pixel from the top
    // left.
    for (int start = 0; start < kWidth * kHeight; ++start) {
        if (page.black[start] || areas.label[start] >= 0)
            continue;
        const int id = int(areas.sizes.size());
        areas.sizes.push_back(0);
        areas.seeds.push_back({ start % kWidth, start / kWidth });
        // A pixel is labelled when it is pushed rather than when it is popped, so it enters the
        // stack only once; its size is counted when popped.
        areas.label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++areas.sizes[id];
            const int x = i % kWidth, y = i / kWidth;
            // Only left, right, up and down count, so two white regions that touch only at a
            // corner stay separate areas; neighbours off the page become -1.
            const int next[4] = { x > 0 ? i - 1 : -1, x + 1 < kWidth ? i + 1 : -1,
                y > 0 ? i - kWidth : -1, y + 1 < kHeight ? i + kWidth : -1 };
            for (int j : next)
                if (j >= 0 && !page.black[j] && areas.label[j] < 0) {
                    areas.label[j] = id;
                    stack.push_back(j);
                }
        }
    }
    return areas;
}

QStringList problems(const Page &page)
{
    QStringList found;
    const Areas areas = whiteAreas(page);
    const int count = int(areas.sizes.size());
    // A page with no white at all gives 0 areas and is reported here.
    if (count < kFewestAreas || count > kMostAreas)
        found << QStringLiteral("%1 areas, not %2 to %3")
                     .arg(count)
                     .arg(kFewestAreas)
                     .arg(kMostAreas);
    int white = 0, largest = 0;
    for (std::size_t i = 0; i < areas.sizes.size(); ++i) {
        white += areas.sizes[i];
        largest = std::max(largest, areas.sizes[i]);
        if (areas.sizes[i] < kSmallestArea)
            found << QStringLiteral("area of %1 px at (%2, %3)")
                         .arg(areas.sizes[i])
                         .arg(areas.seeds[i].x)
                         .arg(areas.seeds[i].y);
    }
    // With 480000 white pixels, a largest area of 420000 exceeds 0.85 × 480000 = 408000 and is
    // reported as 87.5%.
    if (largest > white * kLargestShare)
        found << QStringLiteral("one area holds %1% of the white: an outline has a gap")
                     .arg(100.0 * largest / std::max(white, 1), 0, 'f', 1);
    return found;
}

namespace {
bool allAround(const Page &page, int x, int y, int radius, bool black)
{
    // The (2r+1)² window must lie on the page: radius 1 checks 3 by 3, radius 3 checks 7 by 7, and
    // points too near the edge never count.
    if (x < radius || y < radius || x >= kWidth - radius || y >= kHeight - radius)
        return false;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (page.isBlack(x + dx, y + dy) != black)
                return false;
    return true;
}
} // namespace

bool isSolidBlack(const Page &page, int x, int y, int radius)
{
    return allAround(page, x, y, radius, true);
}

bool isOpenWhite(const Page &page, int x, int y, int radius)
{
    return allAround(page, x, y, radius, false);
}

std::vector<SamplePoint> choosePoints(const Page &page, int pageNumber)
{
    const char wanted[5] = { 'b', 'w', 'b', 'w', 'w' };
    std::vector<SamplePoint> points;
    // Seeded only by the page number, so the same page always gets the same points.
    uint32_t state = 2463534242u ^ uint32_t(pageNumber) * 2654435761u;
    auto next = [&state] { // xorshift32: fixed, portable, no library generator involved
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (char kind : wanted) {
        // Each kind gets at most 400000 tries; if none fits, that kind is left out, so fewer than
        // five points can come back.
        for (int attempt = 0; attempt < 400000; ++attempt) {
            const int x = int(next() % kWidth), y = int(next() % kHeight);
            const bool fits
                = kind == 'b' ? isSolidBlack(page, x, y, 1) : isOpenWhite(page, x, y, 3);
            bool apart = true;
            for (const SamplePoint &p : points)
                apart = apart && (std::abs(p.x - x) + std::abs(p.y - y) >= 60);
            if (fits && apart) {
                points.push_back({ x, y, kind });
                break;
            }
        }
    }
    const bool hasBlack
        = std::any_of(points.begin(), points.end(), [](auto p) { return p.expected == 'b'; });
    const bool hasWhite
        = std::any_of(points.begin(), points.end(), [](auto p) { return p.expected == 'w'; });
    // A result without at least one black and one white point comes back empty.
    if (!hasBlack || !hasWhite)
        return {};
    return points;
}

} // namespace pagebits
