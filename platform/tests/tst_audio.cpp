#include "audio.h"
#include "listen.h"
#include "noteplayer.h"
#include "sound.h"
#include "speech.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::audio::Capture;

namespace {
std::atomic<int> g_largeReleasesOnTheAudioThread { 0 };

bool onTheAudioThread()
{
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    return std::strncmp(name, "SDLAudio", 8) == 0;
}
} // namespace

// Every sized release of the program passes here; a sound's samples are one large block. The
// unsized release stays the runtime's (the sanitizer's), which this one hands the block on to.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsized-deallocation"
void operator delete(void *block, std::size_t size) noexcept
{
    if (size >= 16 * 1024 && onTheAudioThread())
        ++g_largeReleasesOnTheAudioThread;
    ::operator delete(block);
}
#pragma GCC diagnostic pop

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

    void theAudioThreadReleasesNoSound()
    {
        // Let go while playing, so that the mixer holds the last reference when they end; one
        // of them chained to another.
        const auto marker = platform::Sound::open(path("long1000.wav"));
        QVERIFY(marker);
        marker->setVolume(0);
        g_largeReleasesOnTheAudioThread = 0;
        {
            const auto alone = platform::Sound::open(path("short.wav"));
            const auto first = platform::Sound::open(path("short.wav"));
            const auto second = platform::Sound::open(path("low.wav"));
            QVERIFY(alone && first && second);
            alone->play();
            first->playThen(*second);
        }
        marker->play();
        // The marker is the longest and started last: when it ends, the others have.
        QTRY_VERIFY_WITH_TIMEOUT(!marker->isPlaying(), 3000);
        QCOMPARE(g_largeReleasesOnTheAudioThread.load(), 0);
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
        const std::size_t start = capture.firstAudible(0.001f);
        QVERIFY(start != Capture::npos);
        QVERIFY(listen::waitForFrames(capture, start + 9600 + 2 + 4800));
        const std::vector<float> s = capture.samples();
        QCOMPARE(listen::loudest(s, start + 4800 - 960, 960, { 500, 1000 }), 1000);
        QCOMPARE(listen::loudest(s, start + 4800, 960, { 500, 1000 }), 500);
        // Nothing after the two: 9600 frames in all.
        QVERIFY(listen::rms(s, start + 9600 + 2, 4800) < 1e-4);
    }

    void aChainEndingOnABlockBoundaryGoesOnWithTheNextBlock()
    {
        // Four whole device blocks: the second part starts on the first frame of the fifth.
        const double seconds = 4.0 * platform::audio::kBlockFrames / platform::audio::kRate;
        QVERIFY(listen::write(path("blocks.wav"), listen::wav(seconds, 1000)));
        const auto first = platform::Sound::open(path("blocks.wav"));
        const auto second = platform::Sound::open(path("low.wav"));
        QVERIFY(first && second);
        QCOMPARE(int(first->frames()), 4 * platform::audio::kBlockFrames);
        // Many at once, quietly: the mixer's list of voices is full when the second parts join.
        constexpr int kChains = 64;
        first->setVolume(1);
        second->setVolume(1);
        Capture capture;
        for (int i = 0; i < kChains; ++i)
            first->playThen(*second);
        QTRY_VERIFY_WITH_TIMEOUT(second->isPlaying(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!first->isPlaying() && !second->isPlaying(), 3000);
        const std::vector<float> s = capture.samples();
        const std::size_t start = capture.firstAudible(0.01f);
        QVERIFY(start != Capture::npos);
        const std::size_t boundary = start + std::size_t(4 * platform::audio::kBlockFrames);
        QCOMPARE(listen::loudest(s, boundary - 960, 960, { 500, 1000 }), 1000);
        QCOMPARE(listen::loudest(s, boundary, 960, { 500, 1000 }), 500);
        // No gap where the parts meet.
        QVERIFY(listen::rms(s, boundary - 48, 96) > 0.1);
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

    void theAudioThreadKeepsTheProgramsPriority()
    {
        // As an ordinary user, who may lower a thread's priority but not raise it again: SDL's
        // own attempt to raise its audio thread fails, and the thread keeps the priority of the
        // thread that opened the device. Run as root, this thread gives up that right first; the
        // threads it makes from now on inherit that.
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct caps[2] {};
        QCOMPARE(syscall(SYS_capget, &header, caps), 0L);
        caps[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
        caps[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
        caps[CAP_TO_INDEX(CAP_SYS_NICE)].inheritable &= ~CAP_TO_MASK(CAP_SYS_NICE);
        QCOMPARE(syscall(SYS_capset, &header, caps), 0L);

        platform::audio::shutdown();
        QVERIFY(platform::audio::waitUntilReady(10s));
        errno = 0;
        const int ours = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
        QCOMPARE(errno, 0);
        QStringList audioThreads;
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("SDLAudio"))
                continue;
            const int nice = getpriority(PRIO_PROCESS, task.toUInt());
            audioThreads << QStringLiteral("%1 at %2").arg(task).arg(nice);
            QVERIFY2(nice <= ours, qPrintable(audioThreads.last()));
        }
        QVERIFY(!audioThreads.isEmpty());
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
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.01f) != Capture::npos, 5000);
        const std::size_t start = capture.firstAudible(0.01f);
        // Held for a third of a second of what the device played, then let go.
        QVERIFY(listen::waitForFrames(capture, start + 16800));
        player.playNote(note, 0);
        const std::size_t released = listen::played(capture);
        QVERIFY(listen::waitForFrames(capture, released + std::size_t(listen::kRate) * 3 / 2));
        const std::vector<float> s = capture.samples();
        const auto hz
            = [](double n) { return int(std::lround(440.0 * std::pow(2.0, (n - 69.0) / 12.0))); };
        // A quarter of a second tells neighbouring semitones apart even at the bottom.
        QCOMPARE(
            listen::loudest(s, start, 12000, { hz(note - 1), hz(note), hz(note + 1) }), hz(note));
        // Stopped: the last 300 ms are silent.
        QVERIFY(listen::rms(s, released + 72000 - 14400, 14400) < 0.002);
    }

    void speechReadsEachLanguage_data()
    {
        // Run with the Spanish and French voices missing, those texts are read by espeak-ng's
        // default voice, not left silent.
        const bool voiceless = qEnvironmentVariableIsSet("VUX_TEST_WITHOUT_VOICES");
        const QString fallback = QStringLiteral("en-gb");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("voice"); // the voice asked for
        QTest::addColumn<QString>("used"); // the language of the voice espeak-ng used
        QTest::newRow("English") << "What is this kitty thinking?" << QByteArray("en-us")
                                 << "en-us";
        QTest::newRow("Spanish") << "¿En qué piensa este gatito?" << QByteArray("es")
                                 << (voiceless ? fallback : "es");
        QTest::newRow("French") << "Que pense ce chaton?" << QByteArray("fr")
                                << (voiceless ? fallback : "fr-fr");
        QTest::newRow("a voice espeak-ng lacks reads with its default voice")
            << "Hello, what is this kitty thinking?" << QByteArray("tlh") << fallback;
    }
    void speechReadsEachLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, voice);
        QFETCH(QString, used);
        Capture capture;
        platform::speak(text, voice.constData());
        QVERIFY(platform::isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        QCOMPARE(platform::lastSpeechVoice(), used);
        const std::vector<float> s = capture.samples();
        const std::size_t start = capture.firstAudible(0.02f);
        QVERIFY(start != Capture::npos);
        QVERIFY(s.size() / 2 >= start + std::size_t(listen::kRate) / 2);
        QVERIFY(listen::rms(s, start, std::size_t(listen::kRate) / 2) > 0.01);
    }

    void closingTheAudioEndsALongReading()
    {
        // Hours of speech: quitting does not wait for it to be synthesised.
        QString text;
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("What is this kitty thinking? ");
        Capture capture;
        platform::speak(text, "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.02f) != Capture::npos, 10000);
        std::atomic<bool> closed { false };
        std::thread quitting([&closed] {
            platform::audio::shutdown();
            closed = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(closed.load(), 10000);
        quitting.join();
        QVERIFY(!platform::isSpeaking());
        QVERIFY(platform::audio::waitUntilReady(10s));
    }

    void aSecondSpeakRestartsTheReading()
    {
        const QString caption = QStringLiteral("What is this kitty thinking?");
        const auto lastAudible = [](const std::vector<float> &s) {
            std::size_t last = 0;
            for (std::size_t f = 0; f < s.size() / 2; ++f)
                if (std::abs(s[f * 2]) > 0.01f)
                    last = f;
            return last;
        };
        std::size_t alone = 0;
        {
            Capture capture;
            platform::speak(caption, "en-us");
            QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
            alone = lastAudible(capture.samples()) - capture.firstAudible(0.01f);
        }
        Capture capture;
        platform::speak(caption, "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.01f) != Capture::npos, 10000);
        // Over a third of it played, by what the device took.
        QVERIFY(listen::waitForFrames(capture, capture.firstAudible(0.01f) + alone / 3));
        const std::size_t restarted = listen::played(capture);
        platform::speak(caption, "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        // The reading runs its whole length again after the second click, not just its rest.
        const std::size_t afterRestart = lastAudible(capture.samples()) - restarted;
        QVERIFY2(afterRestart > alone * 9 / 10,
            qPrintable(QStringLiteral("%1 frames after the restart, %2 alone")
                           .arg(afterRestart)
                           .arg(alone)));
    }
};

namespace {
// Where espeak-ng keeps its data on this system.
QString espeakData()
{
    QStringList candidates { QStringLiteral("/usr/share/espeak-ng-data") };
    for (const QString &arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs))
        candidates.prepend(QStringLiteral("/usr/lib/%1/espeak-ng-data").arg(arch));
    for (const QString &dir : candidates)
        if (QFile::exists(dir + QStringLiteral("/phontab")))
            return dir;
    return {};
}

// A view of espeak-ng's data in `root` without the voices listed in `missing` ("es,fr"): links
// to everything else.
bool dataWithoutVoices(const QString &root, const QStringList &missing)
{
    const QString data = espeakData();
    if (data.isEmpty())
        return false;
    // Voices lie in the tree under "lang", one file each, named after their language.
    std::function<bool(const QString &, const QString &, bool)> mirror
        = [&](const QString &from, const QString &to, bool voices) {
              if (!QDir().mkpath(to))
                  return false;
              for (const QFileInfo &entry :
                  QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                  const QString target = to + '/' + entry.fileName();
                  const bool ok = entry.isDir() && (voices || entry.fileName() == "lang")
                      ? mirror(entry.filePath(), target, true)
                      : (voices && missing.contains(entry.fileName()))
                          || QFile::link(entry.filePath(), target);
                  if (!ok)
                      return false;
              }
              return true;
          };
    return mirror(data, root + QStringLiteral("/espeak-ng-data"), false);
}
} // namespace

int main(int argc, char **argv)
{
    // No such driver: SDL fails to start audio, as on a machine without a sound card.
    qputenv("SDL_AUDIODRIVER", "none-such");
    QCoreApplication app(argc, argv);
    QTemporaryDir voiceless;
    if (const QString missing = qEnvironmentVariable("VUX_TEST_WITHOUT_VOICES");
        !missing.isEmpty()) {
        if (!dataWithoutVoices(voiceless.path(), missing.split(',')))
            qFatal("No espeak-ng data to take voices from");
        qputenv("ESPEAK_DATA_PATH", QFile::encodeName(voiceless.path()));
    }
    TestAudio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_audio.moc"
