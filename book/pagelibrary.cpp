#include "book/pagelibrary.h"

#include "book/floodfill.h"
#include "platform/system/files.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pages {

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;

// Eight 32-bit pixels for every byte of a bilevel row: expanding a page is a table walk.
struct ExpandTable
{
    std::array<std::array<QRgb, 8>, 256> pixels;
    ExpandTable()
    {
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                pixels[byte][bit] = (byte & (0x80 >> bit)) ? kWhite : kBlack;
    }
};
const ExpandTable &expandTable()
{
    static const ExpandTable table;
    return table;
}

bool isPureBlackOrWhite(QRgb c)
{
    c &= 0xffffffu;
    return c == 0 || c == 0xffffffu;
}

// Refuse sizes no page comes near before decoding a single pixel.
constexpr int kLargestSide = 16384;
constexpr int kAllocationLimitMb = 128;

// The fields of a BMP file's headers that say how many bytes its pixels take.
struct BmpHeader
{
    qint64 offset = 0, width = 0, height = 0; // height < 0: rows stored top-down
    int bitsPerPixel = 0;
    qint64 compression = 0;
    qint64 headerSize = 0, coloursUsed = 0;
    qint64 rowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
    // A header may claim more than any file could hold, even more than the type can count.
    qint64 pixelBytes() const
    {
        qint64 bytes = 0;
        return __builtin_mul_overflow(rowBytes(), std::abs(height), &bytes)
            ? std::numeric_limits<qint64>::max()
            : bytes;
    }
};

std::optional<BmpHeader> bmpHeader(const QByteArray &head)
{
    if (head.size() < 50 || !head.startsWith("BM"))
        return std::nullopt;
    auto le = [&head](int at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | uchar(head[at + i]);
        return bytes == 4 ? qint64(qint32(v)) : qint64(v);
    };
    BmpHeader h;
    h.offset = le(10, 4);
    h.headerSize = le(14, 4);
    h.width = le(18, 4);
    h.height = le(22, 4);
    h.bitsPerPixel = int(le(28, 2));
    h.compression = le(30, 4);
    h.coloursUsed = le(46, 4);
    return h;
}

// Qt's BMP reader stops quietly at the end of a short file and leaves the rows it did not get
// as whatever memory held before, which could even pass the page checks. A BMP file whose
// pixels cannot all be in it counts as unreadable.
bool isTruncatedBmp(const QByteArray &head, const std::optional<BmpHeader> &h, qint64 fileSize)
{
    if (!head.startsWith("BM"))
        return false;
    if (!h)
        return true;
    if (h->compression != 0 && h->compression != 3) // run-length data has no fixed size
        return false;
    return fileSize - h->offset < h->pixelBytes();
}

// The book's own page files are uncompressed one-bit BMPs of black and white. They are read
// directly: faster than Qt's image plugins, which the first page of a start-up would wait for.
// The file is known to hold all the pixels its header promises.
std::optional<PageImage> readBilevelBmp(QIODevice &file, const std::optional<BmpHeader> &h)
{
    if (!h || h->headerSize < 40 || h->bitsPerPixel != 1 || h->compression != 0 || h->width <= 0
        || h->height == 0 || h->width > kLargestSide || std::abs(h->height) > kLargestSide
        || (h->coloursUsed != 0 && h->coloursUsed != 2) || h->offset < 14 + h->headerSize + 8)
        return std::nullopt;
    const qint64 paletteAt = 14 + h->headerSize;
    if (!file.seek(paletteAt))
        return std::nullopt;
    const QByteArray palette = file.read(8);
    if (palette.size() != 8)
        return std::nullopt;
    auto rgb = [&palette](int i) {
        return QRgb(uchar(palette[i * 4 + 2]) << 16 | uchar(palette[i * 4 + 1]) << 8
            | uchar(palette[i * 4]));
    };
    if (!isPureBlackOrWhite(rgb(0)) || !isPureBlackOrWhite(rgb(1)))
        return std::nullopt;
    if (!file.seek(h->offset))
        return std::nullopt;
    const QByteArray pixels = file.read(h->pixelBytes());
    if (pixels.size() != h->pixelBytes())
        return std::nullopt;

    QImage image(int(h->width), int(std::abs(h->height)), QImage::Format_Mono);
    if (image.isNull())
        return std::nullopt;
    image.setColorTable({ 0xff000000u | rgb(0), 0xff000000u | rgb(1) });
    const int rows = image.height();
    const auto bytesPerRow = std::min<qint64>(h->rowBytes(), image.bytesPerLine());
    for (int y = 0; y < rows; ++y) {
        const int stored = h->height > 0 ? rows - 1 - y : y; // BMP rows run bottom-up
        std::memcpy(image.scanLine(y), pixels.constData() + stored * h->rowBytes(),
            std::size_t(bytesPerRow));
    }
    return PageImage::fromImage(image);
}

} // namespace

