// The book as it ships: every page a child can colour without spills or fiddly specks, and a
// check table that fits the pages.
#include "book/pagechecks.h"
#include "resources/tools/pagebits.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <numeric>

namespace {
// Checks the picture pages as the bundle ships them. Each of the hundred bitmaps must load at 800
// by 600 in one bit per pixel, pass pagebits::readBmp and pagebits::problems, and agree with its
// row in the shipped check table. Small synthetic pages, each with one planted fault, check that
// problems names that fault. One drawing is rendered again and compared byte for byte with its
// shipped bitmap. Every path is built from resources(), so VUX_BUNDLE must point at the built
// bundle.
QString resources()
{
    return qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/");
}
} // namespace

class TestPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void page_data()
    {
        QTest::addColumn<int>("number");
        for (int n = 1; n <= 100; ++n)
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(n))) << n;
    }
    void page()
    {
        QFETCH(int, number);
        // The name is not zero padded: page 7 is read from Picture7.bmp.
        const QString path = resources() + QStringLiteral("Picture%1.bmp").arg(number);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(800, 600));
        QCOMPARE(image.depth(), 1);

        pagebits::Page page;
        QVERIFY2(pagebits::readBmp(path, page), "only pure black and pure white");

        const QStringList problems = pagebits::problems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));

        // find can return null. QVERIFY ends the row before the pointer is used.
        const pagechecks::PageCheck *check = pagechecks::find(pagechecks::shippedTable(), number);
        QVERIFY(check);
        // A table row must hold at least one black and one white point, so it cannot pass by
        // sampling only one colour.
        QVERIFY(std::any_of(
            check->points.begin(), check->points.end(), [](auto p) { return p.expected == 'b'; }));
        QVERIFY(std::any_of(
            check->points.begin(), check->points.end(), [](auto p) { return p.expected == 'w'; }));
        // Any expected value other than 'b' is tested as open white.
        for (const pagechecks::SamplePoint &p : check->points) {
            const bool fits = p.expected == 'b' ? pagebits::isSolidBlack(page, p.x, p.y, 1)
                                                : pagebits::isOpenWhite(page, p.x, p.y, 1);
            QVERIFY2(fits,
                qPrintable(
                    QStringLiteral("'%1' point (%2, %3)").arg(p.expected).arg(p.x).arg(p.y)));
        }
    }

    // Small pages drawn here, each with one fault the checks must name.
    void faultsAreNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("fine") << "none"
                              << "";
        QTest::newRow("a gap in an outline") << "gap"
                                             << "an outline has a gap";
        QTest::newRow("a speck") << "speck"
                                 << "area of 9 px";
        QTest::newRow("too few areas") << "few"
                                       << "areas, not 6 to 400";
    }
    void faultsAreNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        pagebits::Page page;
        // Draws a square outline whose walls are 4 px thick. For size 180 at left 20, the left
        // wall covers columns 20 to 23 and the right wall columns 196 to 199.
        auto box = [&page](int left, int top, int size) {
            for (int i = 0; i < size; ++i)
                for (int t = 0; t < 4; ++t) {
                    // The pixels are stored row by row, 800 per row, so the index is row * 800 +
                    // column.
                    page.black[(top + t) * 800 + left + i] = 1;
                    page.black[(top + size - 1 - t) * 800 + left + i] = 1;
                    page.black[(top + i) * 800 + left + t] = 1;
                    page.black[(top + i) * 800 + left + size - 1 - t] = 1;
                }
        };
        const int boxes = fault == QLatin1String("few") ? 2 : 6;
        for (int i = 0; i < boxes; ++i) {
            // Places the boxes on a grid of three columns and two rows. Box 4 sits at (280, 320)
            // and ends at (459, 499), well inside 800 by 600.
            const int left = 20 + (i % 3) * 260, top = 40 + (i / 3) * 280;
            box(left, top, 180);
            // The hole is 6 rows high and spans the full 4 px wall, so the inside of each box
            // meets the outside.
            if (fault == QLatin1String("gap")) // a door in every box's left wall
                for (int y = top + 50; y < top + 56; ++y)
                    for (int x = left; x < left + 4; ++x)
                        page.black[y * 800 + x] = 0;
        }
        if (fault == QLatin1String("speck"))
            box(700, 560, 11); // 3 by 3 inside
        const QStringList problems = pagebits::problems(page);
        // An empty name means no problem may be reported at all. Otherwise the joined text only
        // has to contain the phrase.
        if (named.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        else
            QVERIFY2(problems.join(QStringLiteral("; ")).contains(named),
                qPrintable(problems.join(QStringLiteral("; "))));
    }

    void renderingIsRepeatable()
    {
        // Rendering a drawing again gives exactly the bytes the build shipped.
        const QString drawing = qEnvironmentVariable("VUX_SOURCE_DIR")
            + QStringLiteral("/resources/pages/page020.svg");
        pagebits::Page page;
        QVERIFY(pagebits::renderDrawing(drawing, page));
        const QString again = QDir::temp().filePath(QStringLiteral("vux-page20.bmp"));
        QVERIFY(pagebits::writeBmp(again, page));
        QFile copy(again), shipped(resources() + QStringLiteral("Picture20.bmp"));
        QVERIFY(copy.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
        const QByteArray bytes = shipped.readAll();
        // At one bit per pixel a row of 800 is 100 bytes, already a multiple of 4, so no padding
        // is needed. 600 rows follow 62 bytes of headers and two-colour palette.
        QCOMPARE(bytes.size(), 62 + 100 * 600);
        QCOMPARE(copy.readAll(), bytes);
        // The copy is removed only when every check above passes.
        copy.remove();
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
