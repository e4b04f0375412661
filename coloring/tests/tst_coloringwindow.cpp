#include "book/captions.h"
#include "book/floodfill.h"
#include "book/pagelibrary.h"
#include "book/pagetexts.h"
#include "book/palette.h"
#include "coloring/coloringlayout.h"
#include "coloring/coloringwindow.h"
#include "info/splashwindow.h"
#include "platform/audio/audio.h"
#include "platform/audio/noteplayer.h"
#include "platform/audio/sound.h"
#include "platform/audio/testing.h"
#include "platform/audio/types.h"
#include "platform/system/quitting.h"
#include "platform/ui/scaling.h"
#include "sound/tones.h"
#include "state/languages.h"
#include "state/mglobals.h"
#include "tests/support/coloringfixtures.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/listen.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <memory>

using namespace mGlobals;
using namespace tones;

namespace {
QRgb at(const QImage &p, QPoint point) { return p.pixel(point) & 0xffffffu; }

// The names of the windows asked to close, in order.
class CloseWatcher : public QObject
{
public:
    QStringList closed;
    CloseWatcher() { qApp->installEventFilter(this); }
    ~CloseWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType())
            closed << watched->objectName();
        return false;
    }
};

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject
{
public:
    QHash<const QObject *, int> paints;
    explicit PaintCounter(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// Waits until the window has painted what it had to: the window repaints every region marked
// dirty in one pass, so once the marker's own repaint is seen, any other asked for has come too.
bool paintsSettled(QWidget *marker, PaintCounter &counter)
{
    const int before = counter.paints.value(marker);
    marker->update();
    return QTest::qWaitFor([&] { return counter.paints.value(marker) > before; });
}
} // namespace

class TestColoringWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<fixtures::Session> m_session;

    std::unique_ptr<wColoringPages> open()
    {
        auto w = m_session->open();
        w->activateWindow();
        return w;
    }

    static void languagesAtEachScale()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("scale");
        for (const char *language : { "English", "Spanish", "French" })
            for (qreal scale : layoutchecks::kScales)
                QTest::addRow("%s, %.2f", language, scale)
                    << QString::fromLatin1(language) << scale;
    }

