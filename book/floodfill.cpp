#include "book/floodfill.h"

#include <algorithm>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <vector>

namespace floodfill {

namespace {
PictureMaker g_pictureMaker;
} // namespace

void setPictureMaker(PictureMaker maker) { g_pictureMaker = std::move(maker); }

QImage newPicture(int width, int height)
{
    if (g_pictureMaker)
        return g_pictureMaker(width, height);
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    constexpr int kMaxSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {};
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * sizeof(QRgb);
    if (bytes < kHugePage / 2)
        return QImage(width, height, QImage::Format_RGB32);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        return {};
    madvise(memory, rounded, MADV_HUGEPAGE); // only advice: without huge pages it still works
    return QImage(
        static_cast<uchar *>(memory), width, height, qsizetype(width) * qsizetype(sizeof(QRgb)),
        QImage::Format_RGB32, [](void *block) { std::free(block); }, memory);
}

QRgb pixelColor(const QImage &picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return 0;
    return reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x] & 0xffffffu;
}

namespace {

// Run scans over one row, four pixels at a time where the processor allows it.
#ifdef __SSE2__
inline int equalMask(const QRgb *at, __m128i value)
{
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, value)));
}
#endif

// First index in [from, to] whose pixel equals `value`, or to + 1.
int findEqual(const QRgb *line, int from, int to, QRgb value)
{
    int i = from;
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 3 <= to; i += 4)
        if (const int mask = equalMask(line + i, v))
            return i + __builtin_ctz(unsigned(mask));
#endif
    while (i <= to && line[i] != value)
        ++i;
    return i;
}

// Paints the run of `target` that starts at `from` with `fill`, reading and writing each pixel
// once; returns the index just past the run.
int fillRun(QRgb *line, int from, int width, QRgb target, QRgb fill)
{
    int i = from;
#ifdef __SSE2__
    const __m128i t = _mm_set1_epi32(int(target));
    const __m128i f = _mm_set1_epi32(int(fill));
    for (; i + 4 <= width; i += 4) {
        auto *at = reinterpret_cast<__m128i *>(line + i);
        const __m128i four = _mm_loadu_si128(at);
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, t))) != 0xf)
            break;
        _mm_storeu_si128(at, f);
    }
#endif
    for (; i < width && line[i] == target; ++i)
        line[i] = fill;
    return i;
}

// Leftmost index of the run of `value` that ends at `from`.
int runStart(const QRgb *line, int from, QRgb value)
{
    int i = from;
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(int(value));
    while (i >= 4 && equalMask(line + i - 4, v) == 0xf)
        i -= 4;
#endif
    while (i > 0 && line[i - 1] == value)
        --i;
    return i;
}

// A filled run of one row, waiting for its neighbours to be scanned. `dir` points away from
// the row it was found from (0 for the first run); that row is known to be filled across
// [parentLeft, parentRight], so only the parts beyond it need a look.
struct Span
{
    int y, left, right, parentLeft, parentRight, dir;
};

} // namespace

qsizetype floodFill(
    QImage &picture, int x, int y, QRgb colour, QRect *changed, std::vector<Run> *runs)
{
    if (changed)
        *changed = QRect();
    if (runs)
        runs->clear();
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

    std::vector<Span> spans;
    spans.reserve(256);
    qsizetype filled = 0;
    int top = y, bottom = y, leftmost = x, rightmost = x;
    auto enclose = [&](const Span &s) {
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
        leftmost = std::min(leftmost, s.left);
        rightmost = std::max(rightmost, s.right);
        if (runs)
            runs->push_back({ s.y, s.left, s.right });
    };

    // Fills every run of target pixels in row r that touches columns from..to, each to its full
    // length, and queues it.
    auto scanRow = [&](int r, int from, int to, int dir, int parentLeft, int parentRight) {
        if (r < 0 || r >= height || from > to)
            return;
        QRgb *line = row(r);
        int i = findEqual(line, from, to, target);
        while (i <= to) {
            const int left = i == from ? runStart(line, i, target) : i;
            std::fill(line + left, line + i, fill);
            const int end = fillRun(line, i, width, target, fill);
            filled += end - left;
            spans.push_back({ r, left, end - 1, parentLeft, parentRight, dir });
            i = findEqual(line, end, to, target);
        }
    };

    {
        QRgb *line = row(y);
        const int left = runStart(line, x, target);
        std::fill(line + left, line + x, fill);
        const int end = fillRun(line, x, width, target, fill);
        filled += end - left;
        spans.push_back({ y, left, end - 1, 0, -1, 0 });
    }

    while (!spans.empty()) {
        const Span s = spans.back();
        spans.pop_back();
        enclose(s);
        if (s.dir == 0) {
            scanRow(s.y - 1, s.left, s.right, -1, s.left, s.right);
            scanRow(s.y + 1, s.left, s.right, +1, s.left, s.right);
            continue;
        }
        scanRow(s.y + s.dir, s.left, s.right, s.dir, s.left, s.right);
        // Back towards the row it came from: only where this run reaches past that row's run.
        scanRow(s.y - s.dir, s.left, s.parentLeft - 1, -s.dir, s.left, s.right);
        scanRow(s.y - s.dir, s.parentRight + 1, s.right, -s.dir, s.left, s.right);
    }
    if (changed)
        *changed = QRect(QPoint(leftmost, top), QPoint(rightmost, bottom));
    return filled;
}

} // namespace floodfill
