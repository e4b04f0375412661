/*
 * Tests the four hint windows through the info calls that open, find and close them: showHint
 * opens or raises a hint, hintWindow returns its window or null, closeHint and closeHintsOnReturn
 * close it, and each hint's open flag must track its window. Every test reads and sets the shared
 * mGlobals language, font and sound settings, which init resets before each test. cleanup closes
 * every hint, deletes windows queued for deletion and resets the window scale, so each test starts
 * with no hint open. A window that was closed must be flushed with its deferred delete before the
 * same hint is asked for again.
 */
#include "info/hintwindows.h"
#include "platform/audio/audio.h"
#include "platform/audio/speech.h"
#include "platform/system/fonts.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"
#include "tests/support/accessible.h"
#include "tests/support/infofixtures.h"
#include "tests/support/layoutchecks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace mGlobals;

using info::Hint;

// Registers Hint so it can be a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(info::Hint)

namespace {

// Each hint's open flag, by name.
bool flagOf(Hint hint)
{
    // Indexed by the enum's integer value, so the entries must follow the order of Hint's
    // enumerators, the same order kAll uses.
    static bool (*const flags[])() = { &info::bCurrColorWinOpen, &info::bDarkerWinOpen,
        &info::bLighterCWinOpen, &info::bPrintWinOpen };
    // The function is called here, so the flag is read when asked for, not when the table is
    // built.
    return flags[int(hint)]();
}

// Counts shown top-level widgets with this object name, so a second request that made a duplicate
// window would give 2.
int visibleWindowsNamed(const QString &name)
{
    int n = 0;
    // Each bool adds 0 or 1.
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible() && w->objectName() == name;
    return n;
}

// Every hint in one list; cleanup and the per-hint checks walk it so no hint is missed.
constexpr Hint kAll[] = { Hint::CurrentColor, Hint::Darker, Hint::Lighter, Hint::Print };

} // namespace

