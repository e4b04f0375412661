#include "platform/audio/audio.h"

#include "platform/audio/device.h"
#include "platform/audio/engine.h"
#include "platform/audio/mixer.h"
#include "platform/audio/soundfont.h"
#include "platform/audio/speechengine.h"
#include "platform/audio/testing.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform::audio {

namespace {

enum class DeviceState { Closed, Opening, Playing, Failed };

// One start-up, shared with the thread doing it. Once abandoned by shutdown, that thread touches
// nothing shared again: it throws away what it made and ends on its own, however long its current
// step takes, while the next start-up goes ahead.
struct Opening
{
    // Set under the state lock; read without it where the state lock may not be taken.
    std::atomic<bool> abandoned { false };
};

struct Audio
{
    Mixer mixer;
    SpeechEngine speech { mixer.speech() };

    // Guards the device's life and everything below.
    std::mutex stateLock;
    std::condition_variable stateChanged;
    DeviceState state = DeviceState::Closed;
    bool prepared = false; // start-up has finished all its work
    bool loadingHeld = false; // the device, the SoundFont and the voices wait for the first paint
    // While start-up waits for the first paint, sounds opened are decoded by it, not at once.
    bool deferring = false;
    std::vector<std::function<void()>> deferred;
    std::shared_ptr<Opening> opening;
    std::unique_ptr<Device> device;
    std::string driver;
    std::unique_ptr<SoundFont> soundFont;

    std::mutex probeLock;
    std::function<void(testing::StartUpStep)> probe;
    std::function<void(const MidiEvent &)> midiProbe;
};

// Never destroyed: an abandoned start-up may still be finishing when the program ends.
std::atomic<Audio *> g_audio { nullptr };
std::once_flag g_audioMade;

#ifndef QT_NO_DEBUG
// exit() runs every library's finalisers, the C++ runtime's and libgomp's among them, while SDL's
// audio thread would still render the synthesiser into a device left open.
void checkClosedAtExit()
{
    Audio &a = *g_audio.load();
    std::lock_guard guard(a.stateLock);
    Q_ASSERT_X(a.state == DeviceState::Closed, "platform::audio",
        "still open at exit(): whoever starts the audio shuts it down");
}
#endif

Audio &audio()
{
    std::call_once(g_audioMade, [] {
        g_audio.store(new Audio);
#ifndef QT_NO_DEBUG
        std::atexit(checkClosedAtExit);
#endif
    });
    return *g_audio.load();
}

void probe(Audio &a, testing::StartUpStep step)
{
    std::function<void(testing::StartUpStep)> p;
    {
        std::lock_guard guard(a.probeLock);
        p = a.probe;
    }
    if (p)
        p(step);
}

// The calling thread, and it alone, at the lowest priority: an ordinary user cannot raise it again.
void lowerThisThread() { setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19); }

// Runs `work` on a thread of its own at the lowest priority and waits for it: on a busy machine
// the window's first paint comes first. The start-up thread itself stays at the program's
// priority until the device is open: SDL's audio thread is made by the thread that opens the
// device and inherits its priority.
void lowered(const std::function<void()> &work)
{
    std::thread([&work] {
        lowerThisThread();
        work();
    }).join();
}

bool abandoned(Audio &a, const Opening &opening)
{
    std::lock_guard guard(a.stateLock);
    return opening.abandoned;
}

void prepare(Audio &a, const std::shared_ptr<Opening> &opening)
{
    std::vector<std::function<void()>> decodes;
    {
        // Sounds asked for meanwhile wait in the mixer and start with the device.
        std::unique_lock guard(a.stateLock);
        a.stateChanged.wait_for(
            guard, std::chrono::seconds(2), [&] { return !a.loadingHeld || opening->abandoned; });
        // Taken even when abandoned: the sounds waiting belong to their owners, and play once
        // decoded, whichever start-up decodes them.
        decodes.swap(a.deferred);
        if (!opening->abandoned)
            a.deferring = false;
    }
    bool sdl = false;
    lowered([&] {
        sdl = Device::loadLibraries();
        // Sounds opened while loading was held are decoded before the device can play them.
        for (const auto &decode : decodes)
            decode();
    });

    probe(a, testing::StartUpStep::OpeningDevice);
    if (abandoned(a, *opening))
        return;
    std::unique_ptr<Device> device = sdl ? Device::open(a.mixer, opening->abandoned) : nullptr;
    const bool opened = device != nullptr;
    if (opened)
        probe(a, testing::StartUpStep::StartingDevice);
    {
        std::lock_guard guard(a.stateLock);
        if (opening->abandoned)
            return; // `device`, never started, closes on the way out, after the lock
        a.state = device ? DeviceState::Playing : DeviceState::Failed;
        if (device) {
            a.driver = device->driverName();
            a.device = std::move(device);
            a.device->start();
        } else {
            // Under the same lock as the state: a voice or speech queued while the device was
            // still opening is dropped, and none can be queued after.
            a.mixer.clear();
            a.mixer.speech().close();
            a.prepared = true;
        }
    }
    a.stateChanged.notify_all();
    if (!opened)
        return;

    // The device is open: the rest waits for the program's other work.
    lowerThisThread();
    probe(a, testing::StartUpStep::LoadingSoundFont);
    std::unique_ptr<SoundFont> soundFont;
    if (!abandoned(a, *opening))
        soundFont = SoundFont::loadInstalled();
    {
        std::lock_guard guard(a.stateLock);
        if (opening->abandoned)
            return;
        a.mixer.setSynth(soundFont.get());
        a.soundFont = std::move(soundFont);
        a.speech.warmUp([&a] { probe(a, testing::StartUpStep::WarmingUpSpeech); });
        a.prepared = true;
    }
    a.stateChanged.notify_all();
}

} // namespace

