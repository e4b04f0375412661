/*
 * Drives the colouring window's page turning through its previous, next and random buttons, and
 * checks the page number, file name, labels, caption, instrument, sounds and error reports that
 * follow. Each test gets a new fixtures::Session in init and opens a window from it. Globals such
 * as sLanguage, bSoundOn and iInstrument are set before or after opening, depending on what the
 * test needs. The sound tests write short WAV tones of distinct frequencies and install them as
 * the global page sounds. They then tell from the captured samples which sound played, and reset
 * those globals at the end so later tests do not inherit them.
 */
#include "book/captions.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound.h"
#include "platform/audio/speech.h"
#include "platform/audio/testing.h"
#include "tests/support/coloringfixtures.h"
#include "tests/support/listen.h"

#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace mGlobals;
using namespace tones;

// QTest runs init before and cleanup after every slot; each _data slot supplies the rows that its
// matching test fetches by column name.
class TestNavigation : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;

    // The button must be 0, 1 or 2, for previous, next and the random button; it indexes this
    // three-element array directly.
    void click(wColoringPages &w, int button)
    {
        QAbstractButton *buttons[] = { w.bbPrevious(), w.bbNext(), w.BevelButton1() };
        QTest::mouseClick(buttons[button], Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        // A new session for every test, so messages, quits and the page table never carry over
        // from an earlier test.
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        bSoundOn = false; // the page-turn sounds have tests of their own
    }
    void cleanup()
    {
        m_session.reset();
        // Deletes the page files that writePage and writeBytes created, so a damaged page from one
        // row cannot reach the next.
        fixtures::removePages();
    }

    void turns_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button"); // 0 previous, 1 next
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("random");
        // The first two rows check the wrap at both ends of the 100-page book, and the last row
        // expects any language other than Spanish or French to fall back to English text.
        QTest::newRow("back from 1 wraps to 100") << 1 << 0 << "English" << 100 << "Page 100 of 100"
                                                  << "Random";
        QTest::newRow("on from 100 wraps to 1") << 100 << 1 << "English" << 1 << "Page 1 of 100"
                                                << "Random";
        QTest::newRow("Spanish") << 11 << 1 << "Spanish" << 12 << "Página 12 de 100"
                                 << "Azar";
        QTest::newRow("French") << 13 << 0 << "French" << 12 << "Page 12 de 100"
                                << "Aléatoire";
        QTest::newRow("any other language") << 4 << 1 << "German" << 5 << "Page 5 of 100"
                                            << "Random";
    }
    void turns()
    {
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(QString, language);
        QFETCH(int, to);
        QFETCH(QString, label);
        QFETCH(QString, random);
        // The language is set before the window opens, and the turn is expected to render its page
        // label and random-button text in that language.
        sLanguage = language;
        const auto w = m_session->open();
        w->iPageNumber = from;
        iInstrument = 0; // the turn sets it anew
        click(*w, button);
        QCOMPARE(w->iPageNumber, to);
        QCOMPARE(w->sFileName, QStringLiteral("Picture%1").arg(to));
        QCOMPARE(w->stPage()->text(), label);
        QCOMPARE(w->BevelButton1()->text(), random);
        // The caption must equal the caption table's own text for the new page, in the language
        // languageOf maps the row's name to.
        QCOMPARE(w->stCaption()->text(), captions::text(to, languageOf(language)));
        // Every successful turn in these rows is expected to leave the instrument at 9, whatever
        // it was before.
        QCOMPARE(iInstrument, 9);
        QVERIFY(m_session->messages.isEmpty());
    }

    // From both ends of the book, the random button must move off the current page. Then 2000
    // draws from page 50 must together reach all 99 other pages and never page 50 itself. If the
    // draws were uniform, missing some page would happen about 99 × (98/99)^2000 ≈ 1.5e-7 of the
    // time.
    void randomAlwaysLeavesAndReachesEveryOtherPage()
    {
        const auto w = m_session->open();
        for (int start : { 1, 100 }) {
            w->iPageNumber = start;
            click(*w, 2);
            QVERIFY(w->iPageNumber != start);
        }
        std::set<int> reached;
        for (int i = 0; i < 2000; ++i) {
            w->iPageNumber = 50;
            // Calls the button's action directly instead of a mouse click, which is enough to
            // exercise the choice of page.
            w->BevelButton1_Action();
            reached.insert(w->iPageNumber);
        }
        QVERIFY(!reached.count(50));
        // 99 distinct pages, plus the smallest being 1 and the largest 100, show the draw covers
        // the whole range 1–100 minus the start page.
        QCOMPARE(int(reached.size()), 99);
        QCOMPARE(*reached.begin(), 1);
        QCOMPARE(*reached.rbegin(), 100);
    }

    // Through the button, with sound on: the random sound, then the sweep of the direction the
    // page number moved.
    void randomPlaysItsSoundThenTheDirection_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("heard"); // back 400 Hz, forward 800 Hz, random 1600 Hz
        QTest::newRow("40 to 12: back") << 12 << QList<int> { 1600, 400 };
        QTest::newRow("40 to 77: forward") << 77 << QList<int> { 1600, 800 };
    }
    void randomPlaysItsSoundThenTheDirection()
    {
        QFETCH(int, to);
        QFETCH(QList<int>, heard);
        // Fails the test if the audio backend is not ready within ten seconds, because the capture
        // below needs it.
        QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10)));
        QTemporaryDir dir;
        // Three tones 400, 800 and 1600 Hz apart let listen::sequence name each sound heard; the
        // random tone is longer at 0.25 s.
        QVERIFY(listen::write(dir.filePath("back.wav"), listen::wav(0.15, 400)));
        QVERIFY(listen::write(dir.filePath("forward.wav"), listen::wav(0.15, 800)));
        QVERIFY(listen::write(dir.filePath("random.wav"), listen::wav(0.25, 1600)));
        // These replace the global page sounds; the loop at the end resets them so later tests run
        // without them.
        sndPageBack = platform::Sound::open(dir.filePath("back.wav"));
        sndPageForward = platform::Sound::open(dir.filePath("forward.wav"));
        sndRandom = platform::Sound::open(dir.filePath("random.wav"));
        // Every page but the one wanted fails its check, and a turn that fails its check ends
        // before any sound: the presses that land elsewhere are silent.
        pagechecks::Table table;
        // The table has one entry per page, 1 to 100, and the wanted page keeps an empty point
        // list.
        for (int n = 1; n <= 100; ++n)
            table.push_back({ n, {} });
        for (auto &entry : table)
            if (entry.page != to)
                entry.points = { { 0, 0, 'b' } };
        // The table is given to the session before the window opens, which is when the window is
        // built from it.
        m_session->table = table;
        const auto w = m_session->open();
        // Sound is switched on only after opening, since init turned it off.
        bSoundOn = true;
        // Capture starts before the first press so the random sound and the direction sweep are
        // both recorded.
        platform::audio::testing::Capture capture;
        // Each press starts again from page 40 and stops on the first success. From 40, a target
        // of 12 is a move back (400 Hz) and 77 a move forward (800 Hz). The 5000-press cap ends
        // the loop if the target is never drawn.
        for (int presses = 0; presses < 5000 && w->iPageNumber != to; ++presses) {
            w->iPageNumber = 40;
            // Failed checks on earlier presses add messages; clearing before each press leaves
            // only what the successful press produced.
            m_session->messages.clear();
            click(*w, 2);
        }
        QCOMPARE(w->iPageNumber, to);
        QVERIFY(m_session->messages.isEmpty());
        // Waits up to ten seconds for the captured audio to hold the expected tones in order.
        QTRY_COMPARE_WITH_TIMEOUT(
            listen::sequence(capture.samples(), { 400, 800, 1600 }), heard, 10000);
        QTRY_VERIFY(
            !sndRandom->isPlaying() && !sndPageBack->isPlaying() && !sndPageForward->isPlaying());
        // Compared once more after every sound has stopped, so no tone arriving late was appended
        // to the sequence.
        QCOMPARE(listen::sequence(capture.samples(), { 400, 800, 1600 }), heard);
        for (auto *sound : { &sndPageBack, &sndPageForward, &sndRandom })
            sound->reset();
    }

    // Fills a region of page 1 with swatch 1's red, turns to page 2 and back, and expects page 1
    // reloaded exactly as the fixture page with its colouring gone. The selected colour and the
    // current tone must survive both turns.
    void turningDiscardsTheColouringButKeepsColourAndNote()
    {
        QVERIFY(fixtures::writePage(1, fixtures::page()));
        QVERIFY(fixtures::writePage(2, fixtures::page()));
        const auto w = m_session->open();
        QTest::mouseClick(w->Rectangle(1), Qt::LeftButton);
        w->Canvas1_MouseUp(fixtures::kInsideA.x(), fixtures::kInsideA.y());
        // The mask drops the alpha byte so only the RGB value is compared.
        QCOMPARE(w->p.pixel(fixtures::kInsideA) & 0xffffffu, 0xff0000u);
        const int tone = iTone;
        click(*w, 1);
        click(*w, 0);
        QCOMPARE(w->iPageNumber, 1);
        QCOMPARE(w->p, fixtures::page());
        QCOMPARE(w->cSelectedColor, QRgb(0xff0000));
        QCOMPARE(iTone, tone);
    }

    // The check comes after the new page and its caption are shown, and ends the turn: no
    // instrument, no page-turn sound. Page 1 opens unchecked, whatever its file holds; turning to
    // it checks it like any other.
    void damagedPageIsReportedEitherWay_data()
    {
        // In these rows the message code is V102 after next and V101 after previous, followed by
        // the number of the page turned to.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("file"); // what page `to`'s file holds; none when empty
        QTest::addColumn<QString>("message");
        QTest::newRow("forward from 7")
            << 7 << 1 << 8 << QByteArray() << "Program resources damaged.  [V102-8]";
        QTest::newRow("back from 9")
            << 9 << 0 << 8 << QByteArray() << "Program resources damaged.  [V101-8]";
        QTest::newRow("forward from 100 to a damaged page 1")
            << 100 << 1 << 1 << QByteArray("not a picture")
            << "Program resources damaged.  [V102-1]";
        QTest::newRow("back from 2 to a damaged page 1")
            << 2 << 0 << 1 << QByteArray("BM damaged") << "Program resources damaged.  [V101-1]";
    }
    void damagedPageIsReportedEitherWay()
    {
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(int, to);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        m_session->table = fixtures::table({ from, to });
        // The page before the turn gets a valid file. Page `to` either has no file, for an empty
        // row, or holds the row's bytes.
        QVERIFY(fixtures::writePage(from, fixtures::page()));
        if (!file.isEmpty())
            fixtures::writeBytes(to, file);
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("turn.wav"), listen::wav(0.5, 800)));
        // All three sounds share one half-second tone, so any page-turn sound starting would still
        // be playing when isPlaying is checked.
        for (auto *sound : { &sndPageBack, &sndPageForward, &sndRandom })
            *sound = platform::Sound::open(dir.filePath("turn.wav"));
        bSoundOn = true;
        const auto w = m_session->open();
        QVERIFY(m_session->messages.isEmpty());
        w->iPageNumber = from;
        // Loads the starting page explicitly, since the window opened on the fixture's page and
        // setting the number alone is not relied on to load it.
        w->mLoadPicture();
        iInstrument = 0;
        click(*w, button);
        QCOMPARE(m_session->messages, QStringList { message });
        // The damaged page leads to exactly one quit request, after the single message.
        QCOMPARE(m_session->quits, 1);
        // The page is already shown, with its caption.
        QCOMPARE(w->stPage()->text(), QStringLiteral("Page %1 of 100").arg(to));
        QCOMPARE(w->stCaption()->text(), captions::text(to, Language::English));
        // Still 0 from before the click: the failed check ended the turn before the instrument was
        // set.
        QCOMPARE(iInstrument, 0);
        // No sound may be playing; each is then reset so the next test starts with no page sounds.
        for (auto *sound : { &sndPageBack, &sndPageForward, &sndRandom }) {
            QVERIFY(!(*sound)->isPlaying());
            sound->reset();
        }
    }

    // The rows whose blanks and accents are easiest to lose.
    void captions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        // The expected strings keep their leading, trailing and doubled blanks on purpose; the
        // comparison is exact.
        QTest::newRow("page 11, English")
            << 11 << QStringLiteral("English") << QStringLiteral("How big is a butterfly?");
        QTest::newRow("page 11, Spanish") << 11 << QStringLiteral("Spanish")
                                          << QStringLiteral("¿Qué tan grande es una mariposa?");
        QTest::newRow("page 11, French")
            << 11 << QStringLiteral("French") << QStringLiteral(" Quelle taille a un papillon?");
        QTest::newRow("page 20, English") << 20 << QStringLiteral("English")
                                          << QStringLiteral("It's my birthday.  How old am I?");
        QTest::newRow("page 20, Spanish")
            << 20 << QStringLiteral("Spanish")
            << QStringLiteral("Es mi cumpleaños.  ¿Cuántos años tengo?");
        QTest::newRow("page 20, French")
            << 20 << QStringLiteral("French")
            << QStringLiteral("C'est mon anniversaire.  Quel est mon âge?");
        QTest::newRow("page 35, English")
            << 35 << QStringLiteral("English") << QStringLiteral("Can you make a crazy face?");
        QTest::newRow("page 35, Spanish") << 35 << QStringLiteral("Spanish")
                                          << QStringLiteral("¿Puedes hacer una mueca divertida? ");
        QTest::newRow("page 35, French")
            << 35 << QStringLiteral("French") << QStringLiteral("Pouvez-vous faire une?");
        QTest::newRow("page 52, English")
            << 52 << QStringLiteral("English")
            << QStringLiteral("When is the best time to try to find a rainbow?");
        QTest::newRow("page 52, Spanish")
            << 52 << QStringLiteral("Spanish")
            << QStringLiteral("¿Cuál es el mejor momento para buscar un arco iris?  ");
        QTest::newRow("page 52, French")
            << 52 << QStringLiteral("French")
            << QStringLiteral("Quel est le meilleur moment pour trouver un arc-en-ciel?");
        QTest::newRow("page 77, English")
            << 77 << QStringLiteral("English")
            << QStringLiteral("Did you know that vegetables are good for you?");
        QTest::newRow("page 77, Spanish")
            << 77 << QStringLiteral("Spanish")
            << QStringLiteral("¿Sabías que las verduras son buenas para ti? ");
        QTest::newRow("page 77, French")
            << 77 << QStringLiteral("French")
            << QStringLiteral("Savez-vous que ces légumes sont  bons pour vous?");
    }
    void captions()
    {
        QFETCH(int, page);
        QFETCH(QString, language);
        QFETCH(QString, caption);
        sLanguage = language;
        const auto w = m_session->open();
        // Starts one page before and presses next, so the caption checked is the one a turn puts
        // up, not the one set at opening.
        w->iPageNumber = page - 1;
        click(*w, 1);
        QCOMPARE(w->stCaption()->text(), caption);
    }

    void clickingTheCaptionReadsItAloud_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<QString>("captionLanguage"); // when the window opened
        QTest::addColumn<QString>(
            "languageAtClick"); // as the Preferences window left it, still open
        // The rows where the two languages differ expect the voice to follow the caption's
        // language from when the window opened, not the current sLanguage.
        QTest::addColumn<QString>("voice"); // the language of espeak-ng's voice; empty: silent
        QTest::newRow("sound off") << false << "English"
                                   << "English" << QString();
        QTest::newRow("English") << true << "English"
                                 << "English"
                                 << "en-us";
        QTest::newRow("Spanish") << true << "Spanish"
                                 << "Spanish"
                                 << "es";
        QTest::newRow("French") << true << "French"
                                << "French"
                                << "fr-fr";
        QTest::newRow("Spanish caption, language now English") << true << "Spanish"
                                                               << "English"
                                                               << "es";
        QTest::newRow("English caption, language now French") << true << "English"
                                                              << "French"
                                                              << "en-us";
        QTest::newRow("French caption, language now Spanish") << true << "French"
                                                              << "Spanish"
                                                              << "fr-fr";
    }
    void clickingTheCaptionReadsItAloud()
    {
        QFETCH(bool, soundOn);
        QFETCH(QString, captionLanguage);
        QFETCH(QString, languageAtClick);
        QFETCH(QString, voice);
        QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10)));
        sLanguage = captionLanguage;
        const auto w = m_session->open();
        // Changed after opening, as the Preferences window would, to show the click does not
        // re-read the language.
        sLanguage = languageAtClick;
        bSoundOn = soundOn;
        platform::audio::testing::Capture capture;
        QTest::mouseClick(w->stCaption(), Qt::LeftButton);
        // With sound off, the click must not start speech at all.
        if (!soundOn) {
            QVERIFY(!platform::isSpeaking());
            return;
        }
        QVERIFY(platform::isSpeaking());
        // Waits until the captured audio first goes above an amplitude of 0.02, proving the speech
        // was actually heard.
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.firstAudible(0.02f) != platform::audio::testing::Capture::npos, 10000);
        // The voice is read only after speech ends, allowing up to twenty seconds for the longest
        // caption.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        QCOMPARE(platform::lastSpeechVoice(), voice);
    }

    void captionsOutsideTheBookAreEmpty()
    {
        // Pages 0 and 101 lie outside the book and give an empty caption, while pages 1 and 100,
        // the bounds, have text.
        QCOMPARE(captions::text(0, Language::English), QString());
        QCOMPARE(captions::text(101, Language::French), QString());
        QCOMPARE(
            captions::text(1, Language::English), QStringLiteral("What is this kitty thinking?"));
        QCOMPARE(captions::text(100, Language::French), QStringLiteral("Aimez-vous nager?"));
    }
};

int main(int argc, char **argv)
{
    // The widgets under test need a QApplication, which QTest::qExec does not create.
    QApplication app(argc, argv);
    TestNavigation test;
    const int result = QTest::qExec(&test, argc, argv);
    // Audio is shut down after every test has run and before the application object is destroyed.
    platform::audio::shutdown();
    return result;
}
#include "tst_navigation.moc"
