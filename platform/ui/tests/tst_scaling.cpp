#include "platform/ui/controls.h"
#include "platform/ui/scaling.h"

#include <QImage>
#include <QTest>

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { platform::setWindowScale(1); }

    // The colouring window is 895 by 704 with its menu bar; title bars of 22 and 30 pixels.
    void fitScale_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<qreal>("maximum");
        QTest::addColumn<qreal>("scale");
        const QMargins openbox(1, 22, 1, 1);
        QTest::newRow("netbook") << QSize(1024, 600) << openbox << 1.0 << 0.81;
        QTest::newRow("laptop above a 44-pixel panel")
            << QSize(1366, 724) << openbox << 1.0 << 0.99;
        QTest::newRow("room to spare: never above 1") << QSize(1920, 1080) << openbox << 1.0 << 1.0;
        QTest::newRow("exactly the window and its frame")
            << QSize(897, 727) << openbox << 1.0 << 1.0;
        QTest::newRow("one pixel short") << QSize(897, 726) << openbox << 1.0 << 0.99;
        QTest::newRow("narrow: the width decides") << QSize(600, 1000) << QMargins() << 1.0 << 0.67;
        QTest::newRow("full screen 1920x1080") << QSize(1920, 1080) << QMargins() << 100.0 << 1.53;
        QTest::newRow("full screen 4K") << QSize(3840, 2160) << QMargins() << 100.0 << 3.06;
        QTest::newRow("no room at all: a tenth") << QSize(40, 30) << openbox << 1.0 << 0.1;
    }
    void fitScale()
    {
        QFETCH(QSize, available);
        QFETCH(QMargins, frame);
        QFETCH(qreal, maximum);
        QFETCH(qreal, scale);
        const qreal fitted = platform::fitScale(QSize(895, 704), frame, available, maximum);
        QCOMPARE(fitted, scale);
        if (fitted > 0.1) {
            // It fits, and a hundredth more would not.
            const auto fits = [&](qreal s) {
                return 895 * s + frame.left() + frame.right() <= available.width() + 1e-9
                    && 704 * s + frame.top() + frame.bottom() <= available.height() + 1e-9;
            };
            QVERIFY(fits(fitted));
            QVERIFY(fitted == maximum || !fits(fitted + 0.01));
        }
    }

    // A page of 800 by 600 shown at a scale; the pointer's position in the control, the screen's
    // device pixel ratio, and the page pixel it must land on.
    void designPixel_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPoint>("pixel");
        const QSize small(640, 480), large(1224, 918), twice(1600, 1200);
        QTest::newRow("0.8, top left") << small << 1.0 << QPointF(0, 0) << QPoint(0, 0);
        QTest::newRow("0.8, bottom right") << small << 1.0 << QPointF(639, 479) << QPoint(799, 599);
        QTest::newRow("0.8, just past the right edge")
            << small << 1.0 << QPointF(640, 0) << QPoint(800, 0);
        QTest::newRow("0.8, just left of the page")
            << small << 1.0 << QPointF(-1, 10) << QPoint(-1, 13);
        // Screen pixel 3 spans page 3.75 to 5: its centre, 4.375, is page pixel 4.
        QTest::newRow("0.8, a pixel's centre decides")
            << small << 1.0 << QPointF(3, 3) << QPoint(4, 4);
        QTest::newRow("1.53, bottom right")
            << large << 1.0 << QPointF(1223, 917) << QPoint(799, 599);
        QTest::newRow("1.53, one in") << large << 1.0 << QPointF(1, 1) << QPoint(0, 0);
        QTest::newRow("1.53, two in") << large << 1.0 << QPointF(2, 2) << QPoint(1, 1);
        QTest::newRow("1.53, past the bottom")
            << large << 1.0 << QPointF(100, 918) << QPoint(65, 600);
        QTest::newRow("2, blocks") << twice << 1.0 << QPointF(3, 5) << QPoint(1, 2);
        QTest::newRow("2, last block") << twice << 1.0 << QPointF(1599, 1199) << QPoint(799, 599);
        // On a screen of two device pixels a point, half a point names the second device pixel.
        QTest::newRow("1, ratio 2, second device pixel")
            << QSize(800, 600) << 2.0 << QPointF(0.5, 0.5) << QPoint(0, 0);
        QTest::newRow("2, ratio 2, fourth device pixel")
            << twice << 2.0 << QPointF(1.5, 1.5) << QPoint(0, 0);
        QTest::newRow("2, ratio 2, fifth device pixel")
            << twice << 2.0 << QPointF(2, 2) << QPoint(1, 1);
    }
    void designPixel()
    {
        QFETCH(QSize, shown);
        QFETCH(qreal, ratio);
        QFETCH(QPointF, position);
        QFETCH(QPoint, pixel);
        QCOMPARE(platform::designPixel(position, shown, QSize(800, 600), ratio), pixel);
    }

    // Where a control draws a design pixel, a release reports that pixel: at a whole-number
    // scale, pixel by pixel; at another scale, each pixel's colour comes mostly from the design
    // pixel reported there.
    void drawnWhereReported_data()
    {
        QTest::addColumn<qreal>("scale");
        // Where the canvas at (5, 7, 40, 30) stands: each edge scaled and rounded on its own.
        QTest::addColumn<QRect>("placed");
        QTest::newRow("2") << 2.0 << QRect(10, 14, 80, 60);
        QTest::newRow("3") << 3.0 << QRect(15, 21, 120, 90);
        QTest::newRow("0.8") << 0.8 << QRect(4, 6, 32, 24);
        QTest::newRow("1.53") << 1.53 << QRect(8, 11, 61, 46);
    }
    void drawnWhereReported()
    {
        QFETCH(qreal, scale);
        QFETCH(QRect, placed);
        // Columns of 1 to 4 pixels, each its own colour: the narrow ones show any slip.
        QImage picture(40, 30, QImage::Format_RGB32);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                picture.setPixel(x, y, qRgb(x * 6, y * 8, (x * 37 + y * 11) % 256));
        QWidget window;
        auto *canvas = new platform::Canvas(&window);
        canvas->setGeometry(5, 7, picture.width(), picture.height());
        canvas->setBackdrop(&picture);
        window.setFixedSize(60, 50);
        platform::scaleWindow(&window);
        platform::setWindowScale(scale);
        QCOMPARE(canvas->geometry(), placed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int released = -1;
        QPoint reported;
        connect(canvas, &platform::Canvas::mouseUp, canvas, [&](int x, int y) {
            reported = QPoint(x, y);
            ++released;
        });
        const QImage shown = canvas->grab().toImage();
        const bool whole = scale == std::round(scale);
        for (int x = 0; x < canvas->width(); ++x) {
            for (int y = 0; y < canvas->height(); ++y) {
                // QTest takes the point 0,0 for the control's centre.
                if (x == 0 && y == 0)
                    continue;
                QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(x, y));
                const QRgb drawn = shown.pixel(x, y);
                const QRgb design = picture.pixel(reported);
                if (whole) {
                    QCOMPARE(drawn, design);
                    continue;
                }
                // Smoothed: mostly the design pixel it reports, within half the step to a
                // neighbour (and one for the smoothing's own rounding, where two tie).
                QVERIFY2(std::abs(qRed(drawn) - qRed(design)) <= 3 + 1
                        && std::abs(qGreen(drawn) - qGreen(design)) <= 4 + 1,
                    qPrintable(QStringLiteral("at %1,%2: drawn %3, reported %4,%5: %6")
                                   .arg(x)
                                   .arg(y)
                                   .arg(drawn, 0, 16)
                                   .arg(reported.x())
                                   .arg(reported.y())
                                   .arg(design, 0, 16)));
            }
        }
        QCOMPARE(released, canvas->width() * canvas->height() - 2);
    }

    // Fonts, sizes and places follow the scale, and come back whole to the design.
    void windowsFollowTheScale()
    {
        QWidget window;
        window.setFixedSize(300, 200);
        auto *label = new platform::Label(&window);
        label->setGeometry(10, 20, 100, 18);
        label->setFont(platform::designFont(QStringLiteral("Geneva"), 18));
        auto *border = new platform::Shape(platform::Shape::Rectangle, &window);
        border->setGeometry(110, 20, 5, 50); // touches the label's right edge
        platform::scaleWindow(&window);
        for (const qreal scale : { 0.82, 1.53, 1.0 }) {
            platform::setWindowScale(scale);
            QCOMPARE(window.size(), QSize(qRound(300 * scale), qRound(200 * scale)));
            // Rounded down: the text never outgrows its label.
            QCOMPARE(label->font().pixelSize(), int(18 * scale));
            QCOMPARE(label->geometry().right() + 1, border->geometry().left());
            QCOMPARE(platform::scaleOf(label), scale);
        }
        QCOMPARE(label->geometry(), QRect(10, 20, 100, 18));
        QCOMPARE(label->font().pixelSize(), 18);
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