PageImage PageImage::fromImage(const QImage &source)
{
    PageImage page;
    if (source.isNull())
        return page;
    // What lies beyond the page's size is never shown; keep only the part that is.
    QImage image = source;
    if (image.width() > kWidth || image.height() > kHeight)
        image
            = image.copy(0, 0, std::min(image.width(), kWidth), std::min(image.height(), kHeight));
    page.m_width = image.width();
    page.m_height = image.height();
    page.m_rowBytes = (page.m_width + 7) / 8;

    if (image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Mono);
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2
        && isPureBlackOrWhite(image.color(0)) && isPureBlackOrWhite(image.color(1))) {
        // Bits are colour indexes; turn them into "1 = white" whatever the table's order.
        const uint8_t zeroWhite = (image.color(0) & 0xffffffu) ? 0xff : 0x00;
        const uint8_t oneWhite = (image.color(1) & 0xffffffu) ? 0xff : 0x00;
        page.m_bits.resize(std::size_t(page.m_rowBytes) * page.m_height);
        for (int y = 0; y < page.m_height; ++y) {
            const uchar *in = image.constScanLine(y);
            uint8_t *out = page.m_bits.data() + std::size_t(y) * page.m_rowBytes;
            for (int i = 0; i < page.m_rowBytes; ++i)
                out[i] = uint8_t((in[i] & oneWhite) | (~in[i] & zeroWhite));
        }
        return page;
    }

    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    bool bilevel = true;
    for (int y = 0; y < rgb.height() && bilevel; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        bilevel = std::all_of(line, line + rgb.width(), isPureBlackOrWhite);
    }
    if (!bilevel) {
        page.m_other = std::move(rgb);
        return page;
    }
    page.m_bits.assign(std::size_t(page.m_rowBytes) * page.m_height, 0);
    for (int y = 0; y < page.m_height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uint8_t *out = page.m_bits.data() + std::size_t(y) * page.m_rowBytes;
        for (int x = 0; x < page.m_width; ++x)
            if (line[x] & 0xffffffu)
                out[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return page;
}

void PageImage::drawInto(QImage &picture) const
{
    const int w = std::min(m_width, picture.width());
    const int h = std::min(m_height, picture.height());
    if (w <= 0 || h <= 0)
        return;
    if (!isBilevel()) {
        for (int y = 0; y < h; ++y)
            std::memcpy(
                picture.scanLine(y), m_other.constScanLine(y), std::size_t(w) * sizeof(QRgb));
        return;
    }
    const auto &table = expandTable().pixels;
    const int wholeBytes = w / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t *in = m_bits.data() + std::size_t(y) * m_rowBytes;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int i = 0; i < wholeBytes; ++i)
            std::memcpy(out + 8 * i, table[in[i]].data(), 8 * sizeof(QRgb));
        for (int x = wholeBytes * 8; x < w; ++x)
            out[x] = table[in[x / 8]][x % 8];
    }
}

std::size_t PageImage::bytes() const
{
    return sizeof(*this) + m_bits.capacity() + std::size_t(m_other.sizeInBytes());
}

namespace {

std::optional<PageImage> readPageFrom(QIODevice &file)
{
    const QByteArray head = file.peek(54);
    const std::optional<BmpHeader> header = bmpHeader(head);
    if (isTruncatedBmp(head, header, file.size()))
        return std::nullopt;
    if (std::optional<PageImage> page = readBilevelBmp(file, header))
        return page;
    if (!file.seek(0))
        return std::nullopt;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide))
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return PageImage::fromImage(image);
}

} // namespace

std::optional<PageImage> readPageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readPageFrom(file);
}

std::optional<PageImage> readPage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readPageFrom(buffer);
}

QString pageName(int page) { return QStringLiteral("Picture") + QString::number(page); }

const PageImage *PageLibrary::picture(int n)
{
    if (n < 1 || n > kPageCount)
        return nullptr;
    std::optional<PageImage> &slot = m_slots[std::size_t(n - 1)];
    if (slot)
        return &*slot;
    const platform::FolderItem folder = platform::resourcesFolder();
    if (!folder.isValid())
        return nullptr;
    slot = readPageFile(folder.child(pageName(n) + QStringLiteral(".bmp")).path());
    return slot ? &*slot : nullptr;
}

std::size_t PageLibrary::bytesHeld() const
{
    std::size_t total = 0;
    for (const auto &slot : m_slots)
        if (slot)
            total += slot->bytes();
    return total;
}

int PageLibrary::pagesHeld() const
{
    return int(
        std::count_if(m_slots.begin(), m_slots.end(), [](const auto &s) { return s.has_value(); }));
}

PageLibrary &library()
{
    static PageLibrary theLibrary;
    return theLibrary;
}

bool drawWorkingPicture(QImage &picture, const PageImage *image)
{
    // A page turn draws over the picture already there: nothing to allocate, no fresh memory.
    if (picture.size() != QSize(kWidth, kHeight) || picture.format() != QImage::Format_RGB32
        || !picture.isDetached()) {
        picture = QImage(); // the old one goes first, and its memory with it
        picture = floodfill::newPicture(kWidth, kHeight);
    }
    if (picture.isNull())
        return false;
    const int w = image ? std::min(image->width(), kWidth) : 0;
    const int h = image ? std::min(image->height(), kHeight) : 0;
    // Only what the page image leaves uncovered needs the white ground.
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const int from = y < h ? w : 0;
        std::fill(line + from, line + kWidth, kWhite);
    }
    if (image)
        image->drawInto(picture);
    return true;
}

QImage newWorkingPicture(const PageImage *image)
{
    QImage picture;
    drawWorkingPicture(picture, image);
    return picture;
}

} // namespace pages
