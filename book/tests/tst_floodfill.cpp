/*
 * Checks the flood fill against hand-drawn text pictures whose result is known, against a plain
 * queue-based fill, and for points beside the picture. The plain fill is on every shipped page and
 * on random pictures, and compareFills runs both fills on copies. It reports the first
 * disagreement: in the count, then in the rectangle the fast fill says it changed, then in the
 * first differing pixel. The pictures made by newPicture are checked for their sizes, for being
 * writable, and for copies that separate when written.
 */
#include "book/floodfill.h"

#include <QTest>

#include <queue>
#include <random>

// Pictures are drawn as text: '#' black outline, '.' white, 'g' near-black grey (1, 1, 1),
// 'r' red. After the fill, every pixel must read as the expected picture.
namespace {
// Any character not listed, including '.', draws white.
QRgb colourOf(char c)
{
    switch (c) {
    case '#':
        return 0x000000;
    case 'g':
        return 0x010101;
    case 'r':
        return 0xff0000;
    default:
        return 0xffffff;
    }
}

// The width is taken from the first row, so every row must be as long as it. Each pixel is written
// opaque.
QImage picture(const QStringList &rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000u | colourOf(rows[y][x].toLatin1()));
    return image;
}

// The plain fill the fast one must agree with: one pixel at a time, from a queue. `box` receives
// the smallest rectangle around the pixels filled.
qsizetype referenceFill(QImage &image, int x, int y, QRgb colour, QRect *box = nullptr)
{
    const int width = image.width(), height = image.height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    auto at = [&image](int px, int py) -> QRgb & {
        return reinterpret_cast<QRgb *>(image.scanLine(py))[px];
    };
    // Both colours are made opaque before comparing, so the alpha byte never decides what joins.
    // When the start is already the fill colour, nothing is filled and 0 is returned.
    const QRgb target = at(x, y) | 0xff000000u;
    const QRgb fill = colour | 0xff000000u;
    if (target == fill)
        return 0;
    qsizetype filled = 0;
    std::queue<QPoint> queue;
    // A pixel is coloured as it is queued, so no pixel enters the queue twice and filled counts
    // each one once. Only the four side neighbours are visited, so areas touching at a corner stay
    // apart.
    auto visit = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width || py >= height || (at(px, py) | 0xff000000u) != target)
            return;
        at(px, py) = fill;
        ++filled;
        // A default QRect is null, and uniting with a null rectangle gives the other one. The box
        // therefore starts at the first pixel filled.
        if (box)
            *box |= QRect(px, py, 1, 1);
        queue.push({ px, py });
    };
    visit(x, y);
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop();
        visit(p.x() - 1, p.y());
        visit(p.x() + 1, p.y());
        visit(p.x(), p.y() - 1);
        visit(p.x(), p.y() + 1);
    }
    return filled;
}

// Fills a copy of `image` from `start` both ways; an empty string when they agree, on the
// pixels and on the rectangle the fast one reports changed.
QString compareFills(const QImage &image, QPoint start, QRgb colour)
{
    QImage fast = image.copy();
    QImage plain = image.copy();
    // The rectangle starts as one no fill in these tests reports. A fast fill that never wrote it
    // shows up as a mismatch rather than passing by chance.
    QRect changed(-1, -1, 5, 5);
    const qsizetype fastCount = floodfill::floodFill(fast, start.x(), start.y(), colour, &changed);
    QRect box;
    const qsizetype plainCount = referenceFill(plain, start.x(), start.y(), colour, &box);
    if (fastCount != plainCount)
        return QStringLiteral("%1 pixels filled, %2 expected").arg(fastCount).arg(plainCount);
    if (fast == plain) {
        if (changed != box)
            return QStringLiteral("changed (%1, %2, %3x%4), but the fill lies in (%5, %6, %7x%8)")
                .arg(changed.x())
                .arg(changed.y())
                .arg(changed.width())
                .arg(changed.height())
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height());
        return {};
    }
    // The pixels are walked in reading order, so the message names the first pixel that differs.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (fast.pixel(x, y) != plain.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y);
    return QStringLiteral("the pictures differ");
}
} // namespace

