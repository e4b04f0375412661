// The book as it ships: every page a child can colour without spills or fiddly specks, and a
// check table that fits the pages.
#include "pagebits.h"
#include "pagechecks.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <numeric>

namespace {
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
        const QString path = resources() + QStringLiteral("Picture%1.bmp").arg(number);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(800, 600));
        QCOMPARE(image.depth(), 1);

        pagebits::Page page;
        QVERIFY2(pagebits::readBmp(path, page), "only pure black and pure white");

        const pagebits::Areas areas = pagebits::whiteAreas(page);
        const int count = int(areas.sizes.size());
        QVERIFY2(count >= 6 && count <= 400, qPrintable(QStringLiteral("%1 areas").arg(count)));
        for (std::size_t i = 0; i < areas.sizes.size(); ++i)
            QVERIFY2(areas.sizes[i] >= pagebits::kSmallestArea,
                     qPrintable(QStringLiteral("area of %1 px at (%2, %3)")
                                    .arg(areas.sizes[i]).arg(areas.seeds[i].x).arg(areas.seeds[i].y)));
        const int white = std::accumulate(areas.sizes.begin(), areas.sizes.end(), 0);
        const int largest = *std::max_element(areas.sizes.begin(), areas.sizes.end());
        QVERIFY2(largest < white * 0.85, "almost all one area: something leaks");

        const pagechecks::PageCheck *check = pagechecks::find(pagechecks::shippedTable(), number);
        QVERIFY(check);
        QVERIFY(std::any_of(check->points.begin(), check->points.end(), [](auto p) { return p.expected == 'b'; }));
        QVERIFY(std::any_of(check->points.begin(), check->points.end(), [](auto p) { return p.expected == 'w'; }));
        for (const pagechecks::SamplePoint &p : check->points) {
            const bool fits = p.expected == 'b' ? pagebits::isSolidBlack(page, p.x, p.y, 1)
                                                : pagebits::isOpenWhite(page, p.x, p.y, 1);
            QVERIFY2(fits, qPrintable(QStringLiteral("'%1' point (%2, %3)").arg(p.expected).arg(p.x).arg(p.y)));
        }
    }

    void renderingIsRepeatable()
    {
        // Rendering a drawing again gives exactly the bytes the build shipped.
        const QString drawing = qEnvironmentVariable("VUX_SOURCE_DIR") + QStringLiteral("/resources/pages/page020.svg");
        pagebits::Page page;
        QVERIFY(pagebits::renderDrawing(drawing, page));
        const QString again = QDir::temp().filePath(QStringLiteral("vux-page20.bmp"));
        QVERIFY(pagebits::writeBmp(again, page));
        QFile copy(again), shipped(resources() + QStringLiteral("Picture20.bmp"));
        QVERIFY(copy.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
        const QByteArray bytes = shipped.readAll();
        QCOMPARE(bytes.size(), 62 + 100 * 600);
        QCOMPARE(copy.readAll(), bytes);
        copy.remove();
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
