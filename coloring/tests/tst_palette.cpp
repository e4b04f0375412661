/*
 * Checks the colouring window's palette: the painted swatches, swatch clicks that select a colour
 * and note, the D and L keys that darken and lighten, letters that turn bold on hover, and the
 * hint windows the circle and letters open. init builds a session and opens a window, waiting
 * until it is exposed. cleanup closes every hint, flushes deferred deletions, then destroys the
 * window before its session. Audio is shut down once, after the last test.
 */
#include "book/palette.h"
#include "info/hintwindows.h"
#include "platform/audio/audio.h"
#include "platform/audio/noteplayer.h"
#include "sound/tones.h"
#include "tests/support/coloringfixtures.h"

#include <QTest>
#include <QTimer>

using namespace mGlobals;
using namespace tones;

class TestPalette : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;
    // Held apart from the session so cleanup can destroy the window first.
    std::unique_ptr<wColoringPages> m_window;

private Q_SLOTS:
    // The audio the test started ends before exit(), with the test.
    void cleanupTestCase() { platform::audio::shutdown(); }
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        m_window = m_session->open();
        // Waits for the window to be exposed so grabs and mouse clicks hit a painted, mapped
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // Closes all four hint kinds, so a hint opened by one test is never open at the start of
        // the next.
        for (info::Hint hint : { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter,
                 info::Hint::Print })
            info::closeHint(hint);
        // Runs pending deleteLater deletions, such as closed hints, before the window they belong
        // to is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window.reset();
        m_session.reset();
    }

    void swatchesShowTheirColours()
    {
        const QImage shot = m_window->content()->grab().toImage();
        for (int n = 1; n <= 20; ++n) {
            const QRect r = m_window->Rectangle(n)->geometry();
            // For each of the 20 swatches the centre pixel must match the palette table, entry n −
            // 1 for swatch n, and the top-left corner must be the black border.
            QCOMPARE(shot.pixel(r.center()) & 0xffffffu, palette::kSwatches[std::size_t(n - 1)]);
            QCOMPARE(shot.pixel(r.topLeft()) & 0xffffffu, 0u); // the black border
        }
    }

    void clickingASwatchSelectsItsColourAndNote_data()
    {
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("note");
        // Each row pairs a swatch with its colour and note; swatch 1 gives red and note 88, and
        // swatch 20 gives grey and note 50.
        QTest::newRow("red, top") << 1 << QRgb(0xff0000) << 88;
        QTest::newRow("darkest") << 15 << QRgb(0x0a0a0a) << 60;
        QTest::newRow("white") << 16 << QRgb(0xffffff) << 58;
        QTest::newRow("grey, bottom") << 20 << QRgb(0x888888) << 50;
    }
    void clickingASwatchSelectsItsColourAndNote()
    {
        QFETCH(int, swatch);
        QFETCH(QRgb, colour);
        QFETCH(int, note);
        QTest::mouseClick(m_window->Rectangle(swatch), Qt::LeftButton);
        QCOMPARE(m_window->cSelectedColor, colour);
        QCOMPARE(m_window->ovlCurrentColor()->fillColor().rgb() & 0xffffffu, colour);
        QCOMPARE(iTone, note);
        // Waits until the note player reports this note as the last one started.
        QTRY_COMPARE(tones::NotePlayer1()->lastNoteStarted(), note);
    }

    void releaseElsewhereStillSelectsThePressedSwatch()
    {
        QTest::mousePress(m_window->Rectangle(3), Qt::LeftButton);
        // The release lands far outside the swatch at (−300, 400), yet swatch 3's colour is still
        // selected.
        QTest::mouseRelease(m_window->Rectangle(3), Qt::LeftButton, {}, QPoint(-300, 400));
        QCOMPARE(m_window->cSelectedColor, QRgb(0xffcccc));
    }

    void soundOffChangesColourAndNoteSilently()
    {
        // With sound off, the swatch still sets the tone to 50 but no timer starts. A D key then
        // moves grey 0x88 to 0x83 in each channel, a step of 5, without changing the tone.
        bSoundOn = false;
        QTest::mouseClick(m_window->Rectangle(20), Qt::LeftButton);
        QCOMPARE(m_window->cSelectedColor, QRgb(0x888888));
        QCOMPARE(iTone, 50);
        QVERIFY(!tones::Timer2()->isActive());
        QTest::keyClick(m_window.get(), Qt::Key_D);
        QCOMPARE(m_window->cSelectedColor, QRgb(0x838383));
        QCOMPARE(iTone, 50);
    }

    // Colour, then keys typed into the window, then the colour they leave: the keys reach the
    // colour and the circle shows it. The arithmetic itself is the core's, tested there.
    void lighterAndDarker_data()
    {
        QTest::addColumn<QRgb>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QRgb>("result");
        // The keys work in either case. Two D presses move red from 0xff to 0xf5 and the other
        // channels from 0x00 to 0x0a. From 0x0a0a0a, D changes nothing and l then L add 5 twice,
        // to 0x14.
        QTest::newRow("red darkened twice") << QRgb(0xff0000) << "dD" << QRgb(0xf50a0a);
        QTest::newRow("darkest stays, then lightens") << QRgb(0x0a0a0a) << "DlL" << QRgb(0x141414);
        QTest::newRow("other keys change nothing") << QRgb(0x123456) << "x7 Q" << QRgb(0x123456);
    }
    void lighterAndDarker()
    {
        QFETCH(QRgb, start);
        QFETCH(QString, keys);
        QFETCH(QRgb, result);
        m_window->cSelectedColor = start;
        m_window->ovlCurrentColor()->setFillColor(QColor::fromRgb(start));
        QTest::keyClicks(m_window.get(), keys);
        QCOMPARE(m_window->cSelectedColor, result);
        QCOMPARE(m_window->ovlCurrentColor()->fillColor().rgb() & 0xffffffu, result);
    }

    void keysStepTheNote()
    {
        // Starting at 89, L steps the note to 90 and then wraps to 50 and 51, so the notes run
        // from 50 to 90.
        iTone = 89;
        QList<int> notes;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_window->Event_KeyDown(QStringLiteral("L")));
            notes << iTone;
        }
        QCOMPARE(notes, (QList<int> { 90, 50, 51 }));
        const int before = iTone;
        QVERIFY(m_window->Event_KeyDown(QStringLiteral("x"))); // handled, but no note
        QCOMPARE(iTone, before);
    }

    void lettersAreBoldWhileThePointerIsOverThem()
    {
        for (platform::Label *letter : { m_window->StaticText1(), m_window->StaticText2() }) {
            QVERIFY(!letter->font().bold());
            // The enter event is sent straight to the label; bold must appear on enter and go on
            // leave, for both letters.
            QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
            QApplication::sendEvent(letter, &enter);
            QVERIFY(letter->font().bold());
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(letter, &leave);
            QVERIFY(!letter->font().bold());
        }
    }

    void fillUsesTheAdjustedColour()
    {
        QTest::keyClick(m_window.get(), Qt::Key_D);
        m_window->Canvas1_MouseUp(5, 5);
        // 0xfafafa is one D step, 5 per channel, below white.
        QCOMPARE(m_window->p.pixel(5, 5) & 0xffffffu, 0xfafafau);
    }

    // The circle and the letters beside it each open the hint that explains them; coming back
    // to the colouring window closes every hint that is open.
    void circleAndLettersOpenTheirHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("circle") << "ovlCurrentColor"
                                << "wCurrentColorMsg";
        QTest::newRow("D") << "StaticText1"
                           << "wDarkerMsg";
        QTest::newRow("L") << "StaticText2"
                           << "wLighterMsg";
    }
    void circleAndLettersOpenTheirHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        // The colouring window is made active first, so the hint can be seen taking activation
        // from it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const QRgb colour = m_window->cSelectedColor;
        QTest::mouseClick(m_window->findChild<QWidget *>(control), Qt::LeftButton);
        QWidget *opened = nullptr;
        // Finds the hint by its object name among the visible top-level windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == hint)
                opened = w;
        QVERIFY(opened);
        // Opening a hint must leave the selected colour unchanged.
        QCOMPARE(m_window->cSelectedColor, colour);
        // Not qWaitForWindowActive: a hint belongs to the colouring window, and Qt counts each of
        // the two active while the other is.
        QTRY_COMPARE(QApplication::activeWindow(), opened);

        // A second hint open too; back in the colouring window both close.
        info::showHint(info::Hint::Print);
        QVERIFY(info::bPrintWinOpen());
        QTRY_COMPARE(QApplication::activeWindow(), info::hintWindow(info::Hint::Print));
        m_window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        // Reactivating the colouring window must clear all four open flags, and no top-level
        // window but it may remain visible.
        QVERIFY(!info::bCurrColorWinOpen() && !info::bDarkerWinOpen() && !info::bLighterCWinOpen()
            && !info::bPrintWinOpen());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == m_window.get(), qPrintable(w->objectName()));
    }
};

// QTEST_MAIN supplies a main that creates the QApplication and runs every slot.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
