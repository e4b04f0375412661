// The page drawn larger than its pixels: smooth black outlines at the screen's resolution, the
// colours reaching them, and every click still on the page pixel drawn under it.
#include "book/pageareas.h"
#include "book/pageoutlines.h"
#include "coloring/smoothpicture.h"
#include "platform/audio/audio.h"
#include "platform/ui/scaling.h"
#include "tests/support/coloringfixtures.h"
#include "tests/support/linequality.h"

#include <QFile>
#include <QPainter>
#include <QTest>
#include <QtMath>

namespace {

// Fill colours a seam shows against: none of them near white.
const std::vector<QRgb> kFills
    = { 0xff0000, 0x00aa00, 0x0000ff, 0xffaa00, 0x9900cc, 0x00aaaa, 0xcc6600, 0xff66cc };

QImage shotOf(const wColoringPages &w) { return w.Canvas1()->grab().toImage(); }

// The screen pixel that shows a page pixel: its centre lies inside that pixel.
QPoint shownAt(const wColoringPages &w, QPoint page)
{
    const qreal across = w.Canvas1()->width() / 800.0, down = w.Canvas1()->height() / 600.0;
    return QPoint(qFloor((page.x() + 0.5) * across), qFloor((page.y() + 0.5) * down));
}

} // namespace