class TestFloodFill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fill_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("filled");

        // Only the two pixels inside the outline change; the black ring keeps the fill from
        // leaking out.
        QTest::newRow("closed box stays closed")
            << QStringList { "......", ".####.", ".#..#.", ".####.", "......" } << QPoint(2, 2)
            << QStringList { "......", ".####.", ".#rr#.", ".####.", "......" } << 2;
        // The picture has 30 pixels, and the box takes a 4 by 3 block of 12 of them, so 18 are
        // filled around it.
        QTest::newRow("outside flows around the box")
            << QStringList { "......", ".####.", ".#..#.", ".####.", "......" } << QPoint(0, 0)
            << QStringList { "rrrrrr", "r####r", "r#..#r", "r####r", "rrrrrr" } << 18;
        // The 3 + 2 + 1 pixels above the diagonal are filled. A line one pixel thick holds because
        // corners do not connect.
        QTest::newRow("a one-pixel diagonal outline holds")
            << QStringList { "...#", "..#.", ".#..", "#..." } << QPoint(0, 0)
            << QStringList { "rrr#", "rr#.", "r#..", "#..." } << 6;
        // All 20 pixels minus the 6 outline pixels are filled: 14. The fill runs down the left
        // column, along the bottom, and back up into each pocket.
        QTest::newRow("concave area reached through several spans")
            << QStringList { ".#...", ".#.#.", ".#.#.", "...#." } << QPoint(0, 0)
            << QStringList { "r#rrr", "r#r#r", "r#r#r", "rrr#r" } << 14;
        // The five grey pixels fill as one area of their own colour. The white pixel they surround
        // is left alone.
        QTest::newRow("near-black fills as its own colour")
            << QStringList { "gg#..", "g.#..", "gg#.." } << QPoint(0, 0)
            << QStringList { "rr#..", "r.#..", "rr#.." } << 5;
        // Starting on black fills only the black column that the start touches, 2 pixels; the
        // other column is cut off by the white one.
        QTest::newRow("outline pixel fills only outline it touches")
            << QStringList { "#.#", "#.#" } << QPoint(0, 0) << QStringList { "r.#", "r.#" } << 2;
        QTest::newRow("same colour changes nothing")
            << QStringList { "rr", "rr" } << QPoint(1, 1) << QStringList { "rr", "rr" } << 0;
    }
    void fill()
    {
        QFETCH(QStringList, before);
        QFETCH(QPoint, start);
        QFETCH(QStringList, after);
        QFETCH(int, filled);
        QImage image = picture(before);
        QCOMPARE(floodfill::floodFill(image, start.x(), start.y(), 0xff0000), filled);
        QCOMPARE(image, picture(after));
    }

    // Points on or past the edge, as releases beside the canvas give them: no read or write
    // outside the picture (the sanitizers watch), nothing filled, and they read as outline.
    void outsideThePicture_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("column just past") << QPoint(800, 0);
        QTest::newRow("row just past") << QPoint(0, 600);
        QTest::newRow("left") << QPoint(-1, 10);
        QTest::newRow("above") << QPoint(10, -1);
        QTest::newRow("far away") << QPoint(100000, -100000);
    }
    void outsideThePicture()
    {
        QFETCH(QPoint, point);
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The copy shares the image's data until one of them is written. The comparison afterwards
        // would show any write.
        const QImage before = image;
        QCOMPARE(floodfill::floodFill(image, point.x(), point.y(), 0xff0000), 0);
        QCOMPARE(image, before);
        // Outside the picture the colour reads as 0, the same as the black outline.
        QCOMPARE(floodfill::pixelColor(image, point.x(), point.y()), QRgb(0));
    }

    // From the bottom-right pixel the fill must reach all 800 × 600 = 480000 pixels of a blank
    // page.
    void fillsTheWholeOpenPage()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QCOMPARE(floodfill::floodFill(image, 799, 599, 0x0a0a0a), qsizetype(800 * 600));
        QCOMPARE(floodfill::pixelColor(image, 0, 0), QRgb(0x0a0a0a));
    }

    // Every shipped page, filled from points chosen by several seeds: open ground of all shapes,
    // and outlines, which are thin, diagonal and run in every direction.
    void agreesWithAPlainFillOnEveryPage()
    {
        const QString resources = qEnvironmentVariable("VUX_BUNDLE") + "/Contents/Resources/";
        for (int page = 1; page <= 100; ++page) {
            const QImage image = QImage(resources + QStringLiteral("Picture%1.bmp").arg(page))
                                     .convertToFormat(QImage::Format_RGB32);
            QVERIFY2(image.size() == QSize(800, 600), qPrintable(QString::number(page)));
            for (unsigned seed = 1; seed <= 3; ++seed) {
                // The seed mixes the round and the page, so each page has its own points: round 2
                // on page 7 uses 2007.
                std::mt19937 random(seed * 1000 + unsigned(page));
                QPoint open(-1, -1), outline(-1, -1);
                // Random points are drawn until one on open ground and one on outline (colour 0)
                // have turned up, so every page is tried from both kinds.
                while (open.x() < 0 || outline.x() < 0) {
                    const QPoint p(int(random() % 800), int(random() % 600));
                    (floodfill::pixelColor(image, p.x(), p.y()) == 0 ? outline : open) = p;
                }
                for (const QPoint start : { open, outline }) {
                    const QString difference = compareFills(image, start, 0xff0000);
                    QVERIFY2(difference.isEmpty(),
                        qPrintable(QStringLiteral("page %1 from (%2, %3): %4")
                                       .arg(page)
                                       .arg(start.x())
                                       .arg(start.y())
                                       .arg(difference)));
                }
            }
        }
    }

    // Random pictures of a few colours, of widths on both sides of a multiple of four, so that
    // runs start and end at every offset of the four-pixel steps and areas wind back on
    // themselves.
    void agreesWithAPlainFillOnRandomPictures()
    {
        const QRgb colours[] = { 0x000000, 0xffffff, 0x00ff00, 0x0000ff };
        for (unsigned seed = 1; seed <= 300; ++seed) {
            std::mt19937 random(seed);
            // Widths run from 1 to 70 and heights from 1 to 40. Between two and four colours are
            // used, and black takes 3 to 57 percent of the pixels.
            const int width = 1 + int(random() % 70), height = 1 + int(random() % 40);
            const int kinds = 2 + int(random() % 3);
            const int blackPercent = 3 + int(random() % 55);
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool black = int(random() % 100) < blackPercent;
                    // Pixels that are not black pick from the first kinds - 1 of white, green and
                    // blue. With kinds = 2 the picture is only black and white.
                    image.setPixel(x, y,
                        0xff000000u | colours[black ? 0 : 1 + random() % unsigned(kinds - 1)]);
                }
            // None of the colours is red, so each of the four starts fills at least one pixel.
            for (int i = 0; i < 4; ++i) {
                const QPoint start(
                    int(random() % unsigned(width)), int(random() % unsigned(height)));
                const QString difference = compareFills(image, start, 0xff0000);
                QVERIFY2(difference.isEmpty(),
                    qPrintable(QStringLiteral("seed %1, %2x%3 from (%4, %5): %6")
                                   .arg(seed)
                                   .arg(width)
                                   .arg(height)
                                   .arg(start.x())
                                   .arg(start.y())
                                   .arg(difference)));
            }
        }
    }

    void newPictures_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("made");
        QTest::newRow("small, in ordinary memory") << QSize(30, 20) << true;
        QTest::newRow("a page, in a huge page") << QSize(800, 600) << true;
        QTest::newRow("more than one huge page") << QSize(1000, 1000) << true;
        // Zero or negative sizes, and a width of 16385, give a null picture.
        QTest::newRow("empty") << QSize(0, 600) << false;
        QTest::newRow("negative") << QSize(800, -1) << false;
        QTest::newRow("too wide") << QSize(16385, 1) << false;
    }
    void newPictures()
    {
        QFETCH(QSize, size);
        QFETCH(bool, made);
        QImage picture = floodfill::newPicture(size.width(), size.height());
        QCOMPARE(!picture.isNull(), made);
        if (!made)
            return;
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The copy shares the picture's data. After the fill it must still read white, so writing
        // one does not change the other.
        QImage copy = picture;
        // Every pixel is ours to write, and a copy keeps its own once either changes.
        QCOMPARE(
            floodfill::floodFill(picture, 0, 0, 0x102030), qsizetype(size.width()) * size.height());
        QCOMPARE(
            floodfill::pixelColor(picture, size.width() - 1, size.height() - 1), QRgb(0x102030));
        QCOMPARE(floodfill::pixelColor(copy, 0, 0), QRgb(0xffffff));
    }
};

// No GUI application is needed to run these checks.
QTEST_GUILESS_MAIN(TestFloodFill)
#include "tst_floodfill.moc"
