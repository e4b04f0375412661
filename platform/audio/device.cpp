#include "platform/audio/device.h"

#include "platform/audio/audiolibs.h"
#include "platform/audio/engine.h"
#include "platform/audio/mixer.h"
#include "platform/audio/testing.h"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace platform::audio {

namespace {

thread_local bool t_audioThread = false;

// SDL's audio, started for the first device and ended with the last. A device an abandoned
// start-up opened may still be open when the next start-up opens its own: ending SDL's audio, or
// starting its dummy driver again (which ends it first), would close that newer device too, and
// SDL gives a closed device's id to the next one opened, so a stale id closes a stranger.
// Openings and closings of devices never overlap: SDL's audio is not made for that.
struct SdlAudio
{
    enum class Started { No, Subsystem, DummyByHand };

    std::mutex turns;
    std::condition_variable closed;
    // Guarded by `turns`.
    int devices = 0;
    int waiting = 0; // openings waiting for the devices open to close
    Started started = Started::No;
};

SdlAudio &sdlAudio()
{
    static auto *audio = new SdlAudio; // an abandoned opening may outlive static destruction
    return *audio;
}

void silentAlsa(const char *, int, const char *, int, const char *, ...) { }

// ALSA writes its complaints about a missing sound card straight to stderr; the program runs
// silently instead. SDL loads the same library later and finds the handler in place.
void quietAlsa()
{
    void *alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa)
        return;
    using SetHandler = int (*)(void (*)(const char *, int, const char *, int, const char *, ...));
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(silentAlsa);
}

// What a test listens to: none in the program.
std::atomic<detail::OutputTap *> g_tap { nullptr };
std::atomic<bool> g_inTap { false };

void SDLCALL feed(void *device, Uint8 *stream, int length)
{
    t_audioThread = true;
    auto *out = reinterpret_cast<float *>(stream);
    const std::size_t frames = std::size_t(length) / (sizeof(float) * kChannels);
    static_cast<Mixer *>(device)->render(out, frames);
    // Marked before the tap is looked at again, so that setOutputTap knows when it is left.
    if (g_tap.load()) {
        g_inTap.store(true);
        if (detail::OutputTap *tap = g_tap.load())
            tap->played(out, frames);
        g_inTap.store(false);
    }
}

} // namespace

bool Device::loadLibraries()
{
    quietAlsa();
    return audiolibs::sdl() != nullptr;
}

std::unique_ptr<Device> Device::open(Mixer &mixer, const std::atomic<bool> &abandoned)
{
    const audiolibs::Sdl *sdl = audiolibs::sdl();
    if (!sdl)
        return nullptr;
    SdlAudio &audio = sdlAudio();
    std::unique_lock turn(audio.turns);
    std::unique_ptr<Device> device(new Device(mixer));
    if (audio.devices > 0) {
        if (device->openOn()) {
            ++audio.devices;
            return device;
        }
        // SDL's dummy driver has room for one device; another driver may do better started
        // afresh. The device in the way is one an abandoned start-up is closing on its way out.
        ++audio.waiting;
        audio.closed.wait(turn, [&] { return audio.devices == 0 || abandoned.load(); });
        --audio.waiting;
        if (audio.devices > 0)
            return nullptr;
    }
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (device->openOn()) {
            audio.started = SdlAudio::Started::Subsystem;
            ++audio.devices;
            return device;
        }
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // No sound card: SDL never chooses its dummy driver by itself.
    if (sdl->SDL_AudioInit("dummy") == 0) {
        if (device->openOn()) {
            audio.started = SdlAudio::Started::DummyByHand;
            ++audio.devices;
            return device;
        }
        sdl->SDL_AudioQuit();
    }
    return nullptr;
}

Device::Device(Mixer &mixer)
    : m_mixer(mixer)
{
}

bool Device::openOn()
{
    const audiolibs::Sdl *sdl = audiolibs::sdl();
    SDL_AudioSpec want {};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBlockFrames;
    want.callback = feed;
    want.userdata = &m_mixer;
    // No changes allowed: SDL converts to whatever the device wants, so the mixer has one format.
    m_id = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_id == 0)
        return false;
    const char *driver = sdl->SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    return true;
}

Device::~Device()
{
    if (m_id == 0)
        return; // never opened: SDL's audio is not this one's to end
    const audiolibs::Sdl *sdl = audiolibs::sdl(); // loaded: the device opened
    SdlAudio &audio = sdlAudio();
    {
        std::lock_guard turn(audio.turns);
        sdl->SDL_CloseAudioDevice(m_id); // waits for the audio thread
        if (--audio.devices == 0) {
            if (audio.started == SdlAudio::Started::Subsystem)
                sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
            else
                sdl->SDL_AudioQuit();
            audio.started = SdlAudio::Started::No;
        }
    }
    audio.closed.notify_all();
    if (m_started)
        m_mixer.renderingStopped();
}

void Device::start()
{
    m_started = true;
    m_mixer.renderingStarted();
    audiolibs::sdl()->SDL_PauseAudioDevice(m_id, 0);
}

namespace detail {
bool onAudioThread() { return t_audioThread; }

void setOutputTap(OutputTap *tap)
{
    g_tap.store(tap);
    while (g_inTap.load())
        std::this_thread::yield();
}
} // namespace detail

namespace testing {
Devices devices()
{
    SdlAudio &audio = sdlAudio();
    std::lock_guard turn(audio.turns);
    return { audio.devices, audio.waiting };
}
} // namespace testing

} // namespace platform::audio
