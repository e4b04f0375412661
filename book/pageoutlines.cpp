#include "book/pageoutlines.h"

#include <potracelib.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace pageoutlines {

namespace {

// The mask's words are handed to the tracer as they are.
static_assert(sizeof(potrace_word) == sizeof(uint64_t));

// A thirty-second of a pixel is finer than a device pixel at any scale the book is shown or
// printed at, and 800 pixels of it still fit 16 bits.
constexpr int kSubpixels = 32;

int16_t fixed(double at) { return int16_t(std::lround(at * kSubpixels)); }

qreal unfixed(int16_t at) { return qreal(at) / kSubpixels; }

// Tracing options: every speck of black is traced, since the colours under the lines leave any
// black that is not traced drawn in the colour around it.
struct Params
{
    potrace_param_t *params = potrace_param_default();
    Params()
    {
        if (params)
            params->turdsize = 0;
    }
    ~Params() { potrace_param_free(params); }
    Params(const Params &) = delete;
    Params &operator=(const Params &) = delete;
};

struct Kept
{
    std::mutex lock;
    std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<const Outlines>> outlines;
    std::size_t bytes = 0;
};

Kept &kept()
{
    static Kept k;
    return k;
}

} // namespace

Mask Mask::of(const QImage &picture)
{
    Mask mask;
    const QImage rgb
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    mask.m_width = rgb.width();
    mask.m_height = rgb.height();
    mask.m_wordsPerRow = (mask.m_width + 63) / 64;
    mask.m_words.assign(std::size_t(mask.m_wordsPerRow) * std::size_t(mask.m_height), 0);
    for (int y = 0; y < mask.m_height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uint64_t *words = mask.m_words.data() + std::size_t(y) * std::size_t(mask.m_wordsPerRow);
        for (int x = 0; x < mask.m_width; ++x)
            if ((line[x] & 0xffffffu) == 0)
                words[x / 64] |= uint64_t(1) << (63 - x % 64);
    }
    return mask;
}

std::pair<std::size_t, std::size_t> Mask::key() const
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_words.data());
    const std::size_t length = m_words.size() * sizeof(uint64_t);
    const auto size = std::size_t(m_width) << 32 | std::size_t(m_height);
    return { qHashBits(bytes, length, size), qHashBits(bytes, length, ~size) };
}

void Outlines::addCurves(QPainterPath &path, std::size_t from, std::size_t to) const
{
    std::size_t segment = from ? m_curveEnds[from - 1] : 0;
    // Each curve's start, then three points a segment.
    std::size_t point = 2 * (from + 3 * segment);
    auto next = [&] {
        const QPointF at(unfixed(m_points[point]), unfixed(m_points[point + 1]));
        point += 2;
        return at;
    };
    for (std::size_t curve = from; curve < to; ++curve) {
        path.moveTo(next());
        for (; segment < m_curveEnds[curve]; ++segment) {
            const QPointF a = next(), b = next(), c = next();
            if (m_corners[segment]) {
                path.lineTo(b);
                path.lineTo(c);
            } else {
                path.cubicTo(a, b, c);
            }
        }
        path.closeSubpath();
    }
}

QPainterPath Outlines::path() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    addCurves(path, 0, m_curveEnds.size());
    return path;
}

std::vector<QPainterPath> Outlines::shapes() const
{
    std::vector<QPainterPath> shapes;
    shapes.reserve(m_shapeEnds.size());
    std::size_t from = 0;
    for (const uint32_t end : m_shapeEnds) {
        QPainterPath &shape = shapes.emplace_back();
        shape.setFillRule(Qt::WindingFill);
        addCurves(shape, from, end);
        from = end;
    }
    return shapes;
}

std::size_t Outlines::bytes() const
{
    return sizeof(Outlines) + (m_curveEnds.capacity() + m_shapeEnds.capacity()) * sizeof(uint32_t)
        + m_corners.capacity() + m_points.capacity() * sizeof(int16_t);
}

