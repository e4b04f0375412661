// The areas a keyboard user moves between: what they are, their order, which lies where, and that
// each is exactly what a fill from its own point fills.
#include "book/floodfill.h"
#include "book/pageareas.h"

#include <QPainter>
#include <QTest>

using pageareas::Areas;
using Direction = pageareas::Areas::Direction;

Q_DECLARE_METATYPE(Direction)

namespace {

QImage blank()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A black grid of 3 by 3 boxes, each 100 square with a 4-pixel outline, from (100, 100).
QImage grid()
{
    QImage image = blank();
    QPainter painter(&image);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRect box(100 + 120 * column, 100 + 120 * row, 100, 100);
            painter.fillRect(box, Qt::black);
            painter.fillRect(box.adjusted(4, 4, -4, -4), Qt::white);
        }
    return image;
}

// Shapes whose middle is not theirs, a speck, a coloured patch and two squares touching at a
// corner: what a page drawn by hand, then coloured, holds.
QImage shapes()
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 6));
    painter.drawEllipse(QRect(50, 50, 200, 200)); // a ring's inside, and the ground around it
    painter.drawEllipse(QRect(110, 110, 80, 80)); // ...with a disc in its hole
    painter.fillRect(QRect(300, 300, 120, 120), Qt::black);
    painter.fillRect(QRect(304, 304, 4, 4), Qt::white); // a 16-pixel speck: not offered
    painter.fillRect(QRect(310, 304, 5, 4), Qt::white); // 20 pixels: offered
    painter.fillRect(QRect(320, 320, 40, 40), QColor(0xff0000)); // red beside...
    painter.fillRect(QRect(360, 320, 40, 40), QColor(0xffff00)); // ...yellow: two areas
    painter.fillRect(QRect(500, 300, 40, 40), QColor(0x00ff00)); // two green squares that
    painter.fillRect(QRect(540, 340, 40, 40), QColor(0x00ff00)); // touch only at a corner
    return image;
}

} // namespace

class TestPageAreas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gridInReadingOrder()
    {
        const Areas areas = Areas::find(grid());
        // The ground around the boxes, then the boxes row by row.
        QCOMPARE(areas.count(), 10);
        QCOMPARE(areas.area(0).bounds, QRect(0, 0, 800, 600));
        for (int i = 1; i < 10; ++i) {
            const QRect inside(104 + 120 * ((i - 1) % 3), 104 + 120 * ((i - 1) / 3), 92, 92);
            QCOMPARE(areas.area(i).bounds, inside);
            QCOMPARE(areas.area(i).pixels, 92 * 92);
            // The pixel nearest the middle, of the four around it.
            const QPointF middle(inside.left() + (inside.width() - 1) / 2.0,
                inside.top() + (inside.height() - 1) / 2.0);
            QVERIFY((areas.area(i).at - middle).manhattanLength() <= 1);
            QCOMPARE(areas.indexAt(inside.center()), i);
        }
        QCOMPARE(areas.indexAt(QPoint(100, 150)), -1); // an outline
        QCOMPARE(areas.indexAt(QPoint(800, 0)), -1);
        QCOMPARE(areas.indexAt(QPoint(0, 600)), -1);
    }

    // Each area is what the fill from its own point fills, pixel for pixel, whatever its shape.
    void eachAreaIsOneFill_data()
    {
        QTest::addColumn<QImage>("page");
        QTest::newRow("grid") << grid();
        QTest::newRow("shapes") << shapes();
    }
    void eachAreaIsOneFill()
    {
        QFETCH(QImage, page);
        const Areas areas = Areas::find(page);
        QVERIFY(!areas.isEmpty());
        for (int i = 0; i < areas.count(); ++i) {
            const pageareas::Area &area = areas.area(i);
            QCOMPARE(areas.indexAt(area.at), i);
            QImage filled = page;
            QCOMPARE(floodfill::floodFill(filled, area.at.x(), area.at.y(), 0x123456),
                qsizetype(area.pixels));
            int inRuns = 0;
            for (const pageareas::Run &run : areas.runs(i))
                for (int x = run.left; x <= run.right; ++x, ++inRuns)
                    QCOMPARE(filled.pixel(x, run.y) & 0xffffff, 0x123456u);
            QCOMPARE(inRuns, area.pixels);
        }
    }

    void whatCountsAsAnArea()
    {
        const Areas areas = Areas::find(shapes());
        auto at = [&](QPoint p) { return areas.indexAt(p); };
        // Ground, ring, disc; the 20-pixel hole; red and yellow apart; each green square alone.
        QCOMPARE(areas.count(), 8);
        QCOMPARE(at(QPoint(305, 305)), -1); // the speck is too small to offer
        QVERIFY(at(QPoint(312, 305)) >= 0);
        QVERIFY(at(QPoint(330, 330)) != at(QPoint(370, 330)));
        QCOMPARE(areas.area(at(QPoint(330, 330))).colour, 0xff0000u);
        QVERIFY(at(QPoint(510, 310)) != at(QPoint(560, 360)));
        // The ring's point lies on the ring, not in the disc at its middle.
        const int ring = at(QPoint(70, 150));
        QVERIFY(ring >= 0);
        QCOMPARE(at(areas.area(ring).at), ring);
        QVERIFY(at(QPoint(150, 150)) != ring);
    }

    void nearestInEachDirection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("to");
        // The boxes 0 to 8, row by row.
        QTest::newRow("middle, right") << 4 << Direction::Right << 5;
        QTest::newRow("middle, left") << 4 << Direction::Left << 3;
        QTest::newRow("middle, up") << 4 << Direction::Up << 1;
        QTest::newRow("middle, down") << 4 << Direction::Down << 7;
        QTest::newRow("corner, down") << 0 << Direction::Down << 3;
        QTest::newRow("right column, right") << 5 << Direction::Right << -1;
        QTest::newRow("top row, up") << 1 << Direction::Up << -1;
        QTest::newRow("bottom left, right") << 6 << Direction::Right << 7;
        QTest::newRow("ahead beats aside") << 3 << Direction::Up << 0;
    }
    void nearestInEachDirection()
    {
        QFETCH(int, from);
        QFETCH(Direction, direction);
        QFETCH(int, to);
        // The grid's boxes alone: the ground around them is outline.
        QImage page = grid();
        floodfill::floodFill(page, 0, 0, 0x000000);
        const Areas areas = Areas::find(page);
        QCOMPARE(areas.count(), 9);
        QCOMPARE(areas.nearest(from, direction), to);
    }

    void edgeLiesInsideTheArea()
    {
        const Areas areas = Areas::find(grid());
        const QRect inside = areas.area(1).bounds;
        const std::vector<QPoint> thin = pageareas::edge(areas, 1, 1);
        const std::vector<QPoint> thick = pageareas::edge(areas, 1, 2);
        QCOMPARE(int(thin.size()), 4 * 91);
        QCOMPARE(int(thick.size()), 4 * 91 + 4 * 89);
        for (const QPoint &p : thick) {
            QVERIFY(inside.contains(p));
            const int depth = std::min({ p.x() - inside.left(), inside.right() - p.x(),
                p.y() - inside.top(), inside.bottom() - p.y() });
            QVERIFY2(depth < 2, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
        QVERIFY(pageareas::edge(areas, 10, 1).empty());
    }
};

QTEST_GUILESS_MAIN(TestPageAreas)
#include "tst_pageareas.moc"