class TestSmoothPicture : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;

    // The book's own page 1 as the test's page 1.
    std::unique_ptr<wColoringPages> openPageOne(qreal scale)
    {
        fixtures::removePages();
        QDir().mkpath(fixtures::resourcesDir());
        const QString shipped = qEnvironmentVariable("VUX_BUNDLE")
            + QStringLiteral("/Contents/Resources/Picture1.bmp");
        if (!QFile::copy(shipped, fixtures::pagePath(1)))
            return {};
        return openAt(scale);
    }

    std::unique_ptr<wColoringPages> openAt(qreal scale)
    {
        auto w = m_session->open();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return {};
        platform::setWindowScale(scale);
        // The smooth drawing is made away from the event loop after the page turn.
        if (SmoothPicture::smoothAt(w->Canvas1()->size()) && !QTest::qWaitFor([&] {
                return w->smoothPicture()->isReadyFor(w->Canvas1()->size());
            }))
            return {};
        return w;
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        mGlobals::bSoundOn = false;
    }
    void cleanup()
    {
        m_session.reset();
        platform::setWindowScale(1);
        fixtures::removePages();
    }
    void cleanupTestCase() { platform::audio::shutdown(); }

    // Above scale 1 the outlines are smooth, sharp lines: a thin grey edge, where a blown-up
    // picture has 0.45 grey pixels a black one and whole-pixel blocks none. And they stay black:
    // as much black as the page's, scaled.
    void outlinesAreSmooth_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<double>("most");
        QTest::newRow("full screen 1920x1080, 1.53") << 1.53 << 0.3;
        QTest::newRow("full screen 3840x2160, 3.06") << 3.06 << 0.2;
    }
    void outlinesAreSmooth()
    {
        QFETCH(qreal, scale);
        QFETCH(double, most);
        const auto w = openPageOne(scale);
        QVERIFY(w);
        const linequality::Counts counts = linequality::blackAndGrey(shotOf(*w));
        QVERIFY2(counts.greyPerBlack() >= 0.03 && counts.greyPerBlack() <= most,
            qPrintable(QString::number(counts.greyPerBlack())));
        const linequality::Counts page = linequality::blackAndGrey(w->p);
        const double blackScaled = double(counts.black) / (double(page.black) * scale * scale);
        QVERIFY2(
            blackScaled > 0.85 && blackScaled < 1.15, qPrintable(QString::number(blackScaled)));
    }

    // The lines are drawn in strips of rows, on several cores: together they are the lines drawn
    // in one piece, with no shape lost or cut where one strip meets the next, at any size.
    void linesDrawnInStripsAreTheWholeLines_data()
    {
        QTest::addColumn<QSize>("device");
        QTest::newRow("1224x918") << QSize(1224, 918);
        QTest::newRow("2448x1836") << QSize(2448, 1836);
        QTest::newRow("a last strip of one row") << QSize(1001, 769);
    }
    void linesDrawnInStripsAreTheWholeLines()
    {
        QFETCH(QSize, device);
        const QString shipped = qEnvironmentVariable("VUX_BUNDLE")
            + QStringLiteral("/Contents/Resources/Picture1.bmp");
        const QImage page = QImage(shipped).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        SmoothPicture smooth;
        smooth.setPage(page);
        smooth.prepare(device);
        QTRY_VERIFY(smooth.isReadyFor(device));
        QImage shown(device, QImage::Format_RGB32);
        {
            QPainter g(&shown);
            QVERIFY(smooth.draw(g, page, device));
        }

        QImage whole(device, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter g(&whole);
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(qreal(device.width()) / page.width(), qreal(device.height()) / page.height());
            g.fillPath(pageoutlines::outlinesOf(pageoutlines::Mask::of(page))->path(), Qt::black);
        }
        // Under the lines of a page not yet coloured lies white: a pixel is as dark as the lines
        // cover it.
        int differing = 0;
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                if (std::abs(qRed(shown.pixel(x, y)) - (255 - qAlpha(whole.pixel(x, y)))) > 2)
                    ++differing;
        QCOMPARE(differing, 0);
    }

    // At scale 1 the page is drawn pixel for pixel, as it is.
    void atScaleOnePixelForPixel()
    {
        QVERIFY(fixtures::writePage(1, fixtures::page()));
        auto w = m_session->open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(shotOf(*w), w->p);
    }

    // After every area of the page is filled no seam is left between a fill and its outline,
    // whether the fills came while the smooth drawing was shown or before it was made.
    void noSeamOnceEveryAreaIsFilled_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("filledFirst");
        QTest::newRow("1.53") << 1.53 << false;
        QTest::newRow("3.06") << 3.06 << false;
        QTest::newRow("2, filled at scale 1") << 2.0 << true;
    }
    void noSeamOnceEveryAreaIsFilled()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, filledFirst);
        const auto w = openPageOne(filledFirst ? 1.0 : scale);
        QVERIFY(w);
        const pageareas::Areas areas = pageareas::Areas::find(w->p);
        QVERIFY(areas.count() > 20);
        for (int i = 0; i < areas.count(); ++i) {
            w->cSelectedColor = kFills[std::size_t(i) % kFills.size()];
            const QPoint at = areas.area(i).at;
            w->Canvas1_MouseUp(at.x(), at.y());
        }
        if (filledFirst) {
            platform::setWindowScale(scale);
            QTRY_VERIFY(w->smoothPicture()->isReadyFor(w->Canvas1()->size()));
        }
        const double seam = linequality::nearWhiteBesideFills(shotOf(*w), kFills);
        QVERIFY2(seam <= 0.01, qPrintable(QString::number(seam)));
    }

    // Full screen on a 3840x2160 screen, where the book with its menu bar stands at 3.06: Red,
    // then a click on the cat's belly fills it to its outline.
    void redBellyAt4K()
    {
        const auto w = openPageOne(3.06);
        QVERIFY(w);
        QTest::mouseClick(w->Rectangle(1), Qt::LeftButton);
        QCOMPARE(w->cSelectedColor, QRgb(0xff0000));
        const QPoint belly(250, 425);
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, shownAt(*w, belly));
        QCOMPARE(w->p.pixel(belly) & 0xffffffu, 0xff0000u);
        const QImage shot = shotOf(*w);
        QCOMPARE(shot.pixel(shownAt(*w, belly)) & 0xffffffu, 0xff0000u);
        const double seam = linequality::nearWhiteBesideFills(shot, { 0xff0000 });
        QVERIFY2(seam <= 0.01, qPrintable(QString::number(seam)));
    }

    // On a grid of points across the canvas, a click reads the page pixel whose square holds the
    // screen pixel's centre, and that is the pixel drawn there: on a page of a colour a pixel.
    void clicksLandOnThePixelDrawnUnderThem_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.53") << 1.53;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3.06") << 3.06;
    }
    void clicksLandOnThePixelDrawnUnderThem()
    {
        QFETCH(qreal, scale);
        QImage unique(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                unique.setPixel(x, y, 0xff000000u | QRgb(y * 800 + x + 1));
        QVERIFY(fixtures::writePage(1, unique));
        const auto w = openAt(scale);
        QVERIFY(w);
        QCOMPARE(w->p, unique);
        const QImage shot = shotOf(*w);
        const QSize shown = w->Canvas1()->size();
        w->cSelectedColor = 0xffffff;
        // From 1: QTest clicks a widget's middle for the point (0, 0).
        for (int y = 1; y < shown.height(); y += 97)
            for (int x = 1; x < shown.width(); x += 89)
                for (const QPoint at : { QPoint(x, y), QPoint(shown.width() - 1 - x, y) }) {
                    QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, at);
                    const QPoint page(
                        int((w->cClickedColor - 1) % 800), int((w->cClickedColor - 1) / 800));
                    const QPoint expected(int((at.x() + 0.5) * 800 / shown.width()),
                        int((at.y() + 0.5) * 600 / shown.height()));
                    QCOMPARE(page, expected);
                    QCOMPARE(shot.pixel(at) & 0xffffffu, w->cClickedColor);
                }
    }
};

QTEST_MAIN(TestSmoothPicture)
#include "tst_smoothpicture.moc"