Outlines trace(const Mask &mask)
{
    Outlines outlines;
    if (mask.width() <= 0 || mask.height() <= 0)
        return outlines;
    const Params params;
    if (!params.params)
        return outlines;
    // The tracer only reads the map.
    potrace_bitmap_t bitmap { mask.width(), mask.height(), mask.wordsPerRow(),
        const_cast<potrace_word *>(reinterpret_cast<const potrace_word *>(mask.words().data())) };
    potrace_state_t *state = potrace_trace(params.params, &bitmap);
    if (!state)
        return outlines;
    if (state->status == POTRACE_STATUS_OK) {
        auto add = [&outlines](const potrace_path_t *path) {
            const potrace_curve_t &curve = path->curve;
            if (curve.n <= 0)
                return;
            const potrace_dpoint_t start = curve.c[curve.n - 1][2];
            outlines.m_points.push_back(fixed(start.x));
            outlines.m_points.push_back(fixed(start.y));
            for (int i = 0; i < curve.n; ++i) {
                const bool corner = curve.tag[i] == POTRACE_CORNER;
                outlines.m_corners.push_back(corner);
                for (int k = 0; k < 3; ++k) {
                    // A corner has no first control point: its place is kept for one layout.
                    const potrace_dpoint_t at = corner && k == 0 ? curve.c[i][1] : curve.c[i][k];
                    outlines.m_points.push_back(fixed(at.x));
                    outlines.m_points.push_back(fixed(at.y));
                }
            }
            outlines.m_curveEnds.push_back(uint32_t(outlines.m_corners.size()));
        };
        // Scanline 0 is the picture's top row: the curves come out in the picture's coordinates.
        // The tracer gives a tree: outlines, the holes in each, the outlines inside each hole.
        // A shape is an outline with its holes; the outlines inside its holes are shapes of
        // their own, taken from a stack since a damaged page may nest them deep.
        std::vector<const potrace_path_t *> outers;
        for (const potrace_path_t *path = state->plist; path; path = path->sibling)
            outers.push_back(path);
        std::reverse(outers.begin(), outers.end());
        while (!outers.empty()) {
            const potrace_path_t *outer = outers.back();
            outers.pop_back();
            add(outer);
            for (const potrace_path_t *hole = outer->childlist; hole; hole = hole->sibling) {
                add(hole);
                for (const potrace_path_t *inner = hole->childlist; inner; inner = inner->sibling)
                    outers.push_back(inner);
            }
            outlines.m_shapeEnds.push_back(uint32_t(outlines.m_curveEnds.size()));
        }
    }
    potrace_state_free(state);
    outlines.m_curveEnds.shrink_to_fit();
    outlines.m_shapeEnds.shrink_to_fit();
    outlines.m_corners.shrink_to_fit();
    outlines.m_points.shrink_to_fit();
    return outlines;
}

std::shared_ptr<const Outlines> outlinesOf(const Mask &mask)
{
    const auto key = mask.key();
    Kept &k = kept();
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        if (const auto found = k.outlines.find(key); found != k.outlines.end())
            return found->second;
    }
    // Traced outside the lock: another page may be asked for meanwhile.
    auto outlines = std::make_shared<const Outlines>(trace(mask));
    const std::lock_guard<std::mutex> hold(k.lock);
    const auto [at, added] = k.outlines.emplace(key, outlines);
    if (added)
        k.bytes += outlines->bytes();
    return at->second;
}

std::size_t bytesHeld()
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}

UnderLines UnderLines::find(const Mask &mask)
{
    UnderLines under;
    under.m_width = mask.width();
    under.m_height = mask.height();
    const int w = under.m_width, h = under.m_height;
    std::vector<int32_t> from(std::size_t(w) * std::size_t(h), -1);
    // Breadth first from every pixel that is not black: each black pixel takes the source of the
    // neighbour it was reached from, so that a line's colours meet in its middle.
    std::vector<uint8_t> black(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            black[std::size_t(y * w + x)] = mask.black(x, y);
    std::vector<int32_t> front, next;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int32_t i = y * w + x;
            if (black[std::size_t(i)])
                continue;
            from[std::size_t(i)] = i;
            const bool besideBlack = (x > 0 && black[std::size_t(i - 1)])
                || (x + 1 < w && black[std::size_t(i + 1)]) || (y > 0 && black[std::size_t(i - w)])
                || (y + 1 < h && black[std::size_t(i + w)]);
            if (besideBlack)
                front.push_back(i);
        }
    int distance = 0;
    while (!front.empty()) {
        next.clear();
        for (const int32_t i : front) {
            const int x = i % w, y = i / w;
            const int32_t source = from[std::size_t(i)];
            auto reach = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    return;
                const auto n = std::size_t(ny * w + nx);
                if (from[n] >= 0)
                    return;
                from[n] = source;
                next.push_back(int32_t(n));
            };
            reach(x - 1, y);
            reach(x + 1, y);
            reach(x, y - 1);
            reach(x, y + 1);
        }
        if (!next.empty())
            ++distance;
        front.swap(next);
    }
    under.m_reach = distance;
    under.m_rowStarts.reserve(std::size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        under.m_rowStarts.push_back(int32_t(under.m_black.size()));
        for (int x = 0; x < w; ++x)
            if (const auto i = std::size_t(y * w + x); black[i])
                under.m_black.push_back({ x, from[i] });
    }
    under.m_rowStarts.push_back(int32_t(under.m_black.size()));
    return under;
}

void UnderLines::carry(const QImage &picture, QImage &layer, const QRect &rect) const
{
    const QRect r = rect & QRect(0, 0, m_width, m_height) & picture.rect() & layer.rect();
    if (r.isEmpty())
        return;
    const qsizetype fromStride = picture.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto *from = reinterpret_cast<const QRgb *>(picture.constBits());
    const auto bySource = [&](int32_t source) {
        return source < 0
            ? 0xff000000u
            : from[qsizetype(source / m_width) * fromStride + source % m_width] | 0xff000000u;
    };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *row = from + qsizetype(y) * fromStride;
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = row[x] | 0xff000000u;
        const auto first = m_black.begin() + m_rowStarts[std::size_t(y)];
        const auto last = m_black.begin() + m_rowStarts[std::size_t(y) + 1];
        for (auto black = std::lower_bound(
                 first, last, r.left(), [](const Black &b, int x) { return b.x < x; });
             black != last && black->x <= r.right(); ++black)
            line[black->x] = bySource(black->source);
    }
}

QRect UnderLines::reachOf(const QRect &rect) const
{
    return rect.adjusted(-m_reach, -m_reach, m_reach, m_reach) & QRect(0, 0, m_width, m_height);
}

} // namespace pageoutlines
