/*
 * Tests the sound effects. The loaders are run against bundles built in a temporary folder.
 * Page-turn playback is rendered through a mixer with no device, and its output is checked for
 * which tones come, in what order, how loud and when they stop. initTestCase installs handlers
 * that record message boxes and quits instead of showing or doing them. init clears the four sound
 * globals and switches sound on before each test. The test WAVs each carry one frequency so that
 * listen::sequence can tell the effects apart; the shipped files are taken from the bundle named
 * by VUX_BUNDLE.
 */
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/testing.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "sound/effects.h"
#include "state/mglobals.h"
#include "tests/support/listen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mGlobals;

using platform::audio::testing::Capture;

namespace {
// Listed in loading order: start-up, page forward, random and page back, the files behind the
// message letters C, F, E and D.
const QStringList kFiles = { "dSound.wav", "cSound.wav", "eSound.wav", "bSound.wav" };

// The audio without a device, for the test to render itself: no waiting for real time.
platform::audio::Mixer &withoutDevice()
{
    // The running audio is shut down first, so nothing plays the returned mixer in real time and
    // the test decides how many frames get rendered.
    platform::audio::shutdown();
    return platform::audio::testing::openWithoutDevice();
}

std::vector<float> render(platform::audio::Mixer &mixer, std::size_t frames)
{
    // Two floats for each frame, left and right interleaved.
    std::vector<float> out(frames * 2);
    // Rendered in blocks of at most kBlockFrames, with the last block shorter when frames is not a
    // multiple of it.
    for (std::size_t at = 0; at < frames; at += platform::audio::kBlockFrames)
        mixer.render(
            out.data() + at * 2, std::min<std::size_t>(platform::audio::kBlockFrames, frames - at));
    return out;
}

QString damaged(const char *code)
{
    // For example, code "100C" gives the text that the loaders show when the bundle is not found
    // while loading the start-up sound.
    return QStringLiteral("Program resources damaged. [%1]").arg(QLatin1String(code));
}

void unload()
{
    // Emptying all four globals makes every row start with nothing loaded, so loaded() reports
    // only what that row loaded.
    for (auto *sound : { &sndStartProg, &sndPageForward, &sndRandom, &sndPageBack })
        sound->reset();
}

// Which sounds are loaded, by the letter of their message codes, in loading order.
QString loaded()
{
    // The letters follow kFiles and the loaders' order, so a row that stops part way expects a
    // prefix such as "CF".
    QString letters;
    if (sndStartProg)
        letters += 'C';
    if (sndPageForward)
        letters += 'F';
    if (sndRandom)
        letters += 'E';
    if (sndPageBack)
        letters += 'D';
    return letters;
}
} // namespace

