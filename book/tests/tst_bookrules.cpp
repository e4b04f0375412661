// The book's rules without a window: colour keys, what a click fills and how it moves the note,
// page turns, and the sample points a page must show.
#include "book/clickrules.h"
#include "book/navigation.h"
#include "book/pagechecks.h"
#include "book/palette.h"

#include <QImage>
#include <QTest>

#include <deque>

using clickrules::Fill;
using clickrules::Tone;

// QTest::addColumn and QFETCH only take types known to Qt's meta-type system, so the rule enums
// must be declared here before the data functions can carry them.
Q_DECLARE_METATYPE(Fill)
Q_DECLARE_METATYPE(Tone)

class TestBookRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Colour, then keys typed, then the colour they leave.
    void colourKeys_data()
    {
        QTest::addColumn<QRgb>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QRgb>("result");
        // Each key moves every channel by 5: white darkened once drops 0xff to 0xfa in all three
        // channels.
        QTest::newRow("white darkened") << QRgb(0xffffff) << "D" << QRgb(0xfafafa);
        // Lower and upper case both work. Two darkenings take red from 0xff to 0xf5, while the
        // zero channels rise to the 0x0a floor.
        QTest::newRow("red darkened twice") << QRgb(0xff0000) << "dD" << QRgb(0xf50a0a);
        QTest::newRow("darkest stays, then lightens") << QRgb(0x0a0a0a) << "DL" << QRgb(0x0f0f0f);
        QTest::newRow("white stays white") << QRgb(0xffffff) << "l" << QRgb(0xffffff);
        // Channels move independently and stop at the ends: red 0xfd stops at 0xff, green 0x00
        // becomes 0x05, and blue 0x07 becomes 0x0c.
        QTest::newRow("each channel on its own") << QRgb(0xfd0007) << "L" << QRgb(0xff050c);
        // A colour darker than the floor is lifted to it in every channel, not darkened further.
        QTest::newRow("below the floor rises to it") << QRgb(0x000507) << "d" << QRgb(0x0a0a0a);
        QTest::newRow("other keys change nothing") << QRgb(0x123456) << "x7 Q" << QRgb(0x123456);
    }
    void colourKeys()
    {
        QFETCH(QRgb, start);
        QFETCH(QString, keys);
        QFETCH(QRgb, result);
        QRgb colour = start;
        for (QChar key : keys)
            colour = palette::adjustedByKey(colour, QString(key)).value_or(colour);
        QCOMPARE(colour, result);
        // Only a single key counts. Two characters at once, or none, give no adjusted colour
        // whatever the starting colour.
        QVERIFY(!palette::adjustedByKey(start, QStringLiteral("DL")));
        QVERIFY(!palette::adjustedByKey(start, QString()));
    }

    void fillRule_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("clicked");
        QTest::addColumn<QRgb>("selected");
        QTest::addColumn<Fill>("fill");
        // The rows after this mark the limits of the rule. A white or near-black pixel fills, but
        // exact black is outline.
        QTest::newRow("open ground")
            << QPoint(200, 200) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::Fills;
        QTest::newRow("near-black fills")
            << QPoint(5, 5) << QRgb(0x010000) << QRgb(0xff0000) << Fill::Fills;
        // The rule still counts x = 800 and y = 600 as on the page. Only 801 and 601, or anything
        // below zero, are outside.
        QTest::newRow("far corner is the page")
            << QPoint(800, 600) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::Fills;
        QTest::newRow("outline") << QPoint(5, 5) << QRgb(0x000000) << QRgb(0xff0000)
                                 << Fill::Outline;
        QTest::newRow("same colour")
            << QPoint(5, 5) << QRgb(0xff0000) << QRgb(0xff0000) << Fill::SameColour;
        QTest::newRow("left of the page")
            << QPoint(-1, 5) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::OutsidePage;
        QTest::newRow("right of the page")
            << QPoint(801, 5) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::OutsidePage;
        QTest::newRow("above the page")
            << QPoint(5, -1) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::OutsidePage;
        QTest::newRow("below the page")
            << QPoint(5, 601) << QRgb(0xffffff) << QRgb(0xff0000) << Fill::OutsidePage;
    }
    void fillRule()
    {
        QFETCH(QPoint, at);
        QFETCH(QRgb, clicked);
        QFETCH(QRgb, selected);
        QFETCH(Fill, fill);
        QCOMPARE(clickrules::fillRule(at.x(), at.y(), clicked, selected), fill);
    }

    // The note and height before, the click's height, and the note and height after.
    void toneFromTheClickHeight_data()
    {
        QTest::addColumn<Tone>("before");
        QTest::addColumn<int>("y");
        QTest::addColumn<Tone>("after");
        // The note steps by one towards the click: up when the click is higher on the screen
        // (smaller y), down when it is lower. The stored height always becomes the click's y.
        QTest::newRow("higher steps up") << Tone { 60, 300 } << 200 << Tone { 61, 200 };
        QTest::newRow("lower steps down") << Tone { 60, 300 } << 400 << Tone { 59, 400 };
        QTest::newRow("same height stays") << Tone { 60, 300 } << 300 << Tone { 60, 300 };
        // The note is held between 50 and 90. A click beyond either end only moves the stored
        // height.
        QTest::newRow("top stays at 90") << Tone { 90, 300 } << 10 << Tone { 90, 10 };
        QTest::newRow("bottom stays at 50") << Tone { 50, 300 } << 590 << Tone { 50, 590 };
        QTest::newRow("start value, lower click") << Tone { 0, 0 } << 300 << Tone { 50, 300 };
        QTest::newRow("start value, higher click") << Tone { 0, 300 } << 100 << Tone { 1, 100 };
    }
    void toneFromTheClickHeight()
    {
        QFETCH(Tone, before);
        QFETCH(int, y);
        QFETCH(Tone, after);
        const Tone got = clickrules::toneAfterClick(before, y);
        QCOMPARE(got.note, after.note);
        QCOMPARE(got.height, after.height);
    }

    void turns_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        // Turning wraps round the hundred pages, so page 1 goes back to 100 and page 100 goes on
        // to 1.
        QTest::newRow("first") << 1 << 100 << 2;
        QTest::newRow("middle") << 50 << 49 << 51;
        QTest::newRow("last") << 100 << 99 << 1;
    }
    void turns()
    {
        QFETCH(int, page);
        QFETCH(int, previous);
        QFETCH(int, next);
        QCOMPARE(navigation::previous(page), previous);
        QCOMPARE(navigation::next(page), next);
    }

    // The draws the generator gives, in order, and the page the random turn lands on.
    void randomRedrawsThePageItIsOn_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<int>("landed");
        QTest::addColumn<int>("drawsUsed");
        // The generator is asked again for as long as it returns the page the book is on. The
        // second row lands on 77 after two draws of 40 were thrown away.
        QTest::newRow("another page at once") << 40 << QList<int> { 12 } << 12 << 1;
        QTest::newRow("its own page twice") << 40 << QList<int> { 40, 40, 77 } << 77 << 3;
        QTest::newRow("first to last") << 1 << QList<int> { 1, 100 } << 100 << 2;
    }
    void randomRedrawsThePageItIsOn()
    {
        QFETCH(int, page);
        QFETCH(QList<int>, draws);
        QFETCH(int, landed);
        QFETCH(int, drawsUsed);
        std::deque<int> left(draws.begin(), draws.end());
        int used = 0;
        bool overran = false;
        // The lambda stands in for the generator. It hands out the row's draws in order and counts
        // how many were asked for.
        const int got = navigation::random(page, [&](int lo, int hi) {
            // On failure QCOMPARE returns from the function it is in. Wrapping it in a void lambda
            // makes that return leave this small lambda rather than the int-returning generator.
            [&] {
                QCOMPARE(lo, 1);
                QCOMPARE(hi, 100);
            }();
            ++used;
            // A page other than the current one (page 40 gives 41, page 100 gives 1) ends the
            // redrawing. The overran flag then fails the test instead of looping.
            if (left.empty()) { // drew more often than the row allows: any other page ends it
                overran = true;
                return page % 100 + 1;
            }
            const int next = left.front();
            left.pop_front();
            return next;
        });
        QVERIFY(!overran);
        QCOMPARE(got, landed);
        QCOMPARE(used, drawsUsed);
    }

    void samplePoints_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<char>("expected");
        QTest::addColumn<bool>("matches");
        // The picture: black left half, white right half, one near-black pixel at (1, 1).
        QTest::newRow("black") << QPoint(5, 5) << 'b' << true;
        // The picture is 20 by 10 pixels. Columns 0 to 9 are pure black, 10 to 19 are white, and
        // (1, 1) is 0x010101.
        QTest::newRow("white") << QPoint(15, 5) << 'w' << true;
        QTest::newRow("black is not white") << QPoint(5, 5) << 'w' << false;
        QTest::newRow("white is not black") << QPoint(15, 5) << 'b' << false;
        // A letter matches only its exact colour, so the near-black pixel is neither black nor
        // white.
        QTest::newRow("near-black is not black") << QPoint(1, 1) << 'b' << false;
        QTest::newRow("unknown letter") << QPoint(5, 5) << 'x' << false;
        QTest::newRow("left of the picture") << QPoint(-1, 5) << 'b' << false;
        QTest::newRow("right of the picture") << QPoint(20, 5) << 'b' << false;
        QTest::newRow("below the picture") << QPoint(5, 10) << 'b' << false;
    }
    void samplePoints()
    {
        QFETCH(QPoint, at);
        QFETCH(char, expected);
        QFETCH(bool, matches);
        // The picture starts white and the left ten columns are then set to opaque black.
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                picture.setPixel(x, y, 0xff000000);
        picture.setPixel(1, 1, 0xff010101);
        QCOMPARE(pagechecks::pixelMatches(picture, at.x(), at.y(), expected), matches);

        // A page passes only when every one of its points matches.
        pagechecks::PageCheck check { 1, { { 15, 5, 'w' }, { at.x(), at.y(), expected } } };
        QCOMPARE(pagechecks::passes(picture, check), matches);
        // A page with no points to check passes.
        QVERIFY(pagechecks::passes(picture, { 1, {} }));
    }
};

// The test runs with no GUI application, since it needs no window.
QTEST_GUILESS_MAIN(TestBookRules)
#include "tst_bookrules.moc"
