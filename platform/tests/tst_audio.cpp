#include "audio.h"
#include "listen.h"
#include "noteplayer.h"
#include "sound.h"
#include "speech.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace std::chrono_literals;
using platform::audio::Capture;

namespace {
// Lets the mixer run for a while, then gives what it played.
std::vector<float> after(const Capture &capture, std::chrono::milliseconds wait)
{
    QTest::qWait(int(wait.count()));
    return capture.samples();
}
} // namespace

class TestAudio : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(listen::write(path("short.wav"), listen::wav(0.1, 1000)));
        QVERIFY(listen::write(path("low.wav"), listen::wav(0.1, 500)));
        QVERIFY(listen::write(path("long1000.wav"), listen::wav(0.3, 1000)));
        QVERIFY(listen::write(path("mono8.wav"), listen::wav(0.2, 1000, 22050, 1, 8)));
        QVERIFY(listen::write(path("float.wav"), listen::wav(0.1, 1000, 44100, 1, 32)));
        QVERIFY(listen::write(path("empty.wav"), {}));
        QVERIFY(listen::write(path("header.wav"), listen::wav(0.0, 1000)));
        const QByteArray whole = listen::wav(0.25, 1000);
        QVERIFY(listen::write(path("truncated.wav"), whole.left(whole.size() / 2)));
        {
            // A real WAV, grown past any sound effect's size (sparse: nothing is written).
            QFile huge(path("huge.wav"));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            huge.write(listen::wav(0.1, 1000));
            QVERIFY(huge.resize(platform::Sound::kMaxFileBytes + 1));
        }
        QVERIFY(listen::write(path("long.wav"), listen::wav(70.0, 100, 4000, 1, 8)));
        // 48 bytes whose samples chunk claims 4 GB: SDL allocated all that before it found the
        // file short (found by fuzzing).
        const QByteArray claims4GB = QByteArray::fromBase64(
            "UklGRigAAABXQVZFZm10IBAAAAABAAIAgMMAAADuAgAEABAAZGF0YQQAAP//AAAA");
        QVERIFY(listen::write(path("claims4GB.wav"), claims4GB));
        // The same without the RIFF header, which SDL does without.
        QVERIFY(listen::write(path("claims4GBnoRIFF.wav"), claims4GB.mid(8)));
        QVERIFY(listen::write(path("text.wav"), "Not a sound at all, only words.\n"));
        QByteArray noise(4096, 0);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) ^ (i >> 3));
        QVERIFY(listen::write(path("noise.wav"), noise));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.wav")));
        platform::audio::start();
        QVERIFY(platform::audio::waitUntilReady(10s));
    }
    void cleanupTestCase() { platform::audio::shutdown(); }

    void withoutASoundCardTheSilentDeviceStillPlays()
    {
        // main() asked SDL for a driver that does not exist, as on a machine without sound.
        QCOMPARE(QString::fromStdString(platform::audio::driverName()), QStringLiteral("dummy"));
        const auto sound = platform::Sound::open(path("short.wav"));
        QVERIFY(sound);
        sound->play();
        QVERIFY(sound->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
    }

    void wavFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("frames"); // at the mixer's rate; 0: not a playable sound
        QTest::newRow("48 kHz, 16 bits, stereo") << "short.wav" << 4800;
        QTest::newRow("22.05 kHz, 8 bits, mono") << "mono8.wav" << 9600;
        QTest::newRow("44.1 kHz, float, mono") << "float.wav" << 4800;
        QTest::newRow("empty file") << "empty.wav" << 0;
        QTest::newRow("header without samples") << "header.wav" << 0;
        QTest::newRow("cut short") << "truncated.wav" << 0;
        QTest::newRow("cut short, claiming 4 GB") << "claims4GB.wav" << 0;
        QTest::newRow("the same without the RIFF header") << "claims4GBnoRIFF.wav" << 0;
        QTest::newRow("huge file") << "huge.wav" << 0;
        QTest::newRow("hours long") << "long.wav" << 0;
        QTest::newRow("text") << "text.wav" << 0;
        QTest::newRow("noise") << "noise.wav" << 0;
        QTest::newRow("a folder") << "folder.wav" << 0;
        QTest::newRow("missing") << "missing.wav" << 0;
    }
    void wavFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, frames);
        const auto sound = platform::Sound::open(path(file));
        QCOMPARE(bool(sound), frames > 0);
        if (!sound)
            return;
        // SDL_AudioCVT converts to the last frame.
        QCOMPARE(int(sound->frames()), frames);
        Capture capture;
        sound->play();
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
        const std::vector<float> s = capture.samples();
        QCOMPARE(listen::sequence(s, { 500, 1000, 2000 }), QList<int> { 1000 });
    }

    void volumeAppliesAndPlaysOverlap()
    {
        const auto sound = platform::Sound::open(path("long1000.wav"));
        QVERIFY(sound);
        QCOMPARE(sound->volume(), 100);
        sound->setVolume(40);
        {
            Capture capture;
            sound->play();
            QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
            const std::size_t start = capture.firstAudible(0.01f);
            QVERIFY(start != Capture::npos);
            // At 40: amplitude 0.2 of a 0.5 sine.
            const double alone = listen::rms(capture.samples(), start + 480, 2400);
            QVERIFY2(
                std::abs(alone - 0.2 / std::sqrt(2.0)) < 0.01, qPrintable(QString::number(alone)));
        }
        Capture capture;
        sound->play();
        sound->play(); // the same sound again, over itself
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
        float peak = 0.0f;
        for (float v : capture.samples())
            peak = std::max(peak, std::abs(v));
        QVERIFY2(peak > 0.39f && peak <= 0.41f, qPrintable(QString::number(peak)));
        sound->setVolume(250);
        QCOMPARE(sound->volume(), 100);
        sound->setVolume(-3);
        QCOMPARE(sound->volume(), 0);
    }

    void playThenStartsOnTheFrameTheFirstEnds()
    {
        const auto first = platform::Sound::open(path("short.wav")); // 1000 Hz, 4800 frames
        const auto second = platform::Sound::open(path("low.wav")); // 500 Hz, 4800 frames
        QVERIFY(first && second);
        Capture capture;
        first->playThen(*second);
        QVERIFY(first->isPlaying());
        QVERIFY(!second->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(second->isPlaying(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!second->isPlaying(), 3000);
        const std::vector<float> s = capture.samples();
        const std::size_t start = capture.firstAudible(0.001f);
        QVERIFY(start != Capture::npos);
        QCOMPARE(listen::loudest(s, start + 4800 - 960, 960, { 500, 1000 }), 1000);
        QCOMPARE(listen::loudest(s, start + 4800, 960, { 500, 1000 }), 500);
        // Nothing after the two: 9600 frames in all.
        QVERIFY(listen::rms(s, start + 9600 + 2, 4800) < 1e-4);
    }

    void soundsOpenedWhileLoadingIsHeldDecodeWithTheDevice()
    {
        // As at start-up: the window paints before anything is decoded.
        platform::audio::shutdown();
        platform::audio::holdLoading();
        const auto good = platform::Sound::open(path("short.wav"));
        const auto noise = platform::Sound::open(path("noise.wav"));
        QVERIFY(good && noise);
        QVERIFY(!platform::Sound::open(path("missing.wav"))
            && !platform::Sound::open(path("empty.wav")));
        QCOMPARE(good->frames(), std::size_t(0));
        Capture capture;
        // Queued before anyone knows the first is unplayable: it gives way at once to the second.
        noise->playThen(*good);
        QVERIFY(noise->isPlaying());
        platform::audio::releaseLoading();
        QVERIFY(platform::audio::waitUntilReady(10s));
        QCOMPARE(int(good->frames()), 4800);
        QCOMPARE(noise->frames(), std::size_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(!noise->isPlaying() && !good->isPlaying(), 3000);
        const std::vector<float> s = capture.samples();
        QCOMPARE(listen::sequence(s, { 500, 1000, 2000 }), QList<int> { 1000 });
        QVERIFY(capture.firstAudible(0.001f) < 48); // from the device's very first block
        // Once known unplayable, it is refused outright.
        noise->play();
        QVERIFY(!noise->isPlaying());
    }

    void notesSoundTheirPitchAndStop_data()
    {
        QTest::addColumn<int>("instrument");
        QTest::addColumn<int>("note");
        QTest::newRow("celesta, A5") << 9 << 81;
        QTest::newRow("celesta, lowest") << 9 << 50;
        QTest::newRow("vibraphone, E6") << 12 << 88;
    }
    void notesSoundTheirPitchAndStop()
    {
        QFETCH(int, instrument);
        QFETCH(int, note);
        platform::NotePlayer player;
        QVERIFY(platform::audio::notesAvailable());
        player.setInstrument(instrument);
        Capture capture;
        player.playNote(note, 127);
        QCOMPARE(player.lastNoteStarted(), note);
        QTest::qWait(350);
        player.playNote(note, 0);
        const std::vector<float> s = after(capture, 1500ms);
        const std::size_t start = capture.firstAudible(0.01f);
        QVERIFY(start != Capture::npos);
        const auto hz
            = [](double n) { return int(std::lround(440.0 * std::pow(2.0, (n - 69.0) / 12.0))); };
        // A quarter of a second tells neighbouring semitones apart even at the bottom.
        QCOMPARE(
            listen::loudest(s, start, 12000, { hz(note - 1), hz(note), hz(note + 1) }), hz(note));
        // Stopped: the last 300 ms are silent.
        QVERIFY(listen::rms(s, s.size() / 2 - 14400, 14400) < 0.002);
    }

    void speechReadsEachLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "What is this kitty thinking?"
                                 << "English";
        QTest::newRow("Spanish") << "¿En qué piensa este gatito?"
                                 << "Spanish";
        QTest::newRow("French") << "Que pense ce chaton?"
                                << "French";
        QTest::newRow("unknown language reads as English") << "Hello"
                                                           << "Klingon";
    }
    void speechReadsEachLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        Capture capture;
        platform::speak(text, language);
        QVERIFY(platform::isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 10000);
        const std::vector<float> s = capture.samples();
        const std::size_t start = capture.firstAudible(0.02f);
        QVERIFY(start != Capture::npos);
        QVERIFY(listen::rms(s, start, std::size_t(listen::kRate) / 2) > 0.01);
    }

    void aSecondSpeakRestartsTheReading()
    {
        const QString caption = QStringLiteral("What is this kitty thinking?");
        std::size_t alone = 0;
        {
            Capture capture;
            platform::speak(caption, QStringLiteral("English"));
            QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 10000);
            alone = capture.samples().size() / 2 - capture.firstAudible(0.01f);
        }
        Capture capture;
        platform::speak(caption, QStringLiteral("English"));
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.01f) != Capture::npos, 5000);
        QTest::qWait(600);
        const auto restarted = std::chrono::steady_clock::now();
        platform::speak(caption, QStringLiteral("English"));
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 10000);
        QTest::qWait(100);
        const std::vector<float> s = capture.samples();
        // The reading runs its whole length again after the second click, not just its rest.
        std::size_t last = 0;
        for (std::size_t f = 0; f < s.size() / 2; ++f)
            if (std::abs(s[f * 2]) > 0.01f)
                last = f;
        const double afterRestart
            = std::chrono::duration<double>(capture.timeOfFrame(last) - restarted).count();
        const double whole = double(alone) / listen::kRate;
        QVERIFY2(afterRestart > whole * 0.8 && afterRestart < whole + 0.8,
            qPrintable(
                QStringLiteral("%1 s after the restart, %2 s alone").arg(afterRestart).arg(whole)));
    }
};

int main(int argc, char **argv)
{
    // No such driver: SDL fails to start audio, as on a machine without a sound card.
    qputenv("SDL_AUDIODRIVER", "none-such");
    QCoreApplication app(argc, argv);
    TestAudio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_audio.moc"
