// Where a caption stands and how large its letters are: the design's place while the text fits
// it; wider to the left, right edge kept; taller by as much above as below, baseline kept; and
// smaller letters only where the room is too small, the largest that fit.
#include "coloring/captionfit.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTest>

namespace {

enum class Letters { Kept, Shrunk, Smallest };

} // namespace

Q_DECLARE_METATYPE(Letters)

class TestCaptionFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QRect>("design");
        QTest::addColumn<QRect>("room");
        QTest::addColumn<bool>("widens");
        QTest::addColumn<bool>("grows");
        QTest::addColumn<Letters>("letters");
        const QRect design(300, 100, 200, 40);
        const QRect wide(0, 0, 1000, 240);
        const QString longText = QStringLiteral("A caption much longer than its label");
        QTest::newRow("fits: the design's place")
            << "Sol" << 20 << design << wide << false << false << Letters::Kept;
        QTest::newRow("too long: wider to the left")
            << longText << 20 << design << wide << true << false << Letters::Kept;
        // A line's height centred in a low label leaves the accents above it and the descenders
        // below it: each alone makes the label grow, by as much on the other side.
        QTest::newRow("accents past the label: taller both ways")
            << QStringLiteral("ÑÁÉ") << 30 << QRect(300, 100, 400, 16) << wide << false << true
            << Letters::Kept;
        QTest::newRow("descenders past the label: taller both ways")
            << "gyp" << 30 << QRect(300, 100, 400, 16) << wide << false << true << Letters::Kept;
        QTest::newRow("too long for the room: smaller letters")
            << longText << 20 << design << QRect(250, 0, 250, 240) << true << false
            << Letters::Shrunk;
        QTest::newRow("a room short of the design: still the design")
            << "Sol" << 20 << design << QRect(0, 0, 10, 10) << false << false << Letters::Kept;
        QTest::newRow("nothing fits: the smallest letters in the design")
            << QString(200, QLatin1Char('W')) << 20 << QRect(300, 100, 10, 10)
            << QRect(300, 100, 10, 10) << false << false << Letters::Smallest;
    }
    void fit()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(QRect, design);
        QFETCH(QRect, room);
        QFETCH(bool, widens);
        QFETCH(bool, grows);
        QFETCH(Letters, letters);
        QFont font;
        font.setPixelSize(pixels);

        const captionfit::Fit fit = captionfit::fit(text, font, design, room);

        QVERIFY((room | design).contains(fit.place));
        QCOMPARE(fit.place.right(), design.right());
        QCOMPARE(fit.place.width() > design.width(), widens);
        QCOMPARE(fit.place.height() > design.height(), grows);
        // The baseline stays: as much above as below.
        QCOMPARE(design.top() - fit.place.top(), fit.place.bottom() - design.bottom());
        switch (letters) {
        case Letters::Kept:
            QCOMPARE(fit.pixelSize, pixels);
            break;
        case Letters::Shrunk: {
            QVERIFY(fit.pixelSize > 1 && fit.pixelSize < pixels);
            // The largest that fit: one pixel more is too large for this room.
            QFont larger = font;
            larger.setPixelSize(fit.pixelSize + 1);
            QCOMPARE(captionfit::fit(text, larger, design, room).pixelSize, fit.pixelSize);
            break;
        }
        case Letters::Smallest:
            QCOMPARE(fit.pixelSize, 1);
            QCOMPARE(fit.place, design);
            return;
        }
        font.setPixelSize(fit.pixelSize);
        const QFontMetrics metrics(font);
        QVERIFY(metrics.horizontalAdvance(text) <= fit.place.width());
        // The ink, on the baseline where a label centres the line, lies inside the place.
        const QFontMetricsF exact(font);
        const int baseline
            = qRound((fit.place.height() - exact.ascent() - exact.descent()) / 2 + exact.ascent());
        const QRect ink = metrics.tightBoundingRect(text).translated(0, baseline);
        QVERIFY2(ink.top() >= 0 && ink.bottom() < fit.place.height(),
            qPrintable(QStringLiteral("ink from %1 to %2 in a place %3 high")
                           .arg(ink.top())
                           .arg(ink.bottom())
                           .arg(fit.place.height())));
    }
};

QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
