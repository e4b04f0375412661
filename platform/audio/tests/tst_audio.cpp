#include "platform/audio/audio.h"
#include "platform/audio/engine.h"
#include "platform/audio/mixer.h"
#include "platform/audio/noteplayer.h"
#include "platform/audio/sound.h"
#include "platform/audio/speech.h"
#include "platform/audio/testing.h"
#include "tests/support/listen.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::audio::testing::Capture;

// The sanitizer runtime's (AddressSanitizer's and ThreadSanitizer's alike); GCC ships no header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void *, std::size_t), void (*onFree)(const volatile void *));

namespace {
// Every allocation and release the audio thread makes, of any size, seen through the sanitizer's
// allocator (both presets run the tests under one), which serves malloc and operator new alike.
// FluidSynth's own, made inside its calls, are counted apart.
std::atomic<int> g_audioThreadAllocations { 0 };
std::atomic<int> g_audioThreadReleases { 0 };
std::atomic<int> g_synthesiserAllocations { 0 };
std::atomic<int> g_synthesiserReleases { 0 };
// Every allocation on any thread: that the hooks are there at all.
std::atomic<int> g_allocationsSeen { 0 };
// The sizes of the first few, to tell what made them.
std::array<std::atomic<std::size_t>, 16> g_allocationSizes;

void onAllocation(const volatile void *, std::size_t size)
{
    ++g_allocationsSeen;
    if (!platform::audio::detail::onAudioThread())
        return;
    if (platform::audio::detail::inNoteSynthesiser()) {
        ++g_synthesiserAllocations;
        return;
    }
    const int n = g_audioThreadAllocations++;
    if (n < int(g_allocationSizes.size()))
        g_allocationSizes[std::size_t(n)] = size;
}

void onRelease(const volatile void *)
{
    if (platform::audio::detail::onAudioThread())
        ++(platform::audio::detail::inNoteSynthesiser() ? g_synthesiserReleases
                                                        : g_audioThreadReleases);
}

QString allocationSizes()
{
    QStringList sizes;
    const int n = std::min(g_audioThreadAllocations.load(), int(g_allocationSizes.size()));
    for (int i = 0; i < n; ++i)
        sizes << QString::number(g_allocationSizes[std::size_t(i)]);
    return sizes.join(QLatin1Char(' '));
}

// Holds the first start-up to reach a step there until released, for as long as the test likes.
class StepHold
{
public:
    explicit StepHold(platform::audio::testing::StartUpStep step)
    {
        platform::audio::testing::setStartUpProbe([this, step](auto reached) {
            if (reached != step)
                return;
            std::unique_lock guard(m_lock);
            if (std::exchange(m_taken, true))
                return;
            m_held = true;
            m_changed.wait(guard, [this] { return m_released; });
            m_held = false;
            m_changed.notify_all();
        });
    }
    ~StepHold() { release(); }
    bool held()
    {
        std::lock_guard guard(m_lock);
        return m_held;
    }
    // Lets the step go on, and waits until its thread has left the probe.
    void release()
    {
        platform::audio::testing::setStartUpProbe({});
        std::unique_lock guard(m_lock);
        m_released = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return !m_held; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_taken = false;
    bool m_held = false;
    bool m_released = false;
};

// Runs `action` in a child process; true when an assertion ended it.
bool assertsInAChild(const std::function<void()> &action)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Qt's own handling of a fatal message, not the test's; no crash handler to run.
        qInstallMessageHandler(nullptr);
        std::signal(SIGABRT, SIG_DFL);
        action();
        _exit(0);
    }
    int status = 0;
    if (!QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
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
        Capture capture;
        sound->play();
        QVERIFY(sound->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
        const std::size_t start = capture.firstAudible(0.01f);
        QVERIFY(start != Capture::npos);
        QVERIFY(listen::waitForFrames(capture, start + 4800 + 2400));
        QCOMPARE(listen::sequence(capture.samples(), { 500, 1000, 2000 }), QList<int> { 1000 });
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
        // SDL_AudioCVT converts to the last frame; tst_mixer plays them.
        QCOMPARE(int(sound->frames()), frames);
    }

    void theAudioThreadNeitherAllocatesNorFrees()
    {
        const auto marker = platform::Sound::open(path("long1000.wav"));
        QVERIFY(marker);
        marker->setVolume(0);
        QVERIFY(platform::audio::notesAvailable());
        platform::NotePlayer player;
        player.setInstrument(9);
        // Recording too, as the tests do.
        Capture capture;
        QVERIFY(listen::waitForFrames(capture, 1));
        g_audioThreadAllocations = g_audioThreadReleases = 0;
        g_synthesiserAllocations = g_synthesiserReleases = 0;
        // Zero below means nothing was allocated, not that nothing was watched.
        const int seen = g_allocationsSeen;
        int *volatile probe = new int(seen);
        delete probe;
        QVERIFY(g_allocationsSeen > seen);
        {
            // Let go while playing, so that the mixer holds the last references when they end;
            // one of them chained to another.
            const auto alone = platform::Sound::open(path("short.wav"));
            const auto first = platform::Sound::open(path("short.wav"));
            const auto second = platform::Sound::open(path("low.wav"));
            QVERIFY(alone && first && second);
            alone->play();
            first->playThen(*second);
        }
        player.playNote(81, 127);
        platform::speak(QStringLiteral("What is this kitty thinking?"), "en-us");
        marker->play();
        // The marker is the longest sound and started last: when it ends, the others have.
        QTRY_VERIFY_WITH_TIMEOUT(!marker->isPlaying(), 3000);
        player.playNote(81, 0);
        player.playNote(79, 127);
        // A new reading cuts the old one.
        platform::speak(QStringLiteral("Hello"), "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        QVERIFY(listen::waitForFrames(capture, listen::played(capture) + 4 * 512));
        QVERIFY2(g_audioThreadAllocations == 0 && g_audioThreadReleases == 0,
            qPrintable(QStringLiteral("%1 allocations (bytes: %2), %3 releases")
                           .arg(g_audioThreadAllocations.load())
                           .arg(allocationSizes())
                           .arg(g_audioThreadReleases.load())));
        // FluidSynth's rendering opens an OpenMP parallel region while notes sound, and libgomp
        // allocates and frees its team for each: the library's, told here, not hidden.
        qInfo("Inside FluidSynth on the audio thread: %d allocations, %d releases",
            g_synthesiserAllocations.load(), g_synthesiserReleases.load());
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

    void aNoteReachesTheDevice()
    {
        platform::NotePlayer player;
        QVERIFY(platform::audio::notesAvailable());
        player.setInstrument(9);
        Capture capture;
        player.playNote(81, 127);
        QTRY_VERIFY_WITH_TIMEOUT(capture.firstAudible(0.01f) != Capture::npos, 5000);
        const std::size_t start = capture.firstAudible(0.01f);
        QVERIFY(listen::waitForFrames(capture, start + 12000));
        player.playNote(81, 0);
        QCOMPARE(listen::loudest(capture.samples(), start, 12000, { 831, 880, 932 }), 880);
    }

    void shutdownAbandonsStartUpWhereverItIs_data()
    {
        using platform::audio::testing::StartUpStep;
        QTest::addColumn<StartUpStep>("step");
        QTest::newRow("opening the device") << StartUpStep::OpeningDevice;
        QTest::newRow("starting the opened device") << StartUpStep::StartingDevice;
        QTest::newRow("loading the SoundFont") << StartUpStep::LoadingSoundFont;
        QTest::newRow("warming up the speech engine") << StartUpStep::WarmingUpSpeech;
    }
    void shutdownAbandonsStartUpWhereverItIs()
    {
        QFETCH(platform::audio::testing::StartUpStep, step);
        platform::audio::shutdown();
        std::atomic<bool> closed { false };
        std::thread quitting;
        {
            StepHold hold(step);
            platform::audio::start();
            QTRY_VERIFY_WITH_TIMEOUT(hold.held(), 10000);
            quitting = std::thread([&closed] {
                platform::audio::shutdown();
                closed = true;
            });
            // Ended while the step is still held.
            QTRY_VERIFY_WITH_TIMEOUT(closed.load(), 10000);
            QVERIFY(hold.held());
        }
        quitting.join();
        // The abandoned work ends on its own and the next start goes ahead.
        QVERIFY(platform::audio::waitUntilReady(10s));
        QVERIFY(platform::audio::notesAvailable());
        const auto sound = platform::Sound::open(path("short.wav"));
        QVERIFY(sound);
        sound->play();
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
    }

    // A start-up given up once its device is open closes that device on its way out, after the
    // next start-up has begun: SDL's dummy driver, and the device ids SDL hands out again, are
    // shared by both.
    void anAbandonedDeviceLeavesTheNewerOnePlaying()
    {
        using platform::audio::testing::devices;
        platform::audio::shutdown();
        StepHold hold(platform::audio::testing::StartUpStep::StartingDevice);
        platform::audio::start();
        QTRY_VERIFY_WITH_TIMEOUT(hold.held(), 10000);
        QCOMPARE(devices().open, 1);
        platform::audio::shutdown();
        platform::audio::start();
        // The newer start-up has opened its device beside the abandoned one's, or waits for that
        // to close: SDL's dummy driver takes one at a time.
        QTRY_VERIFY_WITH_TIMEOUT(devices().open == 2 || devices().waitingToOpen == 1, 10000);
        hold.release();
        QVERIFY(platform::audio::waitUntilReady(10s));
        // The abandoned one's device closed, the newer one's open, and it plays on.
        QTRY_COMPARE(devices().open, 1);
        const auto sound = platform::Sound::open(path("short.wav"));
        QVERIFY(sound);
        Capture capture;
        sound->play();
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 3000);
        QVERIFY(capture.firstAudible(0.01f) != Capture::npos);
    }

    // What only the rendering side may touch while it renders: touched from elsewhere while the
    // device plays, the test build stops on an assertion.
    void theRenderingSideIsLeftAloneWhileTheDevicePlays_data()
    {
        using Mixer = platform::audio::Mixer;
        QTest::addColumn<std::function<void(Mixer &)>>("touch");
        QTest::newRow("clearing the mixer")
            << std::function<void(Mixer &)>([](Mixer &mixer) { mixer.clear(); });
        QTest::newRow("closing the speech sink")
            << std::function<void(Mixer &)>([](Mixer &mixer) { mixer.speech().close(); });
        QTest::newRow("taking the synthesiser away")
            << std::function<void(Mixer &)>([](Mixer &mixer) { mixer.setSynth(nullptr); });
    }
    void theRenderingSideIsLeftAloneWhileTheDevicePlays()
    {
        QFETCH(std::function<void(platform::audio::Mixer &)>, touch);
        QVERIFY(platform::audio::waitUntilReady(10s));
        // Opened already: the mixer the device plays.
        platform::audio::Mixer &mixer = platform::audio::testing::openWithoutDevice();
        QVERIFY(assertsInAChild([&] { touch(mixer); }));
        platform::audio::shutdown();
        QVERIFY(!assertsInAChild([&] { touch(mixer); }));
        QVERIFY(platform::audio::waitUntilReady(10s));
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
};

int main(int argc, char **argv)
{
    // No such driver: SDL fails to start audio, as on a machine without a sound card.
    qputenv("SDL_AUDIODRIVER", "none-such");
    QCoreApplication app(argc, argv);
    if (!__sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease))
        qFatal("The sanitizer took no allocation hooks: the audio thread could not be watched");
    TestAudio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_audio.moc"
