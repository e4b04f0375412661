#include "book/pageoutlines.h"

#include "book/floodfill.h"

#include <QPainter>
#include <QTest>

using namespace pageoutlines;

namespace {

// A disc, a ring with a dot in its hole and a slanted bar in black on white, none of them
// symmetric top to bottom, so that curves turned upside down or shifted would show.
QImage drawing()
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(50, 40), 25, 18);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 5));
    painter.drawEllipse(QPointF(140, 95), 40, 30);
    painter.drawLine(QPointF(20, 140), QPointF(90, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(150, 90), 6, 6);
    return image;
}

// How far a pixel is from the nearest pixel of the other colour, up to 3.
int distanceToOther(const QImage &image, int x, int y)
{
    const QRgb own = image.pixel(x, y);
    for (int d = 1; d <= 3; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) {
                const QPoint at(x + dx, y + dy);
                if (image.rect().contains(at) && image.pixel(at) != own)
                    return d;
            }
    return 4;
}

} // namespace

class TestPageOutlines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Filled, the curves cover the black and leave the white: every pixel more than a pixel away
    // from the other colour keeps its own, at the picture's size and at four times it, drawn as
    // one path (as printed) or as shapes apart (as the screen draws them).
    void curvesCoverTheBlack_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("apart");
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("4") << 4.0 << false;
        QTest::newRow("4, shapes apart") << 4.0 << true;
    }
    void curvesCoverTheBlack()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, apart);
        const QImage page = drawing();
        const Outlines outlines = trace(Mask::of(page));
        QVERIFY(!outlines.isEmpty());
        QImage drawn(page.size() * scale, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        if (apart) {
            QCOMPARE(outlines.shapes().size(), std::size_t(4));
            for (const QPainterPath &shape : outlines.shapes())
                painter.fillPath(shape, Qt::black);
        } else {
            painter.fillPath(outlines.path(), Qt::black);
        }
        painter.end();
        int wrong = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (distanceToOther(page, x, y) <= 1)
                    continue;
                const QPoint centre(int((x + 0.5) * scale), int((y + 0.5) * scale));
                wrong += (qGray(drawn.pixel(centre)) < 128) != (page.pixel(x, y) == 0xff000000u);
            }
        QCOMPARE(wrong, 0);
    }

    void noBlackNoCurves()
    {
        QImage white(40, 30, QImage::Format_RGB32);
        white.fill(0xff010101); // near-black is not an outline
        QVERIFY(trace(Mask::of(white)).isEmpty());
        QVERIFY(trace(Mask::of(QImage())).isEmpty());
    }

    // The same black is traced once and kept; other black is traced anew.
    void keptByTheirBlack()
    {
        QImage page = drawing();
        const auto first = outlinesOf(Mask::of(page));
        const std::size_t held = bytesHeld();
        page.setPixel(0, 0, 0xffff0000); // a colour changes no outline
        QCOMPARE(outlinesOf(Mask::of(page)), first);
        QCOMPARE(bytesHeld(), held);
        page.setPixel(0, 0, 0xff000000);
        QVERIFY(outlinesOf(Mask::of(page)) != first);
        QVERIFY(bytesHeld() > held);
    }

    // Under a line each black pixel takes the colour of the nearer side, so that the colours
    // meet in the line's middle; black with no colour anywhere stays black.
    void coloursMeetUnderTheLine_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a line between two colours") << "rr####bb"
                                                    << "rrrrbbbb";
        QTest::newRow("an odd line: the middle pixel to one side") << "r###b"
                                                                   << "rr?bb";
        QTest::newRow("at the edge") << "##r"
                                     << "rrr";
        QTest::newRow("black alone") << "###"
                                     << "###";
    }
    void coloursMeetUnderTheLine()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const auto colour = [](QChar c) -> QRgb {
            return c == 'r' ? 0xffff0000 : c == 'b' ? 0xff0000ff : 0xff000000;
        };
        QImage page(int(before.size()), 1, QImage::Format_RGB32);
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, 0, colour(before[x]));
        QImage layer(page.size(), QImage::Format_RGB32);
        layer.fill(Qt::white);
        UnderLines::find(Mask::of(page)).carry(page, layer, layer.rect());
        for (int x = 0; x < page.width(); ++x)
            if (after[x] == '?')
                QVERIFY(layer.pixel(x, 0) == colour('r') || layer.pixel(x, 0) == colour('b'));
            else
                QCOMPARE(layer.pixel(x, 0), colour(after[x]));
    }

    // A fill changes the layer only within the reach of what it filled: carrying just that part
    // gives what carrying all of it gives.
    void aFillReachesOnlyItsLines()
    {
        const QImage page = drawing();
        const UnderLines under = UnderLines::find(Mask::of(page));
        QImage filled = page;
        QRect changed;
        QVERIFY(floodfill::floodFill(filled, 140, 95, 0x009933, &changed) > 0);
        QImage whole(page.size(), QImage::Format_RGB32), part(page.size(), QImage::Format_RGB32);
        under.carry(page, part, part.rect());
        under.carry(filled, whole, whole.rect());
        under.carry(filled, part, under.reachOf(changed));
        QCOMPARE(part, whole);
    }
};

QTEST_GUILESS_MAIN(TestPageOutlines)
#include "tst_pageoutlines.moc"
