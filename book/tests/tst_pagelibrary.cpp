/*
 * Tests how page files are read into PageImage objects and turned into working pictures: good
 * files in several storages, damaged or huge files, pages larger or smaller than the picture,
 * caching by page number, and redrawing in place. Each test writes files through the fixtures,
 * makes a fresh PageLibrary, asks it for a page by number and compares the working picture with an
 * expected image. cleanup calls fixtures::removePages after each test function, and passesChecks
 * repeats the pixel checks a page turn makes.
 */
#include "book/pagelibrary.h"
#include "tests/support/pagefixtures.h"

#include <QBuffer>
#include <QTest>
#include <cstring>

#include <unistd.h>

using namespace pages;

namespace {
// Whether a working picture made from the page passes the fixture checks, as a page turn asks.
bool passesChecks(const PageImage *image)
{
    // A null page still gives a picture, the white blank from newWorkingPicture(nullptr), so
    // missing pages are checked the same way as loaded ones; damagedPageFiles expects every such
    // page to fail.
    const QImage p = newWorkingPicture(image);
    const pagechecks::Table table = fixtures::table({ 1 });
    for (const auto &point : table.front().points) {
        // Alpha is masked off, so only exact black (0) for a 'b' point or exact white otherwise
        // counts as passing.
        const QRgb c = p.pixel(point.x, point.y) & 0xffffffu;
        if (c != (point.expected == 'b' ? 0u : 0xffffffu))
            return false;
    }
    return true;
}

// Encodes in memory so tests can cut, patch or write the raw bytes of a BMP file.
QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}
} // namespace

class TestPageLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { fixtures::removePages(); }

    void goodPagesInEveryStorage_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("bilevel");
        const QImage page = fixtures::page();
        const QImage mono = page.convertToFormat(QImage::Format_Mono);
        // Inverted indices with the colour table swapped show the same pixels, so the page must be
        // read through its table rather than by index.
        QImage swapped = mono;
        swapped.invertPixels();
        swapped.setColorTable({ mono.color(1), mono.color(0) });
        QTest::newRow("1-bit") << mono << QByteArray("BMP") << true;
        QTest::newRow("1-bit, colour table the other way") << swapped << QByteArray("BMP") << true;
        QTest::newRow("24-bit") << page << QByteArray("BMP") << true;
        QTest::newRow("PNG content under the .bmp name") << page << QByteArray("PNG") << true;
        // Outlines of 0x010101 are neither black nor white, so the page is not bilevel and the
        // checks fail on its near-black points.
        QTest::newRow("near-black outlines kept as they are")
            << fixtures::page(0x010101) << QByteArray("BMP") << false;
    }
    void goodPagesInEveryStorage()
    {
        QFETCH(QImage, image);
        QFETCH(QByteArray, format);
        QFETCH(bool, bilevel);
        QVERIFY(fixtures::writePage(1, image, format.constData()));
        PageLibrary library;
        const PageImage *page = library.picture(1);
        QVERIFY(page);
        QCOMPARE(page->isBilevel(), bilevel);
        // The working picture shows exactly the file's pixels.
        QCOMPARE(newWorkingPicture(page), image.convertToFormat(QImage::Format_RGB32));
        if (bilevel)
            QCOMPARE(newWorkingPicture(page), fixtures::page());
        QCOMPARE(passesChecks(page), bilevel);
    }

    // A page file that is damaged in any way gives an empty page or a wrong one, never a crash
    // or a hang; the checks after a page turn then catch it.
    void damagedPageFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("shown"); // the working picture; null when the file is unreadable
        // A 1-bit BMP of the fixture page; the damaged rows below are cut from it.
        const QByteArray good = bmpBytes(fixtures::page().convertToFormat(QImage::Format_Mono));
        // A black quarter page: shown at the top left, white ground around it.
        QImage quarter(400, 300, QImage::Format_RGB32);
        quarter.fill(Qt::black);
        QImage quarterShown(800, 600, QImage::Format_RGB32);
        quarterShown.fill(Qt::white);
        QPainter(&quarterShown).drawImage(0, 0, quarter);
        QTest::newRow("empty file") << QByteArray() << QImage();
        QTest::newRow("not an image")
            << QByteArray("Once upon a time there was a cat.\n") << QImage();
        QTest::newRow("truncated") << good.left(good.size() / 2) << QImage();
        QTest::newRow("one byte short") << good.left(good.size() - 1) << QImage();
        // 62 bytes is a 1-bit BMP's 14-byte file header, 40-byte info header and 8-byte two-colour
        // table, with no pixel rows.
        QTest::newRow("header only") << good.left(62) << QImage();
        QTest::newRow("smaller page")
            << bmpBytes(quarter.convertToFormat(QImage::Format_Mono)) << quarterShown;
        QTest::newRow("garbage after BM")
            << QByteArray("BM").append(QByteArray(5000, '\xff')) << QImage();
        // Found by fuzzing: sizes whose product overflowed the count of the pixels' bytes.
        QTest::newRow("header claiming more bytes than can be counted") << QByteArray::fromBase64(
            "Qk1eAAAAAEAAXgAAAABAAAA+CAAAKAAAABAAAAAIAAAAAAABAAEAAAAAACAAAAAT"
            "CwAAEwsAAAIAAAAAAAD5////AP///yb//wAAwAMAAN/7AAAA3/sAAMADAAD//"
            "wAA") << QImage();
    }
    void damagedPageFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, shown);
        fixtures::writeBytes(5, bytes);
        PageLibrary library;
        const PageImage *page = library.picture(5);
        // A page is expected exactly when the row gives a non-null picture.
        QCOMPARE(page != nullptr, !shown.isNull());
        if (page)
            QCOMPARE(newWorkingPicture(page), shown);
        QVERIFY(!passesChecks(page));
    }

    void hugeFilesAreRefusedQuickly()
    {
        // A header claiming a 100000 by 100000 page, and a 2 GB file of nothing.
        QByteArray header = bmpBytes(QImage(8, 8, QImage::Format_Mono));
        const qint32 side = 100000;
        // Offsets 18 and 22 are the width and height fields, right after the 14-byte file header
        // and the 4-byte header size.
        memcpy(header.data() + 18, &side, 4);
        memcpy(header.data() + 22, &side, 4);
        fixtures::writeBytes(6, header);
        fixtures::writeBytes(7, QByteArray());
        // Grows the empty file to 2 << 30 bytes, 2 GiB, without writing any data into it.
        QVERIFY(::truncate(QFile::encodeName(fixtures::pagePath(7)).constData(), 2LL << 30) == 0);
        PageLibrary library;
        QVERIFY(!library.picture(6));
        QVERIFY(!library.picture(7));
        // Neither refused file leaves any bytes held by the library.
        QCOMPARE(library.bytesHeld(), std::size_t(0));
    }

    void largerPageIsCutToTheTopLeft()
    {
        QImage big(1000, 800, QImage::Format_RGB32);
        big.fill(Qt::black);
        QImage inner = fixtures::page();
        // The fixture page covers the top-left 800 by 600 of a black 1000 by 800 page, so a cut to
        // the top left gives exactly the fixture.
        QPainter(&big).drawImage(0, 0, inner);
        QVERIFY(fixtures::writePage(2, big));
        PageLibrary library;
        QCOMPARE(newWorkingPicture(library.picture(2)), inner);
    }

    void eachFileIsReadOnce()
    {
        PageLibrary library;
        QVERIFY(!library.picture(3)); // missing: the slot stays empty and the next request retries
        QVERIFY(fixtures::writePage(3, fixtures::page().convertToFormat(QImage::Format_Mono)));
        const PageImage *first = library.picture(3);
        QVERIFY(first);
        QVERIFY(QFile::remove(fixtures::pagePath(3)));
        // The file is gone, so getting the same pointer back shows the first read was kept and not
        // repeated.
        QCOMPARE(library.picture(3), first);
        QCOMPARE(library.pagesHeld(), 1);
        // 800 by 600 pixels at one bit each is 60000 bytes, while 32 bits each would be 1920000.
        QVERIFY(library.bytesHeld() < 62000); // one bit per pixel
    }

    void pageNumbersOutsideTheBook()
    {
        PageLibrary library;
        // Page 0, page 101 and negative numbers lie outside the book and give no page.
        QVERIFY(!library.picture(0));
        QVERIFY(!library.picture(101));
        QVERIFY(!library.picture(-7));
        // Names carry the number without zero padding.
        QCOMPARE(pageName(9), QStringLiteral("Picture9"));
        QCOMPARE(pageName(100), QStringLiteral("Picture100"));
        const QImage blank = newWorkingPicture(nullptr);
        QCOMPARE(blank.size(), QSize(800, 600));
        QCOMPARE(blank.pixel(0, 0) & 0xffffffu, 0xffffffu);
    }

    void aPageTurnDrawsOverTheOldPictureButNeverOverACopy()
    {
        QImage smaller(300, 200, QImage::Format_RGB32);
        smaller.fill(Qt::black);
        QVERIFY(fixtures::writePage(1, fixtures::page()));
        QVERIFY(fixtures::writePage(2, smaller));
        PageLibrary library;
        QImage p;
        // The empty image is accepted as a target and the call reports success.
        QVERIFY(drawWorkingPicture(p, library.picture(1)));
        p.setPixel(700, 500, 0x123456); // coloured in
        const uchar *pixels = p.constBits();
        QVERIFY(drawWorkingPicture(p, library.picture(2)));
        // Unchanged bits show the second page was drawn into the same buffer rather than a new
        // one.
        QCOMPARE(p.constBits(), pixels);
        // Everything the smaller page leaves uncovered is white again, colouring included.
        QCOMPARE(p, newWorkingPicture(library.picture(2)));
        QCOMPARE(p.pixel(700, 500) & 0xffffffu, 0xffffffu);

        // held shares p's pixels through QImage's implicit sharing, so drawing page 1 into p must
        // leave held showing page 2.
        const QImage held = p; // as while printing
        QVERIFY(drawWorkingPicture(p, library.picture(1)));
        QCOMPARE(held, newWorkingPicture(library.picture(2)));
        QCOMPARE(p, fixtures::page());
    }
};

QTEST_GUILESS_MAIN(TestPageLibrary)
#include "tst_pagelibrary.moc"