// QTest runs initTestCase once, then init, each test function (once per data row) and cleanup in
// turn, then cleanupTestCase.
class TestHintWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The audio the test started ends before exit(), with the test.
    void cleanupTestCase() { platform::audio::shutdown(); }
    // Runs once before any window is made; the whole run stops if the picture cannot be copied.
    void initTestCase()
    {
        platform::installFontSubstitutions();
        QVERIFY(fixtures::copyShipped(QStringLiteral("bear.pict")));
    }

    // Every test starts in English with Geneva and sound off, so only rows that turn sound on can
    // make speech.
    void init()
    {
        sTheFont = QStringLiteral("Geneva");
        sLanguage = QStringLiteral("English");
        bSoundOn = false;
    }

    // Closes every hint even if a test failed midway, so the next test's check that no hint is
    // open still holds.
    void cleanup()
    {
        for (Hint hint : kAll)
            info::closeHint(hint);
        // Windows closed with deleteLater are only deleted when their deferred delete is
        // delivered; flushing it here ends them before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A scale left by one test would otherwise change sizes in the next.
        platform::setWindowScale(1);
    }

    // One row per hint and language: the expected object name, label text and horizontal
    // alignment; CurrentColor and Print are centred, Darker and Lighter left-aligned.
    void textsAndLayout_data()
    {
        QTest::addColumn<Hint>("hint");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");

        // Kept as int because the test compares the masked alignment as an int.
        const int centred = Qt::AlignHCenter, left = Qt::AlignLeft;
        QTest::newRow("circle, English")
            << Hint::CurrentColor << "English"
            << "wCurrentColorMsg"
            << "This circle displays the currently selected color." << centred;
        QTest::newRow("circle, Spanish")
            << Hint::CurrentColor << "Spanish"
            << "wCurrentColorMsg"
            << "Este círculo muestra el color seleccionado actualmente." << centred;
        QTest::newRow("circle, French") << Hint::CurrentColor << "French"
                                        << "wCurrentColorMsg"
                                        << "Ce cercle affiche la couleur sélectionnée." << centred;
        QTest::newRow("darker, English")
            << Hint::Darker << "English"
            << "wDarkerMsg"
            << "Tap the D key on your keyboard to DARKEN the currently selected color." << left;
        QTest::newRow("darker, Spanish") << Hint::Darker << "Spanish"
                                         << "wDarkerMsg"
                                         << "Toque D clave para oscurecer el color." << left;
        QTest::newRow("darker, French")
            << Hint::Darker << "French"
            << "wDarkerMsg"
            << "Appuyez sur D sur votre clavier pour foncer la couleur sélectionnée." << left;
        QTest::newRow("lighter, English")
            << Hint::Lighter << "English"
            << "wLighterMsg"
            << "Tap the L key on your keyboard to LIGHTEN the currently selected color." << left;
        QTest::newRow("lighter, Spanish") << Hint::Lighter << "Spanish"
                                          << "wLighterMsg"
                                          << "Toque L clave para aclarar el color." << left;
        QTest::newRow("lighter, French")
            << Hint::Lighter << "French"
            << "wLighterMsg"
            << "Appuyez sur L sur votre clavier pour allégez la couleur sélectionnée." << left;
        QTest::newRow("print, English")
            << Hint::Print << "English"
            << "wPrintMsg"
            << "Printing has not been enabled.  Ctrl+H for more info." << centred;
        QTest::newRow("print, Spanish")
            << Hint::Print << "Spanish"
            << "wPrintMsg"
            << "La impresión no ha sido activado. Ctrl + H para obtener más información."
            << centred;
        QTest::newRow("print, French")
            << Hint::Print << "French"
            << "wPrintMsg"
            << "L'impression n'a pas été activé. Ctrl + H pour plus d'informations." << centred;
        // A language with no text of its own falls back to the English sentence.
        QTest::newRow("unknown language reads English")
            << Hint::Darker << "German"
            << "wDarkerMsg"
            << "Tap the D key on your keyboard to DARKEN the currently selected color." << left;
    }
    void textsAndLayout()
    {
        QFETCH(Hint, hint);
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        // Set before showing, since the text is chosen when the window opens.
        sLanguage = language;

        // cleanup closed everything, so the flag must start false.
        QVERIFY(!flagOf(hint));
        info::showHint(hint);
        info::HintWindow *w = info::hintWindow(hint);
        QVERIFY(w);
        // Waits for the window to be exposed before checking the flag and its geometry.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(flagOf(hint));
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->size(), QSize(470, 120));
        // Equal minimum and maximum sizes mean the 470 by 120 window cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->windowType(), Qt::Dialog);
        QCOMPARE(w->StaticText1()->text(), text);
        // The mask drops vertical flags, so for example AlignHCenter with AlignVCenter compares
        // equal to AlignHCenter.
        QCOMPARE(int(w->StaticText1()->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(w->PushButton1()->text(), QStringLiteral("OK"));
        QVERIFY(w->Canvas1()->backdrop());

        // Each check returns the names of the children that break it; an empty list passes.
        const auto &places = info::kHintPlaces[std::size_t(hint)];
        QCOMPARE(layoutchecks::misplaced(w, places), QStringList());
        QCOMPARE(layoutchecks::unplaced(w, places), QStringList());
        QCOMPARE(layoutchecks::outside(w, places), QStringList());
        QCOMPARE(layoutchecks::overlapping(w, places), QStringList());
        // The whole sentence fits its label, and OK its button, at every scale.
        QCOMPARE(layoutchecks::overflowsAtEachScale({ w->StaticText1(), w->PushButton1() }),
            QStringList());
    }

    // Frameless and untitled: the window is known by its sentence, in the window's language.
    void accessibleNames_data()
    {
        // The bear column is the picture's accessible name in that language.
        QTest::addColumn<Hint>("hint");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("bear");
        QTest::newRow("circle, English") << Hint::CurrentColor << "English"
                                         << "Bear";
        QTest::newRow("D, Spanish") << Hint::Darker << "Spanish"
                                    << "Oso";
        QTest::newRow("printing, French") << Hint::Print << "French"
                                          << "Ours";
    }
    void accessibleNames()
    {
        QFETCH(Hint, hint);
        QFETCH(QString, language);
        QFETCH(QString, bear);
        sLanguage = language;
        info::showHint(hint);
        info::HintWindow *w = info::hintWindow(hint);
        QVERIFY(w);
        // Read from the label, so each row only picks the language and the window's name is
        // checked against whatever sentence was shown.
        const QString sentence = w->StaticText1()->text();
        QVERIFY(!sentence.isEmpty());
        QCOMPARE(accessible::name(w), sentence);
        QCOMPARE(accessible::role(w), QAccessible::Dialog);
        QCOMPARE(accessible::name(w->StaticText1()), sentence);
        QCOMPARE(accessible::name(w->Canvas1()), bear);
        QCOMPARE(accessible::role(w->Canvas1()), QAccessible::Graphic);
        QCOMPARE(accessible::name(w->PushButton1()), QStringLiteral("OK"));
        // The OK button is pressed as Qt's buttons are: it closes the window.
        QPointer<info::HintWindow> window = w;
        QVERIFY(accessible::press(w->PushButton1()));
        // Polls, since closing may finish only after events are processed.
        QTRY_VERIFY(!window || !window->isVisible());
        QVERIFY(!flagOf(hint));
    }

    // Speech comes only in English with sound on; each row shows the Lighter hint.
    void speechOnlyInEnglishWithSoundOn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("speaks");
        QTest::newRow("English, sound on") << "English" << true << true;
        QTest::newRow("English, sound off") << "English" << false << false;
        QTest::newRow("Spanish") << "Spanish" << true << false;
        QTest::newRow("French") << "French" << true << false;
    }
    void speechOnlyInEnglishWithSoundOn()
    {
        QFETCH(QString, language);
        QFETCH(bool, soundOn);
        QFETCH(bool, speaks);
        // Waits up to 15 seconds for speech from an earlier row to end, so the next check sees
        // only this row's.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 15000);
        sLanguage = language;
        bSoundOn = soundOn;
        info::showHint(Hint::Lighter);
        // Checked straight after showHint, so speech must already have started by the time it
        // returns.
        QCOMPARE(platform::isSpeaking(), speaks);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 15000);
        // Asked again while open: nothing is said again.
        info::showHint(Hint::Lighter);
        QVERIFY(!platform::isSpeaking());
    }

    // The print hint's spoken sentence differs from its label, which reads Ctrl+H, as the English
    // print row shows.
    void spokenTexts()
    {
        QCOMPARE(info::spokenText(Hint::CurrentColor),
            QStringLiteral("This circle displays the currently selected color."));
        QCOMPARE(info::spokenText(Hint::Darker),
            QStringLiteral(
                "Tap the D key on your keyboard to DARKEN the currently selected color."));
        QCOMPARE(info::spokenText(Hint::Lighter),
            QStringLiteral(
                "Tap the L key on your keyboard to LIGHTEN the currently selected color."));
        // The label shows the shortcut; the voice says it in words.
        QCOMPARE(info::spokenText(Hint::Print),
            QStringLiteral("Printing has not been enabled.  Press control plus H for more info."));
    }

    void secondRequestRaisesTheSameWindow()
    {
        info::showHint(Hint::Darker);
        info::HintWindow *first = info::hintWindow(Hint::Darker);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // A language change while it is open changes nothing: the text was chosen at opening.
        sLanguage = QStringLiteral("French");
        info::showHint(Hint::Darker);
        // The same pointer shows the window was raised, not made again.
        QCOMPARE(info::hintWindow(Hint::Darker), first);
        QCOMPARE(visibleWindowsNamed(QStringLiteral("wDarkerMsg")), 1);
        QCOMPARE(first->StaticText1()->text(),
            QStringLiteral(
                "Tap the D key on your keyboard to DARKEN the currently selected color."));

        // Closed and asked for again, it is a new window in the new language.
        info::closeHint(Hint::Darker);
        // The closed window must be gone before asking again, so the new request makes a new
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        info::showHint(Hint::Darker);
        QCOMPARE(info::hintWindow(Hint::Darker)->StaticText1()->text(),
            QStringLiteral("Appuyez sur D sur votre clavier pour foncer la couleur sélectionnée."));
    }

    // A key of 0 means clicking OK with the mouse; any other value is the key pressed in the hint.
    void okAndReturnClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("click OK") << 0;
        QTest::newRow("press Return") << int(Qt::Key_Return);
        QTest::newRow("press Escape") << int(Qt::Key_Escape);
    }
    void okAndReturnClose()
    {
        QFETCH(int, key);
        QWidget opener;
        opener.show();
        opener.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        // The opener is passed so the keyboard can go back to it when the hint closes.
        info::showHint(Hint::Lighter, &opener);
        QPointer<info::HintWindow> w = info::hintWindow(Hint::Lighter);
        // Key clicks only reach the hint once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (key)
            QTest::keyClick(w, Qt::Key(key));
        else
            QTest::mouseClick(w->PushButton1(), Qt::LeftButton);
        // Flag and pointer clear at once on closing, while deletion may come later, hence the wait
        // below.
        QVERIFY(!info::bLighterCWinOpen());
        QVERIFY(!info::hintWindow(Hint::Lighter));
        QTRY_VERIFY(w.isNull());
        // The keyboard goes back to the window the hint came from.
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        // Coming back to a window afterwards opens nothing.
        info::closeHintsOnReturn({ Hint::CurrentColor, Hint::Darker, Hint::Lighter, Hint::Print });
        QCOMPARE(visibleWindowsNamed(QStringLiteral("wLighterMsg")), 0);
    }

    // open is what is shown, rule the hints the returned-to window closes, left the hints expected
    // to stay open.
    void returnClosesExactlyTheOpenOnes_data()
    {
        QTest::addColumn<QList<Hint>>("open");
        QTest::addColumn<QList<Hint>>("rule");
        QTest::addColumn<QList<Hint>>("left");
        const QList<Hint> all(std::begin(kAll), std::end(kAll));
        QTest::newRow("colouring window, two open")
            << QList<Hint> { Hint::CurrentColor, Hint::Darker } << all << QList<Hint> {};
        QTest::newRow("colouring window, all open") << all << all << QList<Hint> {};
        QTest::newRow("help window leaves the palette hints") << QList<Hint> { Hint::Darker,
            Hint::Print } << QList<Hint> { Hint::Print } << QList<Hint> { Hint::Darker };
        QTest::newRow("help window, nothing of its own open")
            << QList<Hint> { Hint::Lighter } << QList<Hint> { Hint::Print }
            << QList<Hint> { Hint::Lighter };
    }
    void returnClosesExactlyTheOpenOnes()
    {
        QFETCH(QList<Hint>, open);
        QFETCH(QList<Hint>, rule);
        QFETCH(QList<Hint>, left);
        for (Hint hint : open)
            info::showHint(hint);
        // A one-hint rule is passed as is; any longer rule is passed as all four hints, which
        // every longer rule in the data is.
        if (rule.size() == 1)
            info::closeHintsOnReturn({ rule.front() });
        else
            info::closeHintsOnReturn(
                { Hint::CurrentColor, Hint::Darker, Hint::Lighter, Hint::Print });
        // Both flag and window are checked for every hint, so a wrong closure and a wrong survivor
        // both fail.
        for (Hint hint : kAll) {
            const bool stays = left.contains(hint);
            QCOMPARE(flagOf(hint), stays);
            QCOMPARE(info::hintWindow(hint) != nullptr, stays);
        }
    }

    // A click on a window that is not active yet opens a hint before that window's activation
    // arrives (X without a window manager): that activation must not close the new hint.
    void theOpenersOwnActivationIsNoReturn()
    {
        QWidget opener;
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // The opener is not active, so showing the hint from it sets up the case where the
        // opener's activation may still arrive afterwards.
        QVERIFY(!opener.isActiveWindow());

        info::showHint(Hint::CurrentColor, &opener);
        info::HintWindow *w = info::hintWindow(Hint::CurrentColor);
        // Activation is asked for, since a window manager may not give it by itself.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The hint has been active: the next return closes it.
        info::closeHintsOnReturn({ Hint::CurrentColor });
        // The hint had become active before the return, so this single return closes it.
        QVERIFY(!info::bCurrColorWinOpen());

        // Same, but the opener's activation overtakes the hint's own.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        info::showHint(Hint::CurrentColor, &opener);
        w = info::hintWindow(Hint::CurrentColor);
        // The first return after opening from an inactive opener is taken as that opener's
        // activation and leaves the hint open.
        info::closeHintsOnReturn({ Hint::CurrentColor }); // the click's own activation
        QVERIFY(info::bCurrColorWinOpen());
        QVERIFY(info::hintWindow(Hint::CurrentColor) == w);
        info::closeHintsOnReturn({ Hint::CurrentColor }); // the child comes back
        QVERIFY(!info::bCurrColorWinOpen());

        // From an active opener there is no activation to wait for.
        opener.activateWindow();
        // The opener is already active, so no activation of its own is pending and the first
        // return closes the hint.
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        info::showHint(Hint::CurrentColor, &opener);
        info::closeHintsOnReturn({ Hint::CurrentColor });
        QVERIFY(!info::bCurrColorWinOpen());
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestHintWindows)
#include "tst_hintwindows.moc"
