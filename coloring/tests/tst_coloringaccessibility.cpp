/*
 * Exercises the colouring window through the accessibility helpers: the names and roles it
 * reports, and what a press made as assistive technology makes it does to colour, tone, page,
 * speech and hint windows. Each test function opens its window from the fixture session that init
 * builds. Rows that test wording set sLanguage before opening, so the window is built in that
 * language. cleanup closes the three hints and drops the session before removing the fixture
 * pages. A custom main runs the tests and then shuts the audio down.
 */
#include "book/captions.h"
#include "book/pagetexts.h"
#include "book/palette.h"
#include "info/hintwindows.h"
#include "platform/audio/audio.h"
#include "platform/audio/speech.h"
#include "tests/support/accessible.h"
#include "tests/support/coloringfixtures.h"

#include <QSet>
#include <QTest>

using namespace mGlobals;
using namespace tones;

// Lets info::Hint serve as a QTest data column, which the hint-pressing rows need.
Q_DECLARE_METATYPE(info::Hint)

// The colouring window through the interfaces screen readers and switch access use.
class TestColoringAccessibility : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;

private Q_SLOTS:
    // Runs before every row, so each row gets a new session and starts with sound off; rows that
    // need sound switch it on themselves.
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        bSoundOn = false;
    }
    void cleanup()
    {
        // Hints live outside the window, so a hint one row opened would otherwise still be open
        // when the next row checks that none is.
        for (info::Hint hint :
            { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter })
            info::closeHint(hint);
        // The session goes first, then the pages the fixtures wrote are removed.
        m_session.reset();
        fixtures::removePages();
    }

    void names_data()
    {
        QTest::addColumn<QString>("language");
        // The picture, then swatches 1, 12 and 20.
        QTest::addColumn<QStringList>("pictureAndSwatches");
        // The circle with the colour it shows (white), D, L, <, >, Random.
        QTest::addColumn<QStringList>("controls");
        // The first column is the value stored in sLanguage; the lists hold the names expected in
        // that language.
        QTest::newRow("English") << "English"
                                 << QStringList { "Page 1: What is this kitty thinking?", "Red",
                                        "Light blue", "Gray" }
                                 << QStringList { "Current colour: white", "Darker", "Lighter",
                                        "Previous page", "Next page", "Random" };
        QTest::newRow("Spanish") << "Spanish"
                                 << QStringList { "Página 1: ¿En qué piensa este gatito?", "Rojo",
                                        "Azul claro", "Gris" }
                                 << QStringList { "Color actual: blanco", "Más oscuro", "Más claro",
                                        "Página anterior", "Página siguiente", "Azar" };
        QTest::newRow("French") << "French"
                                << QStringList { "Page 1 : Que pense ce chaton?", "Rouge",
                                       "Bleu clair", "Gris" }
                                << QStringList { "Couleur actuelle : blanc", "Plus foncé",
                                       "Plus clair", "Page précédente", "Page suivante",
                                       "Aléatoire" };
    }
    void names()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, pictureAndSwatches);
        QFETCH(QStringList, controls);
        // Set before open() so that the window and its names are built in this language.
        sLanguage = language;
        const auto w = m_session->open();

        QCOMPARE(accessible::name(w->Canvas1()), pictureAndSwatches[0]);
        QCOMPARE(accessible::role(w->Canvas1()), QAccessible::Graphic);
        QSet<QString> swatchNames;
        // Every swatch must have a non-empty name and the role of a button; the message names the
        // swatch number that failed.
        for (int n = 1; n <= palette::kSwatchCount; ++n) {
            const QString name = accessible::name(w->Rectangle(n));
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(n)));
            swatchNames.insert(name);
            QCOMPARE(accessible::role(w->Rectangle(n)), QAccessible::PushButton);
        }
        // Names are collected in a set, so its size equals kSwatchCount only when no two swatches
        // share a name.
        QCOMPARE(swatchNames.size(), palette::kSwatchCount);
        QCOMPARE(accessible::name(w->Rectangle(1)), pictureAndSwatches[1]);
        QCOMPARE(accessible::name(w->Rectangle(12)), pictureAndSwatches[2]);
        QCOMPARE(accessible::name(w->Rectangle(20)), pictureAndSwatches[3]);

        // The order here matches the controls column: circle, D, L, previous, next, random.
        const QStringList shown { accessible::name(w->ovlCurrentColor()),
            accessible::name(w->StaticText1()), accessible::name(w->StaticText2()),
            accessible::name(w->bbPrevious()), accessible::name(w->bbNext()),
            accessible::name(w->BevelButton1()) };
        QCOMPARE(shown, controls);
        // The labels are named by what they show.
        QCOMPARE(accessible::name(w->stPage()), w->stPage()->text());
        // The name is compared with the trimmed text, so whitespace around the caption is not read
        // out.
        QCOMPARE(accessible::name(w->stCaption()), w->stCaption()->text().trimmed());
        // The caption reads itself aloud when clicked: a button, named by its text.
        QCOMPARE(accessible::role(w->stCaption()), QAccessible::PushButton);
        QCOMPARE(accessible::role(w->stPage()), QAccessible::StaticText);
        // Unlike the caption, the page label is plain text that cannot be pressed.
        QVERIFY(!accessible::pressable(w->stPage()));
    }

    // A shade the L and D keys made is named after the swatch it is nearest to.
    void theCircleTellsTheColour_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("colour");
        // An empty key string names the swatch alone; three presses of d still read only "red,
        // darker", without a count.
        QTest::newRow("red") << "English" << 1 << ""
                             << "Current colour: red";
        QTest::newRow("red, darker") << "English" << 1 << "ddd"
                                     << "Current colour: red, darker";
        QTest::newRow("black, lighter") << "English" << 15 << "l"
                                        << "Current colour: black, lighter";
        QTest::newRow("pink, darker") << "Spanish" << 2 << "D"
                                      << "Color actual: rosa, más oscuro";
        QTest::newRow("blue, lighter") << "French" << 11 << "LL"
                                       << "Couleur actuelle : bleu, plus clair";
        // White pressed lighter stays plain "blanc", with no "plus clair" added.
        QTest::newRow("white cannot be lighter") << "French" << 16 << "l"
                                                 << "Couleur actuelle : blanc";
    }
    void theCircleTellsTheColour()
    {
        QFETCH(QString, language);
        QFETCH(int, swatch);
        QFETCH(QString, keys);
        QFETCH(QString, colour);
        sLanguage = language;
        const auto w = m_session->open();
        QVERIFY(accessible::press(w->Rectangle(swatch)));
        // Each character goes straight to Event_KeyDown, and the rows use both lower and upper
        // case.
        for (QChar key : keys)
            w->Event_KeyDown(key);
        QCOMPARE(accessible::name(w->ovlCurrentColor()), colour);
    }

    void pressingASwatchSelectsItsColour_data()
    {
        QTest::addColumn<int>("swatch");
        QTest::newRow("top") << 1;
        QTest::newRow("middle") << 12;
        QTest::newRow("bottom") << 20;
    }
    void pressingASwatchSelectsItsColour()
    {
        QFETCH(int, swatch);
        // Sound is on before the window opens so the press can set a tone.
        bSoundOn = true;
        const auto w = m_session->open();
        // Zeroed after opening, so a matching tone below can only come from the press.
        iTone = 0;
        QVERIFY(accessible::press(w->Rectangle(swatch)));
        // Swatches are numbered from 1 and kSwatches from 0: swatch 12 is kSwatches[11].
        QCOMPARE(w->cSelectedColor, palette::kSwatches[std::size_t(swatch - 1)]);
        QCOMPARE(w->ovlCurrentColor()->fillColor(), QColor::fromRgb(w->cSelectedColor));
        QCOMPARE(iTone, palette::note(swatch));
        QCOMPARE(accessible::name(w->ovlCurrentColor()),
            pagetexts::currentColourName(Language::English, w->cSelectedColor));
    }

    // Each page button, pressed the way assistive technology presses it, turns the page as a
    // click does, and the picture is named after the new page.
    void pressingAPageButtonTurnsThePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("language");
        // The page is random, so 0 asks only that it has left page 1.
        QTest::addColumn<int>("to"); // 0: any page but the first
        QTest::addColumn<QString>("picture"); // the page number, then the caption
        // From page 1, previous lands on page 100 and next on page 2.
        QTest::newRow("previous") << "bbPrevious"
                                  << "English" << 100 << "Page %1: ";
        QTest::newRow("next") << "bbNext"
                              << "Spanish" << 2 << "Página %1: ";
        QTest::newRow("random") << "BevelButton1"
                                << "French" << 0 << "Page %1 : ";
    }
    void pressingAPageButtonTurnsThePage()
    {
        QFETCH(QString, button);
        QFETCH(QString, language);
        QFETCH(int, to);
        QFETCH(QString, picture);
        sLanguage = language;
        const auto w = m_session->open();
        // The window must be exposed before the button is pressed.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The button is found by the object name given in the row.
        auto *pressed = w->content()->findChild<QAbstractButton *>(button);
        QVERIFY(pressed);
        QVERIFY(accessible::press(pressed));
        // Polls until the page changes, then checks the exact page only when the row names one.
        QTRY_VERIFY(w->iPageNumber != 1);
        if (to)
            QCOMPARE(w->iPageNumber, to);
        const QString caption = captions::text(w->iPageNumber, languageOf(language));
        QCOMPARE(w->stCaption()->text(), caption);
        // The picture's name is the formatted prefix followed by the trimmed caption, for example
        // "Página 2: " and then the caption of page 2.
        QCOMPARE(accessible::name(w->Canvas1()), picture.arg(w->iPageNumber) + caption.trimmed());
        QCOMPARE(accessible::name(w->stPage()), w->stPage()->text());
        // The session must have recorded no messages while the page turned.
        QVERIFY(m_session->messages.isEmpty());
    }

    void pressingTheCaptionReadsItAloud_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void pressingTheCaptionReadsItAloud()
    {
        QFETCH(bool, soundOn);
        // Waits up to ten seconds for audio before any speech is checked.
        QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10)));
        sLanguage = QStringLiteral("Spanish");
        const auto w = m_session->open();
        // Sound is set after opening, so it only governs the press of the caption.
        bSoundOn = soundOn;
        QVERIFY(accessible::press(w->stCaption()));
        // Speech must have begun at once with sound on, and must not have begun with sound off.
        QCOMPARE(platform::isSpeaking(), soundOn);
        // Waits up to twenty seconds for speech to end, so the next row does not start while
        // speaking.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        if (soundOn)
            QCOMPARE(platform::lastSpeechVoice(), QStringLiteral("es"));
    }

    void pressingTheCircleOrALetterShowsItsHint_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<info::Hint>("hint");
        QTest::newRow("circle") << "ovlCurrentColor" << info::Hint::CurrentColor;
        QTest::newRow("D") << "StaticText1" << info::Hint::Darker;
        QTest::newRow("L") << "StaticText2" << info::Hint::Lighter;
    }
    void pressingTheCircleOrALetterShowsItsHint()
    {
        QFETCH(QString, control);
        QFETCH(info::Hint, hint);
        const auto w = m_session->open();
        // cleanup closed every hint, so the press must be what opens this one.
        QVERIFY(!info::hintWindow(hint));
        QVERIFY(accessible::press(w->content()->findChild<QWidget *>(control)));
        QVERIFY(info::hintWindow(hint));
    }
};

// A custom main rather than QTEST_MAIN, so audio is shut down after all tests have run but before
// the result is returned.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestColoringAccessibility test;
    const int result = QTest::qExec(&test, argc, argv);
    platform::audio::shutdown();
    return result;
}
#include "tst_coloringaccessibility.moc"
