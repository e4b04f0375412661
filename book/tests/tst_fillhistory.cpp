// Taking fills back: each undo gives back exactly the picture before its fill, the last first, up
// to the twenty kept, including fills that joined regions of one colour.
#include "book/fillhistory.h"
#include "book/floodfill.h"

#include <QTest>

#include <random>

namespace {

// Cells of three colours with no outlines: fills join neighbours of their new colour all the time,
// the hardest case for giving back exactly what one fill took.
QImage patchwork(unsigned seed)
{
    QImage image(800, 600, QImage::Format_RGB32);
    std::mt19937 random(seed);
    constexpr QRgb kColours[] = { 0xffffff, 0xff0000, 0x00ff00 };
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20) {
            const QRgb c = kColours[random() % 3];
            for (int dy = 0; dy < 20; ++dy)
                for (int dx = 0; dx < 20; ++dx)
                    image.setPixel(x + dx, y + dy, 0xff000000u | c);
        }
    // Checkerboard corners: regions touching only diagonally stay apart, as the fill keeps them.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xff000000u : 0xffffffffu);
    return image;
}

// A fill at `at`, kept as the window keeps it: the runs the fill reports, with their old colour.
qsizetype fillAndRecord(fillhistory::History &history, QImage &picture, QPoint at, QRgb colour)
{
    const QRgb before = floodfill::pixelColor(picture, at.x(), at.y());
    std::vector<floodfill::Run> runs;
    const qsizetype filled = floodfill::floodFill(picture, at.x(), at.y(), colour, nullptr, &runs);
    history.record(at, before, std::move(runs));
    return filled;
}

} // namespace

class TestFillHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void undoGivesBackEachPictureInTurn()
    {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            QImage picture = patchwork(seed);
            fillhistory::History history;
            std::mt19937 random(seed);
            constexpr QRgb kFills[] = { 0xffffff, 0xff0000, 0x00ff00, 0x0000ff, 0x0a0a0a };
            std::vector<QImage> before;
            std::vector<fillhistory::Undone> made;
            for (int i = 0; i < 30; ++i) {
                // Some fills start in the checkerboard, one pixel each.
                const QPoint at = i % 5 == 0 ? QPoint(int(random() % 40), int(random() % 40))
                                             : QPoint(int(random() % 800), int(random() % 600));
                const QRgb colour = kFills[random() % 5];
                if (floodfill::pixelColor(picture, at.x(), at.y()) == colour)
                    continue;
                before.push_back(picture.copy());
                made.push_back({ at, floodfill::pixelColor(picture, at.x(), at.y()) });
                QVERIFY(fillAndRecord(history, picture, at, colour) > 0);
            }
            QVERIFY(before.size() > std::size_t(fillhistory::kMaxFills));
            QCOMPARE(history.count(), fillhistory::kMaxFills);
            for (int i = 0; i < fillhistory::kMaxFills; ++i) {
                const std::optional<fillhistory::Undone> undone = history.undo(picture);
                QVERIFY(undone);
                QCOMPARE(undone->at, made.back().at);
                QCOMPARE(undone->colour, made.back().colour);
                QVERIFY2(picture == before.back(), qPrintable(QStringLiteral("undo %1").arg(i)));
                before.pop_back();
                made.pop_back();
            }
            // The oldest fills are no longer kept: the picture stays after the oldest kept one
            // is undone.
            const QImage last = picture.copy();
            QVERIFY(!history.undo(picture));
            QVERIFY(picture == last);
            QVERIFY(picture != before.back());
        }
    }

    void nothingToUndo()
    {
        QImage picture = patchwork(4);
        const QImage page = picture.copy();
        fillhistory::History history;
        QVERIFY(!history.undo(picture));
        // Beside the page: nothing to keep, as the fill fills nothing.
        fillAndRecord(history, picture, QPoint(-1, 10), 0x0000ff);
        fillAndRecord(history, picture, QPoint(800, 10), 0x0000ff);
        QCOMPARE(history.count(), 0);
        fillAndRecord(history, picture, QPoint(100, 100), 0x0000ff);
        history.clear();
        QVERIFY(!history.undo(picture));
        QVERIFY(picture != page);
    }
};

QTEST_GUILESS_MAIN(TestFillHistory)
#include "tst_fillhistory.moc"