void start()
{
    Audio &a = audio();
    std::lock_guard guard(a.stateLock);
    if (a.state != DeviceState::Closed)
        return;
    a.state = DeviceState::Opening;
    a.prepared = false;
    a.deferring = a.loadingHeld;
    a.mixer.speech().open();
    a.speech.prepare();
    auto opening = std::make_shared<Opening>();
    a.opening = opening;
    std::thread([&a, opening] { prepare(a, opening); }).detach();
}

bool waitUntilReady(std::chrono::milliseconds timeout)
{
    start();
    Audio &a = audio();
    std::unique_lock guard(a.stateLock);
    a.stateChanged.wait_for(
        guard, timeout, [&a] { return a.prepared || a.state == DeviceState::Closed; });
    return a.state == DeviceState::Playing;
}

std::string driverName()
{
    Audio &a = audio();
    std::lock_guard guard(a.stateLock);
    return a.driver;
}

bool notesAvailable() { return audio().mixer.hasSynth(); }

void holdLoading()
{
    Audio &a = audio();
    std::lock_guard guard(a.stateLock);
    a.loadingHeld = true;
}

void releaseLoading()
{
    Audio &a = audio();
    {
        std::lock_guard guard(a.stateLock);
        a.loadingHeld = false;
    }
    a.stateChanged.notify_all();
}

void shutdown()
{
    Audio &a = audio();
    {
        std::lock_guard guard(a.stateLock);
        if (a.opening)
            a.opening->abandoned = true;
        a.opening.reset();
        a.loadingHeld = false;
        a.speech.stop();
        // Closing waits for the block being rendered; then nothing renders the mixer.
        a.device.reset();
        a.mixer.setSynth(nullptr);
        a.soundFont.reset();
        a.mixer.clear();
        a.mixer.speech().close();
        a.driver.clear();
        a.deferring = false;
        a.state = DeviceState::Closed;
        a.prepared = false;
    }
    a.stateChanged.notify_all();
}

namespace detail {

bool decodeWhenLoading(std::function<void()> decode)
{
    Audio &a = audio();
    std::lock_guard guard(a.stateLock);
    if (!a.deferring)
        return false;
    a.deferred.push_back(std::move(decode));
    return true;
}

void play(VoiceRequest voice, std::shared_ptr<FollowUp> then)
{
    Audio &a = audio();
    // The device's state holds until the voice is in: one that fails meanwhile leaves none behind.
    std::lock_guard guard(a.stateLock);
    if (a.state == DeviceState::Opening || a.state == DeviceState::Playing)
        a.mixer.play(std::move(voice), std::move(then));
}

void releaseFinished()
{
    // Sounds that outlive the audio, as at the program's end, make none.
    if (Audio *a = g_audio.load())
        a->mixer.releaseFinished();
}

void midi(MidiKind kind, int key, int value)
{
    Audio &a = audio();
    const MidiEvent event { kind, key, value };
    std::function<void(const MidiEvent &)> probe;
    {
        std::lock_guard guard(a.probeLock);
        probe = a.midiProbe;
    }
    if (probe)
        probe(event);
    a.mixer.midi(event);
}

SpeechEngine &speechEngine() { return audio().speech; }

bool speechSounding() { return audio().mixer.speech().sounding(); }

} // namespace detail

namespace testing {

Mixer &openWithoutDevice()
{
    Audio &a = audio();
    std::lock_guard guard(a.stateLock);
    if (a.state == DeviceState::Closed) {
        a.state = DeviceState::Playing;
        a.prepared = true;
        a.mixer.speech().open();
    }
    return a.mixer;
}

void setStartUpProbe(std::function<void(StartUpStep)> probe)
{
    Audio &a = audio();
    std::lock_guard guard(a.probeLock);
    a.probe = std::move(probe);
}

void setMidiProbe(std::function<void(const MidiEvent &)> probe)
{
    Audio &a = audio();
    std::lock_guard guard(a.probeLock);
    a.midiProbe = std::move(probe);
}

} // namespace testing

} // namespace platform::audio