private Q_SLOTS:
    // The audio the test started ends before exit(), with the test.
    void cleanupTestCase() { platform::audio::shutdown(); }
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::table({ 1, 2 }));
        QVERIFY(fixtures::writePage(1, fixtures::page().convertToFormat(QImage::Format_Mono)));
    }
    void cleanup()
    {
        platform::setWindowScale(1);
        m_session.reset();
        fixtures::removePages();
    }

    // Each control at its place in the design, and none that the design leaves out.
    void layout()
    {
        const auto w = open();
        QCOMPARE(layoutchecks::misplaced(w->content(), coloringlayout::kPlaces), QStringList());
        QCOMPARE(layoutchecks::unplaced(w->content(), coloringlayout::kPlaces), QStringList());
        for (const platform::DesignPlace &row : coloringlayout::kPlaces)
            QVERIFY2(layoutchecks::control(w->content(), row)->isVisible(), row.name);
        QCOMPARE(layoutchecks::outside(w->content(), coloringlayout::kPlaces), QStringList());
    }

    // The only controls that share pixels are those the design lays together.
    void overlapsAreTheDesigns()
    {
        // The frame's bars cross at its corners; D and L stand on the circle's edge.
        QStringList designed = { "Rectangle21/Rectangle22", "Rectangle21/Rectangle24",
            "Rectangle22/Rectangle23", "Rectangle23/Rectangle24", "ovlCurrentColor/StaticText1",
            "ovlCurrentColor/StaticText2" };
        // Each swatch's top border lies on the bottom border of the one above it.
        for (int n = 1; n < palette::kSwatchCount; ++n)
            designed << QStringLiteral("Rectangle%1/Rectangle%2").arg(n).arg(n + 1);
        const auto w = open();
        QStringList found = layoutchecks::overlapping(w->content(), coloringlayout::kPlaces);
        found.sort();
        designed.sort();
        QCOMPARE(found, designed);
    }

    // Every text the window can show fits its control, in each language and at each scale the
    // window is shown at: the buttons, the letters and the longest page label.
    void textsFit_data() { languagesAtEachScale(); }
    void textsFit()
    {
        QFETCH(QString, language);
        QFETCH(qreal, scale);
        sLanguage = language;
        const auto w = open();
        platform::setWindowScale(scale);
        QStringList overflows;
        for (QWidget *control : std::initializer_list<QWidget *> { w->bbPrevious(), w->bbNext(),
                 w->BevelButton1(), w->StaticText1(), w->StaticText2() })
            overflows << layoutchecks::overflow(control);
        overflows << layoutchecks::overflow(
            w->stPage(), pagetexts::pageLabel(languageOf(language), pages::kPageCount));
        overflows.removeAll(QString());
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
        // The page label's ink, its "g" included, lies inside it: a label that grows for it grows
        // as much above as below, its baseline kept.
        w->iPageNumber = pages::kPageCount;
        w->mSetPageTexts();
        platform::Label *page = w->stPage();
        const QRect ink = layoutchecks::ink(page, page->text());
        QVERIFY2(page->rect().contains(ink),
            qPrintable(QStringLiteral("ink %1,%2 to %3,%4 in %5x%6")
                           .arg(ink.left())
                           .arg(ink.top())
                           .arg(ink.right())
                           .arg(ink.bottom())
                           .arg(page->width())
                           .arg(page->height())));
        const QRect design = platform::scaled(coloringlayout::place("stPage"), scale);
        const QRect place = layoutchecks::inWindow(w->content(), page);
        QCOMPARE(place.top() + place.bottom(), design.top() + design.bottom());
        QCOMPARE(place.left(), design.left());
    }

    // Every page's caption shows whole, its ink (accents and descenders too) inside its label, in
    // each language at each scale. A caption longer than the label's place widens it to the left,
    // its right edge kept, into the room after the page label's text; one whose ink reaches past
    // the label makes it as much taller above as below, its baseline kept; only where that room is
    // too small do the letters shrink, and by no more than they must.
    void everyCaptionWhole_data() { languagesAtEachScale(); }
    void everyCaptionWhole()
    {
        QFETCH(QString, language);
        QFETCH(qreal, scale);
        sLanguage = language;
        const auto w = open();
        const auto show = [&w](int page) {
            w->iPageNumber = page;
            w->mSetPageTexts();
            w->mSetCaption();
        };
        // The longest caption, shown before the scale changes, follows the change.
        show(46);
        platform::setWindowScale(scale);
        const QRect design = platform::scaled(coloringlayout::place("stCaption"), scale);
        const int gap = platform::scaled(coloringlayout::kCaptionGap, scale);
        const int letters = platform::scaledPixelSize(coloringlayout::kTextSize, scale);
        platform::Label *caption = w->stCaption();
        // The caption as the design shows it, at its place in its letters.
        QLabel asDesigned;
        asDesigned.setAlignment(caption->alignment());
        asDesigned.setFont(platform::designFont(caption->font().family(), letters));
        asDesigned.resize(design.size());
        QStringList faults;
        const auto check = [&](const QString &when) {
            const QString text = caption->text();
            const QRect place = layoutchecks::inWindow(w->content(), caption);
            const int pageTextEnd
                = w->stPage()->x() + layoutchecks::ink(w->stPage(), w->stPage()->text()).right();
            const int pixels = caption->font().pixelSize();
            const bool fitsDesign
                = asDesigned.fontMetrics().horizontalAdvance(text) <= design.width()
                && asDesigned.rect().contains(layoutchecks::ink(&asDesigned, text));
            QFont larger = caption->font();
            larger.setPixelSize(pixels + 1);
            const auto fault = [&](const char *what) {
                faults << QStringLiteral("%1, %2 px at %3,%4 %5x%6: %7")
                              .arg(when)
                              .arg(pixels)
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height())
                              .arg(QLatin1String(what));
            };
            if (!caption->rect().contains(layoutchecks::ink(caption, text)))
                fault("ink outside the label");
            if (!layoutchecks::overflow(caption).isEmpty())
                fault("wider than the label");
            if (place.right() != design.right())
                fault("right edge moved");
            if (place.top() + place.bottom() != design.top() + design.bottom())
                fault("baseline moved");
            if (place.left() <= pageTextEnd)
                fault("over the page label's text");
            if (fitsDesign && (place != design || pixels != letters))
                fault("not as designed, though the text fits its place");
            if (pixels > letters)
                fault("letters larger than the design's");
            if (pixels < letters
                && QFontMetrics(larger).horizontalAdvance(text)
                    <= place.right() - pageTextEnd - gap)
                fault("letters smaller than they must be");
        };
        check(QStringLiteral("page 46 as the scale changed"));
        for (int page = 1; page <= pages::kPageCount; ++page) {
            show(page);
            check(QStringLiteral("page %1").arg(page));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void windowAndTexts()
    {
        const auto w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("VUX Coloring Book"));
        QCOMPARE(w->content()->size(), QSize(895, 685));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->stPage()->text(), QStringLiteral("Page 1 of 100"));
        QCOMPARE(w->BevelButton1()->text(), QStringLiteral("Random"));
        QCOMPARE(w->StaticText1()->text(), QStringLiteral("D"));
        QCOMPARE(w->StaticText2()->text(), QStringLiteral("L"));
        QCOMPARE(w->stPage()->font().family(), QStringLiteral("Geneva"));
        QCOMPARE(w->stPage()->font().pixelSize(), 18);
        QCOMPARE(w->StaticText1()->font().pixelSize(), 10);
        QCOMPARE(w->BevelButton1()->font().pixelSize(), 12);
        QVERIFY(w->stCaption()->alignment() & Qt::AlignRight);
        QCOMPARE(w->BevelButton1()->focusPolicy(), Qt::NoFocus);
        // The frame is drawn in black around the canvas.
        const QImage shot = w->content()->grab().toImage();
        QCOMPARE(shot.pixel(9, 300) & 0xffffffu, 0u);
        QCOMPARE(shot.pixel(400, 612) & 0xffffffu, 0u);
    }

    void opensInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("random");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << "English"
                                 << "Page 1 of 100"
                                 << "Random"
                                 << "What is this kitty thinking?";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Página 1 de 100"
                                 << "Azar"
                                 << "¿En qué piensa este gatito?";
        QTest::newRow("French") << "French"
                                << "Page 1 de 100"
                                << "Aléatoire"
                                << "Que pense ce chaton?";
        QTest::newRow("anything else") << "Klingon"
                                       << "Page 1 of 100"
                                       << "Random"
                                       << "What is this kitty thinking?";
    }
    void opensInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QString, random);
        QFETCH(QString, caption);
        sLanguage = language;
        const auto w = open();
        QCOMPARE(w->stPage()->text(), page);
        QCOMPARE(w->BevelButton1()->text(), random);
        QCOMPARE(w->stCaption()->text(), caption);
    }

    void opensOnPageOne()
    {
        bColoringPagesIsOpen = false;
        CloseWatcher watcher;
        const auto w = open();
        // The splash was made and closed by the opening, and nothing of it is left.
        QCOMPARE(watcher.closed, QStringList { "wSplash" });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!info::wSplash::instance());
        QVERIFY(bColoringPagesIsOpen);
        QCOMPARE(wColoringPages::instance(), w.get());
        QCOMPARE(w->iPageNumber, 1);
        QCOMPARE(w->sFileName, QStringLiteral("Picture1"));
        QCOMPARE(w->cSelectedColor, QRgb(0xffffff));
        QCOMPARE(w->cClickedColor, QRgb(0));
        QCOMPARE(w->ovlCurrentColor()->fillColor(), QColor(Qt::white));
        QCOMPARE(w->p, fixtures::page());
        QCOMPARE(w->Canvas1()->backdrop(), &w->p);
        QVERIFY(m_session->messages.isEmpty());
    }

    void damagedFirstPageOpensWithoutMessage()
    {
        fixtures::writeBytes(1, "not a picture");
        const auto w = open();
        QCOMPARE(w->p.size(), QSize(800, 600));
        QVERIFY(m_session->messages.isEmpty());
        QCOMPARE(m_session->quits, 0);
    }

    void clickFillsTheAreaUnderTheRelease()
    {
        const auto w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cSelectedColor = 0xff0000;
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QCOMPARE(w->cClickedColor, QRgb(0xffffff));
        QCOMPARE(at(w->p, fixtures::kInsideA), QRgb(0xff0000));
        QCOMPARE(at(w->p, { 105, 105 }), QRgb(0xff0000)); // the whole box, corner to corner
        QCOMPARE(at(w->p, fixtures::kInsideB), QRgb(0xffffff));
        QCOMPARE(at(w->p, { 20, 20 }), QRgb(0xffffff));
        // The canvas shows what was filled.
        QTRY_COMPARE(
            w->Canvas1()->grab().toImage().pixel(fixtures::kInsideA) & 0xffffffu, 0xff0000u);

        // Pressed in A, released in B: B fills.
        w->cSelectedColor = 0x00ff00;
        QTest::mousePress(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QTest::mouseRelease(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideB);
        QCOMPARE(at(w->p, fixtures::kInsideB), QRgb(0x00ff00));
        QCOMPARE(at(w->p, fixtures::kInsideA), QRgb(0xff0000));

        // A filled area fills again, whole, with a new colour.
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QCOMPARE(at(w->p, { 295, 295 }), QRgb(0x00ff00));
    }

    void clicksThatFillNothing_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QRgb>("selected");
        QTest::addColumn<QRgb>("clicked");
        QTest::newRow("outline") << fixtures::kOutline << QRgb(0xff0000) << QRgb(0);
        QTest::newRow("already that colour")
            << fixtures::kInsideA << QRgb(0xffffff) << QRgb(0xffffff);
        QTest::newRow("left of the canvas") << QPoint(-3, 200) << QRgb(0xff0000) << QRgb(0);
        QTest::newRow("above the canvas") << QPoint(200, -1) << QRgb(0xff0000) << QRgb(0);
        QTest::newRow("column 800") << QPoint(800, 0) << QRgb(0xff0000) << QRgb(0);
        QTest::newRow("row 600") << QPoint(0, 600) << QRgb(0xff0000) << QRgb(0);
        QTest::newRow("far right") << QPoint(870, 50) << QRgb(0xff0000) << QRgb(0);
    }
    void clicksThatFillNothing()
    {
        QFETCH(QPoint, release);
        QFETCH(QRgb, selected);
        QFETCH(QRgb, clicked);
        const auto w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cSelectedColor = selected;
        const QImage before = w->p;
        // And redraws nothing.
        PaintCounter counter { w->Canvas1(), w->stPage() };
        QVERIFY(paintsSettled(w->stPage(), counter));
        const int paints = counter.paints.value(w->Canvas1());
        QTest::mousePress(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QTest::mouseRelease(w->Canvas1(), Qt::LeftButton, {}, release);
        QCOMPARE(w->cClickedColor, clicked);
        QCOMPARE(w->p, before);
        QVERIFY(paintsSettled(w->stPage(), counter));
        QCOMPARE(counter.paints.value(w->Canvas1()), paints);
    }

    // At any scale a click fills the area of the page pixel drawn under the pointer, and the
    // tone follows the height of that pixel.
    void clicksLandOnThePagePixelAtAnyScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("canvas"); // where the page stands in the window's content
        QTest::newRow("netbook, 0.82") << 0.82 << QRect(10, 8, 656, 492);
        QTest::newRow("full screen, 1.53") << 1.53 << QRect(18, 15, 1224, 918);
        QTest::newRow("2") << 2.0 << QRect(24, 20, 1600, 1200);
    }
    void clicksLandOnThePagePixelAtAnyScale()
    {
        QFETCH(qreal, scale);
        QFETCH(QRect, canvas);
        const auto w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        platform::setWindowScale(scale);
        QCOMPARE(w->content()->size(), QSize(qRound(895 * scale), qRound(685 * scale)));
        QCOMPARE(w->Canvas1()->geometry(), canvas);
        // The screen pixel that shows a page pixel: its centre lies inside that pixel.
        const auto shownAt = [scale](QPoint page) {
            return QPoint(qFloor((page.x() + 0.5) * scale), qFloor((page.y() + 0.5) * scale));
        };

        w->cSelectedColor = 0xff0000;
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, shownAt(fixtures::kInsideA));
        QCOMPARE(w->cClickedColor, QRgb(0xffffff));
        QCOMPARE(at(w->p, { 105, 105 }), QRgb(0xff0000));
        QCOMPARE(at(w->p, fixtures::kInsideB), QRgb(0xffffff));
        QCOMPARE(w->imyYPos, fixtures::kInsideA.y());
        QTRY_COMPARE(w->Canvas1()->grab().toImage().pixel(shownAt(fixtures::kInsideA)) & 0xffffffu,
            0xff0000u);

        // The outline's pixel is black however thin it is drawn: nothing fills.
        w->cSelectedColor = 0x00ff00;
        const QImage before = w->p;
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, shownAt(fixtures::kOutline));
        QCOMPARE(w->cClickedColor, QRgb(0));
        QCOMPARE(w->p, before);
        QCOMPARE(w->imyYPos, fixtures::kOutline.y());
    }

    // The test screen is smaller than the window: it shrinks until it fits with its frame
    // (room for a title bar until the frame is known), every control in proportion.
    void fitsTheScreen()
    {
        const auto w = m_session->open(wColoringPages::Placement::FitScreen);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const qreal scale = platform::windowScale();
        const QRect available = w->screen()->availableGeometry();
        const QMargins frame = w->windowHandle()->frameMargins() != QMargins()
            ? w->windowHandle()->frameMargins()
            : QMargins(0, 32, 0, 0);
        QCOMPARE(scale, platform::fitScale(w->designSize(), frame, available.size(), 1));
        QVERIFY(scale < 1);
        QVERIFY(available.contains(w->frameGeometry()));
        QCOMPARE(w->content()->size(), QSize(qRound(895 * scale), qRound(685 * scale)));
        QCOMPARE(w->stPage()->font().pixelSize(), int(18 * scale));
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    // Full screen covers the screen with the book centred on it; F11 goes back to the window,
    // and every other key still reaches the window's own handler.
    void fullScreenAndBack()
    {
        const auto w = m_session->open(wColoringPages::Placement::FullScreen);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_COMPARE(w->geometry(), w->screen()->geometry());
        const QWidget *stage = w->centralWidget();
        const QRect book = w->content()->geometry();
        QVERIFY(qAbs(book.center().x() - stage->rect().center().x()) <= 1);
        QVERIFY(qAbs(book.center().y() - stage->rect().center().y()) <= 1);
        QCOMPARE(platform::windowScale(),
            platform::fitScale(w->designSize(), {}, w->screen()->geometry().size(), 100));

        QTest::keyClick(w.get(), Qt::Key_F11);
        QVERIFY(!w->isFullScreenBook());
        QTRY_VERIFY(!w->isFullScreen());
        QVERIFY(platform::windowScale() <= 1);
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));

        w->cSelectedColor = 0x808080;
        QTest::keyClick(w.get(), Qt::Key_D);
        QCOMPARE(w->cSelectedColor, QRgb(0x7b7b7b));
        QTest::keyClick(w.get(), Qt::Key_F11);
        QVERIFY(w->isFullScreenBook());
        QTRY_VERIFY(w->isFullScreen());
    }

    void edgesOfThePageFill()
    {
        const auto w = open();
        for (const QPoint point : { QPoint(0, 0), QPoint(799, 599) }) {
            w->cSelectedColor = 0x123456 + quint32(point.x());
            w->Canvas1_MouseUp(point.x(), point.y());
            QCOMPARE(at(w->p, point), w->cSelectedColor);
        }
    }

    // Releases at these heights, one after another, and the note each leaves in iTone.
    void tonesFollowTheClicks_data()
    {
        QTest::addColumn<int>("startTone");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("tones");
        QTest::newRow("first click lifts 0 to 50, then up, same, down")
            << 0 << QList<int> { 300, 120, 120, 500 } << QList<int> { 50, 51, 51, 50 };
        QTest::newRow("upwards from below 50 rises one by one")
            << 0 << QList<int> { -1, -2, -3 } << QList<int> { 1, 2, 3 };
        QTest::newRow("stops at 90 going up")
            << 85 << QList<int> { -1, -2, -3, -4, -5, -6, -7, -8, 500 }
            << QList<int> { 86, 87, 88, 89, 90, 90, 90, 90, 89 };
    }
    void tonesFollowTheClicks()
    {
        QFETCH(int, startTone);
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, tones);
        const auto w = open();
        iTone = startTone;
        for (int i = 0; i < heights.size(); ++i) {
            QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, QPoint(40, heights[i]));
            QCOMPARE(iTone, tones[i]);
            QCOMPARE(bPlay, true);
        }
        QCOMPARE(w->imyYPos, heights.last());
        // The note player sounds the latest note at its next tick, then goes quiet.
        QTRY_COMPARE(tones::NotePlayer1()->lastNoteStarted(), tones.last());
        QCOMPARE(tones::NotePlayer1()->instrument(), 9);
        QTRY_VERIFY(!tones::Timer2()->isActive());
        // Whatever it started, in 50..90 or not, it has stopped.
        QCOMPARE(tones::NotePlayer1()->notesSounding(), std::vector<int>());
    }

    void aRequestedNoteSoundsAtTheNextTickForOneTick_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void aRequestedNoteSoundsAtTheNextTickForOneTick()
    {
        QFETCH(bool, soundOn);
        bSoundOn = soundOn;
        QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10)));
        const auto w = open();
        iTone = 80; // a click lower down than the last one plays 79, G5
        {
            // Earlier tests' notes die away: a tenth of a second of silence.
            platform::audio::testing::Capture quiet;
            QVERIFY(QTest::qWaitFor(
                [&quiet] {
                    const std::vector<float> s = quiet.samples();
                    return listen::rms(
                               s, s.size() / 2 - std::min<std::size_t>(s.size() / 2, 4800), 4800)
                        < 1e-3;
                },
                10000));
        }
        platform::audio::testing::Capture capture;
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, QPoint(40, 300));
        // Not inside the click's handler: at the timer's next tick.
        QCOMPARE(tones::NotePlayer1()->lastNoteStarted(), -1);
        QCOMPARE(tones::Timer2()->isActive(), soundOn);
        if (!soundOn) {
            QVERIFY(listen::waitForFrames(capture, std::size_t(listen::kRate)));
            QCOMPARE(capture.firstAudible(0.01f), platform::audio::testing::Capture::npos);
            return;
        }
        QTRY_COMPARE(tones::NotePlayer1()->lastNoteStarted(), 79);
        QTRY_VERIFY(!tones::Timer2()->isActive());
        const std::size_t silenced = listen::played(capture);
        QVERIFY(listen::waitForFrames(capture, silenced + std::size_t(listen::kRate)));
        const std::vector<float> s = capture.samples();
        const std::size_t onset = capture.firstAudible(0.01f);
        QVERIFY(onset != platform::audio::testing::Capture::npos);
        QCOMPARE(listen::loudest(s, onset, 4800, { 740, 784, 831 }), 784);
        // Silenced at the tick after: the celesta is cut off, not left to ring on.
        std::size_t last = onset;
        for (std::size_t f = onset; f < s.size() / 2; ++f)
            if (std::abs(s[f * 2]) > 0.01f)
                last = f;
        QVERIFY2(last - onset < std::size_t(listen::kRate) / 2,
            qPrintable(QString::number(last - onset)));
    }

    void startUpSoundAtOpening_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void startUpSoundAtOpening()
    {
        QFETCH(bool, soundOn);
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("start.wav"), listen::wav(0.5, 800)));
        sndStartProg = platform::Sound::open(dir.filePath("start.wav"));
        bSoundOn = soundOn;
        const auto w = open();
        QCOMPARE(sndStartProg->isPlaying(), soundOn);
        QCOMPARE(sndStartProg->volume(), soundOn ? 90 : 100);
        sndStartProg.reset();
    }

    void soundOffLeavesTheToneAlone()
    {
        bSoundOn = false;
        const auto w = open();
        iTone = 60;
        w->cSelectedColor = 0xff0000;
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, QPoint(150, 150));
        QCOMPARE(iTone, 60);
        QCOMPARE(w->imyYPos, 0);
        QVERIFY(!bPlay);
        QVERIFY(!tones::Timer2()->isActive());
        QCOMPARE(at(w->p, { 150, 150 }), QRgb(0xff0000));
    }

    void pageChecks()
    {
        const auto w = open();
        QVERIFY(w->mVerify());
        QVERIFY(w->mCheckPixel(101, 150, 'b'));
        QVERIFY(!w->mCheckPixel(101, 150, 'w'));
        QVERIFY(!w->mCheckPixel(200, 200, 'x'));
        QVERIFY(!w->mCheckPixel(800, 0, 'b'));
        // Fills made before a turn do not matter: the check runs on a fresh copy.
        w->cSelectedColor = 0xff0000;
        w->Canvas1_MouseUp(200, 200);
        w->mLoadPicture();
        QVERIFY(w->mVerify());
        QVERIFY(m_session->messages.isEmpty());
    }

    void damagedPagesAreReported_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("messages");
        const QString damaged = QStringLiteral("Program resources damaged.  [%1-%2]");
        QTest::newRow("missing, turning back")
            << 2 << QByteArray() << 0 << QStringList { damaged.arg("V101").arg(2) };
        QTest::newRow("near-black, turning forward")
            << 2 << QByteArray("near-black") << 1 << QStringList { damaged.arg("V102").arg(2) };
        QTest::newRow("not in the table, random")
            << 3 << QByteArray("good") << 2
            << QStringList { "Error [MV100]", damaged.arg("V103").arg(3) };
        QTest::newRow("page 100 missing")
            << 100 << QByteArray() << 1
            << QStringList { "Error [MV100]", damaged.arg("V102").arg(100) };
    }
    void damagedPagesAreReported()
    {
        QFETCH(int, page);
        QFETCH(QByteArray, file);
        QFETCH(int, button);
        QFETCH(QStringList, messages);
        if (file == "near-black")
            QVERIFY(fixtures::writePage(page, fixtures::page(0x010101)));
        else if (file == "good")
            QVERIFY(fixtures::writePage(page, fixtures::page()));
        const auto w = open();
        w->iPageNumber = page;
        w->mLoadPicture();
        QCOMPARE(w->sFileName, QStringLiteral("Picture%1").arg(page));
        QVERIFY(!w->mVerifyOrQuit(wColoringPages::PageButton(button)));
        QCOMPARE(m_session->messages, messages);
        QCOMPARE(m_session->quits, 1);
    }

    // The report ends what it interrupts: no further step, no second report, nothing heard.
    void aPictureThatCannotBeMadeEndsTheOpening()
    {
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("start.wav"), listen::wav(0.5, 800)));
        sndStartProg = platform::Sound::open(dir.filePath("start.wav"));
        floodfill::setPictureMaker([](int, int) { return QImage(); });
        const auto w = m_session->open();
        floodfill::setPictureMaker({});
        QCOMPARE(m_session->messages, QStringList { "New Picture Failed. [104]" });
        QCOMPARE(m_session->quits, 1);
        QCOMPARE(w->stCaption()->text(), QString());
        QVERIFY(!sndStartProg->isPlaying());
        QVERIFY(!w->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        sndStartProg.reset();
    }

    void aPictureThatCannotBeMadeEndsThePageTurn_data()
    {
        QTest::addColumn<int>("button"); // 0 previous, 1 next, 2 random
        QTest::newRow("previous") << 0;
        QTest::newRow("next") << 1;
        QTest::newRow("random") << 2;
    }
    void aPictureThatCannotBeMadeEndsThePageTurn()
    {
        QFETCH(int, button);
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("turn.wav"), listen::wav(0.5, 800)));
        for (auto *sound : { &sndPageBack, &sndPageForward, &sndRandom })
            *sound = platform::Sound::open(dir.filePath("turn.wav"));
        const auto w = open();
        const QString caption = w->stCaption()->text();
        iInstrument = 0;
        // A page turn draws over the picture it has; only one shared elsewhere is made anew.
        const QImage shared = w->p;
        floodfill::setPictureMaker([](int, int) { return QImage(); });
        QAbstractButton *buttons[] = { w->bbPrevious(), w->bbNext(), w->BevelButton1() };
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        floodfill::setPictureMaker({});
        QCOMPARE(m_session->messages, QStringList { "New Picture Failed. [104]" });
        QCOMPARE(m_session->quits, 1);
        QCOMPARE(w->stCaption()->text(), caption);
        QCOMPARE(iInstrument, 0);
        for (auto *sound : { &sndPageBack, &sndPageForward, &sndRandom }) {
            QVERIFY(!(*sound)->isPlaying());
            sound->reset();
        }
    }

    void closesOnlyWhenQuitting()
    {
        const auto w = open();
        QVERIFY(!w->close());
        QVERIFY(bColoringPagesIsOpen);
        QVERIFY(tones::Timer2());
        platform::setQuitHandler({});
        platform::quitApplication(); // the real quit: closes every window, running its close step
        platform::setQuitHandler([this] { ++m_session->quits; });
        QVERIFY(!w->isVisible());
        QVERIFY(!bColoringPagesIsOpen);
        // The notes close with the window: no tick comes after it.
        QCOMPARE(tones::Timer2(), nullptr);
    }
};

QTEST_MAIN(TestColoringWindow)
#include "tst_coloringwindow.moc"
