// The colouring window played without a mouse: with the keyboard, or with two switches that send
// Tab and Space, and what a screen reader is told meanwhile.
#include "book/captions.h"
#include "book/pagetexts.h"
#include "book/palette.h"
#include "info/hintwindows.h"
#include "platform/audio/audio.h"
#include "platform/audio/speech.h"
#include "platform/ui/accessibility.h"
#include "tests/support/accessible.h"
#include "tests/support/coloringfixtures.h"

#include <QApplication>
#include <QTest>

using namespace mGlobals;
using namespace tones;

namespace {

void key(QWidget *window, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    fixtures::press(window, k, modifiers);
}

// What a press of a control led to, for comparing a key with a click.
struct Effect
{
    QRgb colour;
    int tone;
    int page; // 0: some page other than the first
    QList<bool> hints;
    bool speaking;
    bool operator==(const Effect &) const = default;
};

Effect effectOf(const wColoringPages *w, bool randomPage)
{
    QList<bool> hints;
    for (info::Hint hint : { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter })
        hints << (info::hintWindow(hint) != nullptr);
    const int page = randomPage && w->iPageNumber != 1 ? 0 : w->iPageNumber;
    return { w->cSelectedColor, iTone, page, hints, platform::isSpeaking() };
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;

    std::unique_ptr<wColoringPages> open() { return m_session->openActive(); }

    // Tab until `control` has the focus; false when it never does.
    static bool tabTo(wColoringPages *w, QWidget *control)
    {
        for (int i = 0; i < 200 && QApplication::focusWidget() != control; ++i)
            key(w, Qt::Key_Tab);
        return QApplication::focusWidget() == control;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10))); }
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        QVERIFY(fixtures::writeThreeAreaPages());
        bSoundOn = false;
    }
    void cleanup()
    {
        for (info::Hint hint :
            { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter })
            info::closeHint(hint);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        m_session.reset();
        fixtures::removePages();
    }

    // A mouse user meets the window as before: clicks focus nothing and draw no ring.
    void nothingHasTheFocusUntilTheKeyboardIsUsed()
    {
        const auto w = open();
        QVERIFY(w);
        QTest::mouseClick(w->Rectangle(3), Qt::LeftButton);
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QTest::mouseClick(w->bbNext(), Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_L);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QVERIFY(!w->focusRing()->isVisible());
        QVERIFY(!w->isKeyboardPlay());
        QCOMPARE(accessible::description(w.get()), pagetexts::keyboardHelp(Language::English));
    }

    void keysStartKeyboardPlay_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("first");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << "Rectangle1";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << "stCaption";
        QTest::newRow("Down") << int(Qt::Key_Down) << "Rectangle1";
        QTest::newRow("Up") << int(Qt::Key_Up) << "stCaption";
    }
    void keysStartKeyboardPlay()
    {
        QFETCH(int, key);
        QFETCH(QString, first);
        const auto w = open();
        QVERIFY(w);
        ::key(w.get(), Qt::Key(key));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), first);
        QVERIFY(w->focusRing()->isVisible());
        QCOMPARE(w->focusRing()->followed(), QApplication::focusWidget());
    }

    // Tab visits every control once, the picture once for each of its areas, and wraps; Shift+Tab
    // walks the same way back.
    void tabOrder()
    {
        const auto w = open();
        QVERIFY(w);
        QStringList expected;
        for (int n = 1; n <= palette::kSwatchCount; ++n)
            expected << QStringLiteral("Rectangle%1").arg(n);
        expected << "ovlCurrentColor"
                 << "StaticText1"
                 << "StaticText2"
                 << "Canvas1 1"
                 << "Canvas1 2"
                 << "Canvas1 3"
                 << "bbPrevious"
                 << "bbNext"
                 << "BevelButton1"
                 << "stCaption"
                 << "Rectangle1";
        auto where = [&] {
            QWidget *f = QApplication::focusWidget();
            QString name = f ? f->objectName() : QStringLiteral("nothing");
            if (f == w->Canvas1())
                name += QStringLiteral(" %1").arg(w->selectedArea() + 1);
            return name;
        };
        QStringList forward;
        for (int i = 0; i < expected.size(); ++i) {
            key(w.get(), Qt::Key_Tab);
            forward << where();
        }
        QCOMPARE(forward, expected);
        QStringList back;
        for (int i = 0; i < expected.size() - 1; ++i) {
            key(w.get(), Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(where());
        }
        expected.removeLast();
        QCOMPARE(back, expected);
    }

    // Up and Down stay in the column of swatches; elsewhere the arrows step like Tab.
    void arrowsInTheSwatchColumn()
    {
        const auto w = open();
        QVERIFY(w);
        key(w.get(), Qt::Key_Down);
        key(w.get(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->Rectangle(1));
        for (int i = 0; i < 25; ++i)
            key(w.get(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->Rectangle(20));
        key(w.get(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w->ovlCurrentColor());
        key(w.get(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), w->Rectangle(20));
    }

    // Space and Enter do exactly what a click on the focused control does.
    void keysPressLikeAClick_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        const std::pair<const char *, int> keys[]
            = { { "Space", Qt::Key_Space }, { "Enter", Qt::Key_Return } };
        for (const char *control :
            { "Rectangle1", "Rectangle15", "Rectangle20", "ovlCurrentColor", "StaticText1",
                "StaticText2", "bbPrevious", "bbNext", "BevelButton1", "stCaption" })
            for (const auto &[name, k] : keys)
                QTest::addRow("%s, %s", control, name) << QString::fromLatin1(control) << k;
    }
    void keysPressLikeAClick()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        bSoundOn = true;
        const bool random = control == QLatin1String("BevelButton1");

        Effect clicked;
        {
            iTone = 0;
            const auto w = open();
            QVERIFY(w);
            QTest::mouseClick(w->content()->findChild<QWidget *>(control), Qt::LeftButton);
            clicked = effectOf(w.get(), random);
        }
        for (info::Hint hint :
            { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter })
            info::closeHint(hint);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        iTone = 0;
        const auto w = open();
        QVERIFY(w);
        QWidget *pressed = w->content()->findChild<QWidget *>(control);
        QVERIFY(tabTo(w.get(), pressed));
        ::key(w.get(), Qt::Key(key));
        const Effect typed = effectOf(w.get(), random);
        QCOMPARE(typed.colour, clicked.colour);
        QCOMPARE(typed.tone, clicked.tone);
        QCOMPARE(typed.page, clicked.page);
        QCOMPARE(typed.hints, clicked.hints);
        QCOMPARE(typed.speaking, clicked.speaking);
    }

    // For every area of the page, Space fills exactly what a click at the area's own point
    // fills, with the same note.
    void fillingAnAreaByKeyboardIsAClick()
    {
        bSoundOn = true;
        const int count = pageareas::Areas::find(fixtures::page()).count();
        QCOMPARE(count, 3);
        for (int area = 0; area < count; ++area) {
            QImage byClick;
            int toneByClick = 0;
            QPoint at;
            {
                iTone = 60;
                const auto w = open();
                QVERIFY(w);
                at = w->areas().area(area).at;
                QTest::mouseClick(w->Rectangle(1), Qt::LeftButton);
                QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, at);
                byClick = w->p;
                toneByClick = iTone;
            }
            iTone = 60;
            const auto w = open();
            QVERIFY(w);
            QVERIFY(tabTo(w.get(), w->Rectangle(1)));
            key(w.get(), Qt::Key_Space);
            QVERIFY(tabTo(w.get(), w->Canvas1()));
            for (int i = 0; i < area; ++i)
                key(w.get(), Qt::Key_Tab);
            QCOMPARE(w->selectedArea(), area);
            key(w.get(), Qt::Key_Space);
            QVERIFY2(w->p == byClick, qPrintable(QStringLiteral("area %1").arg(area + 1)));
            QVERIFY(w->p.pixel(at) != fixtures::page().pixel(at));
            QCOMPARE(iTone, toneByClick);
        }
    }

    // The arrows move to the nearest area that way; with none that way, the choice stays.
    void arrowsMoveBetweenAreas()
    {
        const auto w = open();
        QVERIFY(w);
        QVERIFY(tabTo(w.get(), w->Canvas1()));
        key(w.get(), Qt::Key_Tab); // box A
        const int boxA = w->areas().indexAt(fixtures::kInsideA);
        const int boxB = w->areas().indexAt(fixtures::kInsideB);
        QCOMPARE(w->selectedArea(), boxA);
        key(w.get(), Qt::Key_Right);
        QCOMPARE(w->selectedArea(), boxB);
        key(w.get(), Qt::Key_Right);
        QCOMPARE(w->selectedArea(), boxB);
        key(w.get(), Qt::Key_Left);
        QCOMPARE(w->selectedArea(), boxA);
        QCOMPARE(QApplication::focusWidget(), w->Canvas1());
    }

    // The chosen area's edge is drawn over the page on the screen, never into the picture that
    // is filled and printed.
    void theEdgeNeverReachesThePicture()
    {
        const auto w = open();
        QVERIFY(w);
        QVERIFY(tabTo(w.get(), w->Canvas1()));
        key(w.get(), Qt::Key_Tab); // box A: (104, 104) to (295, 295) inside its outline
        const QImage page = w->p.copy();
        const QPoint edge(150, 104);
        const auto shown = [&] { return w->Canvas1()->grab().toImage().pixel(edge) & 0xffffff; };
        QVERIFY(shown() == 0x000000 || shown() == 0xffffff);
        const QRgb first = shown();
        // The dashes move.
        QTRY_VERIFY(shown() != first);
        QCOMPARE(w->p, page);
        QCOMPARE(w->p.pixel(edge) & 0xffffff, 0xffffffu);
        key(w.get(), Qt::Key_Tab, Qt::ShiftModifier);
        key(w.get(), Qt::Key_Tab, Qt::ShiftModifier); // the ground, then L: no edge
        QCOMPARE(QApplication::focusWidget(), w->StaticText2());
        QCOMPARE(w->Canvas1()->grab().toImage().pixel(edge) & 0xffffff, 0xffffffu);
    }

    // A click puts the ring and the area's edge away, the focus staying where it is, until the
    // next key: a mouse user is not shown where the keyboard was.
    void aClickPutsTheRingAwayUntilTheNextKey()
    {
        const auto w = open();
        QVERIFY(w);
        QVERIFY(tabTo(w.get(), w->Canvas1()));
        key(w.get(), Qt::Key_Tab); // box A
        const QPoint edge(150, 104);
        const auto shown = [&] { return w->Canvas1()->grab().toImage().pixel(edge) & 0xffffff; };
        QVERIFY(w->focusRing()->isVisible());
        QTest::mouseClick(w->Rectangle(3), Qt::LeftButton);
        QVERIFY(!w->focusRing()->isVisible());
        QCOMPARE(shown(), 0xffffffu);
        QCOMPARE(QApplication::focusWidget(), w->Canvas1());
        key(w.get(), Qt::Key_Right); // box B
        QVERIFY(w->focusRing()->isVisible());
        QCOMPARE(w->selectedArea(), w->areas().indexAt(fixtures::kInsideB));
        QTest::mouseClick(w->bbNext(), Qt::LeftButton);
        QVERIFY(!w->focusRing()->isVisible());
        key(w.get(), Qt::Key_L);
        QVERIFY(w->focusRing()->isVisible());
    }

    // A fill by the mouse that joins two areas while the picture has the keyboard's focus: the
    // areas are found again, and the next key goes on from the area chosen, not from its old
    // number.
    void aMouseFillThatJoinsAreas()
    {
        // Box A in two halves, white and red, with no outline between them.
        QImage page = fixtures::page();
        for (int y = 104; y < 296; ++y)
            for (int x = 200; x < 296; ++x)
                page.setPixel(x, y, 0xffff0000);
        QVERIFY(fixtures::writePage(1, page));
        const auto w = open();
        QVERIFY(w);
        QCOMPARE(w->areas().count(), 4);
        QVERIFY(tabTo(w.get(), w->Canvas1()));
        for (int i = 0; i < 3; ++i)
            key(w.get(), Qt::Key_Tab);
        QCOMPARE(w->selectedArea(), w->areas().indexAt(fixtures::kInsideB));
        QTest::mouseClick(w->Rectangle(1), Qt::LeftButton); // red
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, QPoint(150, 200)); // the white half
        QCOMPARE(w->areas().count(), 3);
        QCOMPARE(w->selectedArea(), w->areas().indexAt(fixtures::kInsideB));
        key(w.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(w->selectedArea(), w->areas().indexAt(fixtures::kInsideA));
        key(w.get(), Qt::Key_Right);
        QCOMPARE(w->selectedArea(), w->areas().indexAt(fixtures::kInsideB));
    }

    // The ring lies around the control, three pixels deep, black and white, and leaves the
    // control's own pixels alone.
    void theFocusRing()
    {
        const auto w = open();
        QVERIFY(w);
        const QImage before = w->content()->grab().toImage();
        QVERIFY(tabTo(w.get(), w->Rectangle(15)));
        const QRect swatch = w->Rectangle(15)->geometry();
        const QImage shown = w->content()->grab().toImage();
        const int y = swatch.center().y();
        auto colour = [&](int x) { return shown.pixel(x, y) & 0xffffff; };
        QCOMPARE(w->focusRing()->thickness(), 3);
        QCOMPARE(colour(swatch.left() - 1), 0x000000u);
        QCOMPARE(colour(swatch.left() - 2), 0xffffffu);
        QCOMPARE(colour(swatch.left() - 3), 0x000000u);
        QCOMPARE(shown.pixel(swatch.left() - 4, y), before.pixel(swatch.left() - 4, y));
        for (int x = swatch.left(); x <= swatch.right(); ++x)
            QCOMPARE(shown.pixel(x, y), before.pixel(x, y));
    }

    // What a screen reader is told: each result as the focused control's description, which
    // screen readers speak when it changes, in the interface's language.
    void resultsAreAnnounced_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // red chosen, lighter, area, filled, next page
        QTest::newRow("English") << "English"
                                 << QStringList { "Red", "Red, lighter",
                                        "Area 1 of 3, white, all around",
                                        "Area 1 of 3, red, lighter, all around", "Page 2: " };
        QTest::newRow("French") << "French"
                                << QStringList { "Rouge", "Rouge, plus clair",
                                       "Zone 1 sur 3, blanc, tout autour",
                                       "Zone 1 sur 3, rouge, plus clair, tout autour",
                                       "Page 2 : " };
    }
    void resultsAreAnnounced()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        sLanguage = language;
        const auto w = open();
        QVERIFY(w);
        QCOMPARE(accessible::description(w.get()), pagetexts::keyboardHelp(languageOf(language)));
        // Each result as the focused control's description, and as the notification a screen
        // reader speaks.
        const auto told = [&](QWidget *control, const QString &text) {
            QWidget *notice = platform::announcer(w.get());
            return accessible::description(control) == text && notice
                && accessible::role(notice) == QAccessible::Notification
                && accessible::name(notice) == text && notice->isVisible();
        };
        key(w.get(), Qt::Key_Tab);
        QCOMPARE(accessible::description(w->Rectangle(1)), QString());
        key(w.get(), Qt::Key_Space);
        QVERIFY(told(w->Rectangle(1), texts[0]));
        key(w.get(), Qt::Key_L);
        QVERIFY(told(w->Rectangle(1), texts[1]));
        QCOMPARE(accessible::name(w->ovlCurrentColor()),
            pagetexts::currentColourName(languageOf(language), w->cSelectedColor));
        QVERIFY(tabTo(w.get(), w->Canvas1()));
        // Coming into the picture, the area is its description, heard with the picture.
        QCOMPARE(accessible::description(w->Canvas1()), texts[2]);
        QVERIFY(!told(w->Canvas1(), texts[2]));
        key(w.get(), Qt::Key_Space);
        QVERIFY(told(w->Canvas1(), texts[3]));
        QVERIFY(tabTo(w.get(), w->bbNext()));
        key(w.get(), Qt::Key_Space);
        QCOMPARE(w->iPageNumber, 2);
        QVERIFY(told(w->bbNext(), texts[4] + captions::text(2, languageOf(language)).trimmed()));
        // Once the focus has moved on, coming back does not repeat an old result.
        key(w.get(), Qt::Key_Tab);
        QCOMPARE(accessible::description(w->bbNext()), QString());
        QCOMPARE(accessible::description(w->Rectangle(1)), QString());
        QCOMPARE(w->locale().language(),
            language == QLatin1String("French") ? QLocale::French : QLocale::English);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestKeyboard test;
    const int result = QTest::qExec(&test, argc, argv);
    platform::audio::shutdown();
    return result;
}
#include "tst_coloringkeyboard.moc"
