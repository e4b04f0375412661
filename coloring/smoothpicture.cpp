#include "coloring/smoothpicture.h"

#include "book/pagelibrary.h"

#include <QPaintDevice>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>

using pageoutlines::Mask;
using pageoutlines::Outlines;
using pageoutlines::UnderLines;

// What a job away from the event loop makes for one page at one size.
struct SmoothPicture::Prepared
{
    int generation = 0;
    QSize device;
    std::shared_ptr<const Outlines> outlines;
    std::shared_ptr<const UnderLines> under;
    Coverage coverage;
};

namespace {

// Which picture pixel each of `device` pixels shows: the one its centre falls in, as a click
// there reads it, so that what is filled is what was drawn under the pointer.
std::vector<int> pixelsShown(int device, int picture)
{
    std::vector<int> shown(static_cast<std::size_t>(device));
    for (int at = 0; at < device; ++at)
        shown[std::size_t(at)] = std::min(
            picture - 1, int((int64_t(2 * at + 1) * picture) / (int64_t(2) * int64_t(device))));
    return shown;
}

// The first device pixel that shows each picture pixel, and one more: the device's size.
std::vector<int> firstShowing(const std::vector<int> &shown, int picture)
{
    std::vector<int> first(std::size_t(picture) + 1, int(shown.size()));
    for (int at = int(shown.size()) - 1; at >= 0; --at)
        first[std::size_t(shown[std::size_t(at)])] = at;
    // A picture pixel no device pixel shows (below scale 1) starts where the next one does.
    for (int p = picture - 1; p >= 0; --p)
        first[std::size_t(p)] = std::min(first[std::size_t(p)], first[std::size_t(p) + 1]);
    return first;
}

// Black over `colour` with `coverage` out of 255.
inline QRgb darkened(QRgb colour, uint coverage)
{
    const uint keep = 255 - coverage;
    auto scale = [keep](uint c) {
        const uint t = c * keep + 128;
        return (t + (t >> 8)) >> 8;
    };
    return qRgb(int(scale(uint(qRed(colour)))), int(scale(uint(qGreen(colour)))),
        int(scale(uint(qBlue(colour)))));
}

// Rows drawn at a time: a strip this high, a megabyte or so, is reused for every strip, where a
// whole page at a large scale would be tens of megabytes, each new page of memory the system
// hands over costing more than the drawing in it.
constexpr int kStripRows = 128;

// How the picture maps onto the device, and where each of its outlines' shapes lies there.
struct DeviceShapes
{
    std::vector<QRect> reach; // each shape's, on the device
    QTransform toDevice;
    int width = 0;
};

// The outlines' coverage of device rows `top` to `bottom` (excluded), drawn into `strip` (blank,
// and left blank) with only the shapes that reach them, and kept as runs: most of a page has no
// line.
SmoothPicture::Coverage coverageOfRows(const DeviceShapes &page,
    const std::vector<QPainterPath> &shapes, QImage &strip, int top, int bottom)
{
    SmoothPicture::Coverage coverage;
    {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(page.toDevice * QTransform::fromTranslate(0, -top));
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (page.reach[i].bottom() >= top && page.reach[i].top() < bottom)
                painter.fillPath(shapes[i], Qt::black);
    }
    const int width = page.width;
    for (int y = 0; y < bottom - top; ++y) {
        coverage.rowRuns.push_back(int(coverage.runs.size()));
        auto *line = reinterpret_cast<QRgb *>(strip.scanLine(y));
        for (int x = 0; x < width;) {
            // Blank pixels, most of a row, passed eight at a time.
            while (x + 8 <= width
                && !(line[x] | line[x + 1] | line[x + 2] | line[x + 3] | line[x + 4] | line[x + 5]
                    | line[x + 6] | line[x + 7]))
                x += 8;
            while (x < width && !line[x])
                ++x;
            if (x == width)
                break;
            const int start = x;
            while (x < width && line[x])
                ++x;
            coverage.runs.push_back({ start, x, int(coverage.values.size()) });
            const std::size_t at = coverage.values.size();
            coverage.values.resize(at + std::size_t(x - start));
            std::transform(line + start, line + x, coverage.values.begin() + qsizetype(at),
                [](QRgb pixel) { return uchar(qAlpha(pixel)); });
            // Only what was drawn needs clearing for the next strip.
            std::fill(line + start, line + x, 0u);
        }
    }
    return coverage;
}

// The outlines' coverage of a picture of `picture` pixels drawn `device` pixels large, its strips
// drawn by `workers` threads side by side, each taking the next strip left.
SmoothPicture::Coverage coverageOf(
    const pageoutlines::Outlines &outlines, QSize picture, QSize device, int workers)
{
    DeviceShapes page;
    const std::vector<QPainterPath> shapes = outlines.shapes();
    page.toDevice = QTransform::fromScale(
        qreal(device.width()) / picture.width(), qreal(device.height()) / picture.height());
    page.width = device.width();
    page.reach.reserve(shapes.size());
    for (const QPainterPath &shape : shapes)
        page.reach.push_back(
            page.toDevice.mapRect(shape.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1));

    const int strips = (device.height() + kStripRows - 1) / kStripRows;
    std::vector<SmoothPicture::Coverage> drawn;
    drawn.resize(std::size_t(strips));
    std::atomic<int> next = 0;
    // A path keeps caches that drawing it fills in: each thread draws paths of its own.
    const auto work = [&](const std::vector<QPainterPath> &own) {
        // Drawn in 32 bits, which the rasteriser fills twice as fast as 8-bit alpha; only the
        // alpha is kept.
        QImage strip(device.width(), kStripRows, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        for (int i = next++; i < strips; i = next++)
            drawn[std::size_t(i)] = coverageOfRows(
                page, own, strip, i * kStripRows, std::min(device.height(), (i + 1) * kStripRows));
    };
    std::vector<std::future<void>> others;
    for (int i = 1; i < std::min(workers, strips); ++i)
        others.push_back(std::async(std::launch::async, [&] { work(outlines.shapes()); }));
    work(shapes);
    for (auto &other : others)
        other.wait();

    SmoothPicture::Coverage coverage;
    coverage.rowRuns.reserve(std::size_t(device.height()) + 1);
    for (const SmoothPicture::Coverage &strip : drawn) {
        const int runs = int(coverage.runs.size());
        const int values = int(coverage.values.size());
        for (const int first : strip.rowRuns)
            coverage.rowRuns.push_back(first + runs);
        for (SmoothPicture::Run run : strip.runs) {
            run.values += values;
            coverage.runs.push_back(run);
        }
        coverage.values.insert(coverage.values.end(), strip.values.begin(), strip.values.end());
    }
    coverage.rowRuns.push_back(int(coverage.runs.size()));
    return coverage;
}

} // namespace

SmoothPicture::SmoothPicture(QObject *parent)
    : QObject(parent)
{
}

SmoothPicture::~SmoothPicture()
{
    // The job posts its result to this object: it must have ended first.
    if (m_job.valid())
        m_job.wait();
}

bool SmoothPicture::smoothAt(QSize device)
{
    return device.width() > pages::kWidth && device.height() > pages::kHeight;
}

void SmoothPicture::setPage(const QImage &picture)
{
    ++m_generation;
    m_page = &picture;
    m_mask.reset();
    m_outlines.reset();
    m_under.reset();
    m_device = QSize();
    m_coverage = {};
    m_shownFrom = 0;
    m_wanted = QSize();
}

bool SmoothPicture::readMask()
{
    if (!m_mask && m_page && !m_page->isNull())
        m_mask = std::make_shared<const Mask>(Mask::of(*m_page));
    return m_mask != nullptr;
}

void SmoothPicture::prepare(QSize device)
{
    m_wanted = device;
    if (m_busy || !readMask())
        return;
    m_busy = true;
    auto job = [self = this, generation = m_generation, mask = m_mask, outlines = m_outlines,
                   under = m_under, device] {
        auto prepared = std::make_shared<Prepared>();
        prepared->generation = generation;
        prepared->device = device;
        // Where the colours under the lines come from does not hang on the lines' shapes: it is
        // found on another core while the lines are traced and drawn.
        std::future<std::shared_ptr<const UnderLines>> foundUnder;
        if (!under)
            foundUnder = std::async(std::launch::async,
                [mask] { return std::make_shared<const UnderLines>(UnderLines::find(*mask)); });
        prepared->outlines = outlines ? outlines : pageoutlines::outlinesOf(*mask);
        prepared->coverage = coverageOf(*prepared->outlines, QSize(mask->width(), mask->height()),
            device, std::clamp(QThread::idealThreadCount(), 1, 4));
        prepared->under = under ? under : foundUnder.get();
        QMetaObject::invokeMethod(
            self, [self, prepared] { self->accept(prepared); }, Qt::QueuedConnection);
    };
    m_job = std::async(std::launch::async, std::move(job));
}

void SmoothPicture::accept(const std::shared_ptr<Prepared> &prepared)
{
    m_busy = false;
    m_job.get();
    if (prepared->generation == m_generation) {
        m_outlines = prepared->outlines;
        m_under = prepared->under;
        if (prepared->device == m_wanted) {
            m_device = prepared->device;
            m_coverage = std::move(prepared->coverage);
            m_column = pixelsShown(m_device.width(), m_mask->width());
            m_row = pixelsShown(m_device.height(), m_mask->height());
            m_firstColumn = firstShowing(m_column, m_mask->width());
            m_firstRow = firstShowing(m_row, m_mask->height());
            m_shownFrom = 0;
            m_wanted = QSize();
            Q_EMIT ready();
            return;
        }
    }
    // The page or the size changed while the job ran.
    if (m_wanted.isValid())
        prepare(m_wanted);
}

bool SmoothPicture::draw(QPainter &g, const QImage &picture, QSize device)
{
    if (!smoothAt(device) || !readMask()
        || picture.size() != QSize(m_mask->width(), m_mask->height()))
        return false;
    if (device != m_device) {
        if (device != m_wanted) {
            m_wanted = device;
            QTimer::singleShot(0, this, [this, device] {
                if (m_wanted == device)
                    prepare(device);
            });
        }
        return false;
    }
    // Also a picture changed without a word, as tests change it.
    if (m_shownFrom != picture.cacheKey())
        rebuild(picture);
    g.save();
    g.resetTransform();
    m_shown.setDevicePixelRatio(g.device() ? g.device()->devicePixelRatioF() : 1.0);
    g.drawImage(QPointF(0, 0), m_shown);
    g.restore();
    return true;
}

QRect SmoothPicture::changed(const QImage &picture, const QRect &rect)
{
    if (m_shownFrom == 0 || rect.isEmpty())
        return {};
    const QRect reach = m_under->reachOf(rect);
    m_under->carry(picture, m_layer, reach);
    const QRect device(
        QPoint(m_firstColumn[std::size_t(reach.left())], m_firstRow[std::size_t(reach.top())]),
        QPoint(m_firstColumn[std::size_t(reach.right()) + 1] - 1,
            m_firstRow[std::size_t(reach.bottom()) + 1] - 1));
    redraw(device);
    m_shownFrom = picture.cacheKey();
    return device;
}

void SmoothPicture::rebuild(const QImage &picture)
{
    if (m_layer.size() != picture.size())
        m_layer = QImage(picture.size(), QImage::Format_RGB32);
    m_under->carry(picture, m_layer, m_layer.rect());
    if (m_shown.size() != m_device)
        m_shown = QImage(m_device, QImage::Format_RGB32);
    redraw(m_shown.rect());
    m_shownFrom = picture.cacheKey();
}

void SmoothPicture::redraw(const QRect &device)
{
    const QRect r = device & m_shown.rect();
    if (r.isEmpty())
        return;
    const int left = r.left(), right = r.right() + 1;
    std::vector<QRgb> colours(std::size_t(right - left));
    int colouredRow = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Neighbouring device rows mostly show the same picture row: its colours are looked up
        // once.
        if (const int row = m_row[std::size_t(y)]; row != colouredRow) {
            const auto *from = reinterpret_cast<const QRgb *>(m_layer.constScanLine(row));
            for (int x = left; x < right; ++x)
                colours[std::size_t(x - left)] = from[m_column[std::size_t(x)]];
            colouredRow = row;
        }
        auto *line = reinterpret_cast<QRgb *>(m_shown.scanLine(y));
        std::memcpy(line + left, colours.data(), colours.size() * sizeof(QRgb));
        for (int i = m_coverage.rowRuns[std::size_t(y)]; i < m_coverage.rowRuns[std::size_t(y) + 1];
             ++i) {
            const Run run = m_coverage.runs[std::size_t(i)];
            const uchar *coverage = m_coverage.values.data() + run.values - run.from;
            for (int x = std::max(run.from, left); x < std::min(run.to, right); ++x) {
                const uint c = coverage[x];
                line[x] = c == 255 ? 0xff000000u : darkened(line[x], c);
            }
        }
    }
}