class TestEffects : public QObject
{
    Q_OBJECT
    QStringList m_messages;
    // One quit for each reported failure; loadersFollowTheBundle expects exactly as many quits as
    // messages.
    int m_quits = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Recording rather than showing a box or quitting lets a failing loader return while the
        // test keeps running.
        platform::setMessageHandler([this](const QString &text) { m_messages << text; });
        platform::setQuitHandler([this] { ++m_quits; });
        QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(60)));
    }
    void init()
    {
        m_messages.clear();
        m_quits = 0;
        // Set on again because some tests switch sound off.
        bSoundOn = true;
        unload();
    }
    void cleanupTestCase()
    {
        unload();
        platform::audio::shutdown();
    }

    void loadersFollowTheBundle_data()
    {
        QTest::addColumn<QString>("bundle"); // the bundle folder's name
        QTest::addColumn<QString>("contents"); // "folder", or "none"
        QTest::addColumn<QString>("resources"); // "folder", "file" or "none"
        QTest::addColumn<QStringList>("missing"); // sound files left out
        QTest::addColumn<QStringList>("junk"); // sound files that are not sounds
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("sounds"); // loaded, by code letter

        const QString name = platform::kBundleName;
        // The bundle must be named kBundleName exactly: a copy's name and the same name in other
        // case both fail at the first check, code 100.
        QTest::newRow("installed")
            << name << "folder"
            << "folder" << QStringList() << QStringList() << QStringList() << "CFED";
        QTest::newRow("bundle renamed")
            << "VUX Coloring Book copy.app"
            << "folder"
            << "folder" << QStringList() << QStringList() << QStringList { damaged("100C") } << "";
        QTest::newRow("bundle name in other case")
            << "vux coloring book.app"
            << "folder"
            << "folder" << QStringList() << QStringList() << QStringList { damaged("100C") } << "";
        QTest::newRow("no Contents")
            << name << "none"
            << "none" << QStringList() << QStringList() << QStringList { damaged("101C") } << "";
        QTest::newRow("no Resources")
            << name << "folder"
            << "none" << QStringList() << QStringList() << QStringList { damaged("102C") } << "";
        // With Resources a file, no child item can be formed, so the failure is 103 with suffix .1
        // rather than .2.
        QTest::newRow("Resources is a file")
            << name << "folder"
            << "file" << QStringList() << QStringList() << QStringList { damaged("103C.1") } << "";
        QTest::newRow("no start-up sound")
            << name << "folder"
            << "folder" << QStringList { "dSound.wav" } << QStringList()
            << QStringList { damaged("103C.2") } << "";
        // A missing file stops loading at its own loader: the sounds loaded before it stay, and
        // none after it are tried.
        QTest::newRow("no page-forward sound")
            << name << "folder"
            << "folder" << QStringList { "cSound.wav" } << QStringList()
            << QStringList { damaged("103F.2") } << "C";
        QTest::newRow("no random sound")
            << name << "folder"
            << "folder" << QStringList { "eSound.wav" } << QStringList()
            << QStringList { damaged("103E.2") } << "CF";
        QTest::newRow("no page-back sound")
            << name << "folder"
            << "folder" << QStringList { "bSound.wav" } << QStringList()
            << QStringList { damaged("103D.2") } << "CFE";
        // Random loads before page back, so with both missing only eSound's code 103E.2 appears.
        QTest::newRow("two missing: the first is reported")
            << name << "folder"
            << "folder" << QStringList { "bSound.wav", "eSound.wav" } << QStringList()
            << QStringList { damaged("103E.2") } << "CF";
        // A file that is there but not a sound raises no message and leaves only its own global
        // empty, so loading goes on to D.
        QTest::newRow("random sound not a sound")
            << name << "folder"
            << "folder" << QStringList() << QStringList { "eSound.wav" } << QStringList() << "CFD";
        QTest::newRow("nothing playable")
            << name << "folder"
            << "folder" << QStringList() << kFiles << QStringList() << "";
    }
    void loadersFollowTheBundle()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, contents);
        QFETCH(QString, resources);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, junk);
        QFETCH(QStringList, messages);
        QFETCH(QString, sounds);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The real effects are copied from the built bundle named by VUX_BUNDLE.
        const QString real
            = qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/");
        const QString root = dir.filePath(bundle);
        QVERIFY(QDir().mkpath(root));
        if (contents == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(root + QStringLiteral("/Contents")));
        const QString res = root + QStringLiteral("/Contents/Resources");
        if (resources == QLatin1String("file"))
            QVERIFY(listen::write(res, "not a folder"));
        if (resources == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(res));
            for (const QString &file : kFiles) {
                if (missing.contains(file))
                    continue;
                if (junk.contains(file))
                    QVERIFY(listen::write(res + '/' + file, "RIFF....WAVE and then nothing"));
                else
                    QVERIFY(QFile::copy(real + file, res + '/' + file));
            }
        }

        // In start-up's order; a reported failure ends the loading.
        const platform::FolderItem folder(dir.path());
        (void)(mLoadStartProgSound(folder) && mLoadPageForwardSound(folder)
            && mLoadRandomSound(folder) && mLoadPageBackSound(folder));
        QCOMPARE(m_messages, messages);
        QCOMPARE(m_quits, messages.size());
        QCOMPARE(loaded(), sounds);
    }

    void theProgramLooksBesideItsOwnBundle()
    {
        // This test runs from tst_effects.app/Contents/MacOS: the folder holding tst_effects.app.
        const QString expected
            = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."))
                  .absolutePath();
        // applicationFolder is three levels above the executable: up from MacOS, then Contents,
        // then the .app itself.
        QCOMPARE(platform::applicationFolder().path(), expected);
    }

    void pageTurnSounds_data()
    {
        QTest::addColumn<int>("turn");
        QTest::addColumn<int>("oldPage");
        QTest::addColumn<int>("newPage");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("randomLoaded");
        QTest::addColumn<QList<int>>("heard"); // back 400 Hz, forward 800 Hz, random 1600 Hz
        // Turns are stored as ints, because the columns hold plain types.
        const auto previous = int(PageTurn::Previous), next = int(PageTurn::Next),
                   random = int(PageTurn::Random);
        QTest::newRow("previous") << previous << 5 << 4 << true << true << QList<int> { 400 };
        // Previous and next pick their sound from the turn, not from the page numbers, so going
        // from 1 to 100 still plays the back sweep.
        QTest::newRow("previous, wrapping to 100")
            << previous << 1 << 100 << true << true << QList<int> { 400 };
        QTest::newRow("next") << next << 4 << 5 << true << true << QList<int> { 800 };
        QTest::newRow("next, wrapping to 1")
            << next << 100 << 1 << true << true << QList<int> { 800 };
        // A random turn picks the direction by comparing pages: 40 to 77 goes up and gets the
        // forward sweep after the random sound.
        QTest::newRow("random, up")
            << random << 40 << 77 << true << true << QList<int> { 1600, 800 };
        QTest::newRow("random, down")
            << random << 40 << 12 << true << true << QList<int> { 1600, 400 };
        // Without a loaded random sound, only the direction sweep is heard.
        QTest::newRow("random sound not playable")
            << random << 40 << 77 << true << false << QList<int> { 800 };
        QTest::newRow("sound off, previous")
            << previous << 5 << 4 << false << true << QList<int> {};
        QTest::newRow("sound off, next") << next << 4 << 5 << false << true << QList<int> {};
        QTest::newRow("sound off, random") << random << 40 << 77 << false << true << QList<int> {};
    }
    void pageTurnSounds()
    {
        QFETCH(int, turn);
        QFETCH(int, oldPage);
        QFETCH(int, newPage);
        QFETCH(bool, soundOn);
        QFETCH(bool, randomLoaded);
        QFETCH(QList<int>, heard);

        platform::audio::Mixer &mixer = withoutDevice();
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("back.wav"), listen::wav(0.15, 400)));
        QVERIFY(listen::write(dir.filePath("forward.wav"), listen::wav(0.15, 800)));
        QVERIFY(listen::write(dir.filePath("random.wav"), listen::wav(0.25, 1600)));
        sndPageBack = platform::Sound::open(dir.filePath("back.wav"));
        sndPageForward = platform::Sound::open(dir.filePath("forward.wav"));
        if (randomLoaded)
            sndRandom = platform::Sound::open(dir.filePath("random.wav"));
        // Set to 10 first, so the check after rendering shows that playPageTurnSound raised the
        // volume to 100.
        sndPageBack->setVolume(10);
        sndPageForward->setVolume(10);
        bSoundOn = soundOn;

        playPageTurnSound(PageTurn(turn), oldPage, newPage);
        // Checked right after the call: it returned while the random sound still plays and before
        // the chained sweep starts.
        if (sndRandom && soundOn && turn == int(PageTurn::Random)) {
            // Nothing waited for the random sound: it is still playing, the sweep not yet.
            QVERIFY(sndRandom->isPlaying());
            QVERIFY(!sndPageForward->isPlaying() && !sndPageBack->isPlaying());
        }
        // 0.7 s: the longest sequence, 0.4 s, and its silence after.
        const std::vector<float> s = render(mixer, 33600);
        QCOMPARE(listen::sequence(s, { 400, 800, 1600 }), heard);
        if (!heard.isEmpty()) {
            // At 48000 frames a second, the 0.25 s random tone is 12000 frames and each 0.15 s
            // sweep is 7200, so a chained pair lasts 19200.
            const std::size_t length = heard.size() == 2 ? 12000 + 7200 : 7200;
            // From the first frame (a sine starts at zero).
            QVERIFY(listen::firstAudible(s, 0.001f) <= 1);
            QCOMPARE((heard.last() == 400 ? sndPageBack : sndPageForward)->volume(), 100);
            // One effect after the other without a gap, each as loud as recorded, then nothing.
            for (std::size_t f = 0; f + 240 <= length; f += 240)
                QVERIFY2(listen::rms(s, f, 240) > 0.3, qPrintable(QString::number(f)));
            // After two frames of slack past the end, 4800 frames (0.1 s) must be near silent.
            QVERIFY(listen::rms(s, length + 2, 4800) < 1e-4);
        } else {
            // With sound off, not a single sample may be non-zero.
            QVERIFY(listen::rms(s, 0, 33600) == 0.0);
        }
    }

    void theDirectionSoundFollowsThePresent_data()
    {
        QTest::addColumn<bool>("switchSoundOff"); // otherwise a Next turn follows at once
        QTest::newRow("sound switched off while the random sound plays") << true;
        QTest::newRow("a newer page turn") << false;
    }
    void theDirectionSoundFollowsThePresent()
    {
        QFETCH(bool, switchSoundOff);
        platform::audio::Mixer &mixer = withoutDevice();
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("back.wav"), listen::wav(0.15, 400)));
        // The forward tone lasts only 0.05 s, 2400 frames, so a Next turn's sound sits wholly
        // inside the window that is checked at the end.
        QVERIFY(listen::write(dir.filePath("forward.wav"), listen::wav(0.05, 800)));
        QVERIFY(listen::write(dir.filePath("random.wav"), listen::wav(0.25, 1600)));
        sndPageBack = platform::Sound::open(dir.filePath("back.wav"));
        sndPageForward = platform::Sound::open(dir.filePath("forward.wav"));
        sndRandom = platform::Sound::open(dir.filePath("random.wav"));

        // 40 to 12 goes down, so the page-back sound is the one chained to wait.
        playPageTurnSound(PageTurn::Random, 40, 12);
        QVERIFY(sndRandom->isPlaying());
        // Switching sound off is all it takes, whoever does it.
        if (switchSoundOff) {
            bSoundOn = false;
        } else {
            playPageTurnSound(PageTurn::Next, 12, 13);
        }
        const std::size_t randomEnd = 12000;
        // 9600 frames is 0.2 s past the random sound's end, longer than the 0.15 s page-back tone,
        // so a chained sound that still came would be heard there.
        const std::vector<float> s = render(mixer, randomEnd + 2 + 9600);
        QVERIFY(!sndRandom->isPlaying());
        QVERIFY(!sndPageBack->isPlaying());
        QVERIFY(listen::firstAudible(s, 0.001f) <= 1);
        QVERIFY(listen::rms(s, randomEnd + 2, 9600) < 1e-4);
        if (!switchSoundOff)
            QCOMPARE(listen::loudest(s, 0, 2400, { 400, 800 }), 800);
    }

    void anUnplayableRandomSoundGivesWayToTheDirectionSound_data()
    {
        QTest::addColumn<bool>("clickBeforeDecoding");
        QTest::newRow("click once the sounds are decoded") << false;
        QTest::newRow("click while the decoding still waits") << true;
    }
    void anUnplayableRandomSoundGivesWayToTheDirectionSound()
    {
        QFETCH(bool, clickBeforeDecoding);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString real
            = qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/");
        const QString res
            = dir.filePath(platform::kBundleName) + QStringLiteral("/Contents/Resources");
        QVERIFY(QDir().mkpath(res));
        for (const QString &file : kFiles)
            QVERIFY(file == QLatin1String("eSound.wav")
                    ? listen::write(res + '/' + file, "RIFF....WAVE and then nothing")
                    : QFile::copy(real + file, res + '/' + file));

        // As at start-up: the loaders run while the audio waits for the window's first paint, so
        // the random sound is found unplayable only when it is decoded, after the loaders.
        platform::audio::shutdown();
        // Holding the loading keeps decoding from starting, so the loaders see only which files
        // exist and all four succeed, the unreadable eSound included.
        platform::audio::holdLoading();
        const platform::FolderItem folder(dir.path());
        QVERIFY(mLoadStartProgSound(folder) && mLoadPageForwardSound(folder)
            && mLoadRandomSound(folder) && mLoadPageBackSound(folder));
        QCOMPARE(loaded(), QStringLiteral("CFED"));
        if (!clickBeforeDecoding) {
            platform::audio::releaseLoading();
            QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(60)));
        }
        // From here on, what the audio output plays is recorded, so the time from the click to the
        // first sound can be measured.
        Capture capture;
        playPageTurnSound(PageTurn::Random, 40, 12);
        // In this row the click comes first and the decoding is let go only afterwards.
        if (clickBeforeDecoding) {
            platform::audio::releaseLoading();
            QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(60)));
        }
        // Once decoded, the unreadable random sound has no frames, and playback passes straight to
        // the direction sound.
        QCOMPARE(sndRandom->frames(), std::size_t(0));
        // The page-back sound, from the first block the device plays after the click.
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.01f) != Capture::npos, 3000);
        // The page-back tone must be audible within the first two blocks captured after the click.
        QVERIFY2(capture.firstAudible(0.01f) < std::size_t(2 * platform::audio::kBlockFrames),
            qPrintable(QString::number(capture.firstAudible(0.01f))));
        // 40 to 12 goes down, so the forward sound never plays.
        QVERIFY(!sndPageForward->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!sndPageBack->isPlaying(), 3000);
    }

    void startUpSound()
    {
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("start.wav"), listen::wav(0.1, 800)));
        sndStartProg = platform::Sound::open(dir.filePath("start.wav"));
        bSoundOn = false;
        // With sound off the call must not start the sound.
        playStartUpSound();
        QVERIFY(!sndStartProg->isPlaying());
        bSoundOn = true;
        playStartUpSound();
        QVERIFY(sndStartProg->isPlaying());
        QCOMPARE(sndStartProg->volume(), 90);
        sndStartProg.reset();
        playStartUpSound(); // nothing loaded: nothing happens
    }

    void shippedEffectsAreShortAndPlayable()
    {
        const QString real
            = qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/");
        for (const QString &file : kFiles) {
            const auto sound = platform::Sound::open(real + file);
            QVERIFY2(sound, qPrintable(file));
            // Each shipped effect must last more than 0.2 s and less than 1.5 s.
            QVERIFY2(sound->seconds() > 0.2 && sound->seconds() < 1.5, qPrintable(file));
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEffects test;
    // qExec runs each private slot in turn, calling init before every test function and every data
    // row.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_effects.moc"
