#include "device.h"

#include "audio.h"
#include "audiolibs.h"
#include "mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// The captures recording, each in a slot the audio thread marks while it writes there: a capture
// that ends waits until its slot is no longer marked, and the audio thread never frees it.
constexpr std::size_t kCaptureSlots = 16;
struct CaptureSlot
{
    std::atomic<Capture::Data *> data { nullptr };
    std::atomic<bool> writing { false };
};
std::array<CaptureSlot, kCaptureSlots> g_captureSlots;

void record(const float *out, std::size_t frames);

void SDLCALL feed(void *device, Uint8 *stream, int length)
{
    t_audioThread = true;
    auto *out = reinterpret_cast<float *>(stream);
    const std::size_t frames = std::size_t(length) / (sizeof(float) * kChannels);
    static_cast<Mixer *>(device)->render(out, frames);
    record(out, frames);
}

} // namespace

struct Capture::Data
{
    struct Block
    {
        std::size_t start;
        Clock::time_point time;
    };
    static constexpr std::size_t kFrames = std::size_t(kSeconds) * kRate;
    // Blocks are as long as the device's; the sum of shorter ones also fits.
    static constexpr std::size_t kBlocks = kFrames / 64;

    std::unique_ptr<float[]> samples { new float[kFrames * kChannels] };
    std::unique_ptr<Block[]> blocks { new Block[kBlocks] };
    // Published by the audio thread once written.
    std::atomic<std::size_t> frames { 0 };
    std::atomic<std::size_t> blockCount { 0 };
};

namespace {

void record(const float *out, std::size_t frames)
{
    bool timed = false;
    Capture::Clock::time_point now;
    for (CaptureSlot &slot : g_captureSlots) {
        slot.writing.store(true);
        if (Capture::Data *c = slot.data.load()) {
            const std::size_t at = c->frames.load(std::memory_order_relaxed);
            const std::size_t blocks = c->blockCount.load(std::memory_order_relaxed);
            const std::size_t n = std::min(frames, Capture::Data::kFrames - at);
            if (n > 0 && blocks < Capture::Data::kBlocks) {
                if (!std::exchange(timed, true))
                    now = Capture::Clock::now();
                c->blocks[blocks] = { at, now };
                std::copy(out, out + n * kChannels, c->samples.get() + at * kChannels);
                c->blockCount.store(blocks + 1, std::memory_order_release);
                c->frames.store(at + n, std::memory_order_release);
            }
        }
        slot.writing.store(false);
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

Devices devices()
{
    SdlAudio &audio = sdlAudio();
    std::lock_guard turn(audio.turns);
    return { audio.devices, audio.waiting };
}
} // namespace detail

Capture::Capture()
    : m_data(std::make_shared<Data>())
{
    for (CaptureSlot &slot : g_captureSlots) {
        Data *expected = nullptr;
        if (slot.data.compare_exchange_strong(expected, m_data.get()))
            return;
    }
}

Capture::~Capture()
{
    for (CaptureSlot &slot : g_captureSlots) {
        Data *mine = m_data.get();
        if (slot.data.compare_exchange_strong(mine, nullptr)) {
            while (slot.writing.load())
                std::this_thread::yield();
            return;
        }
    }
}

std::vector<float> Capture::samples() const
{
    const std::size_t frames = m_data->frames.load(std::memory_order_acquire);
    return std::vector<float>(m_data->samples.get(), m_data->samples.get() + frames * kChannels);
}

Capture::Clock::time_point Capture::timeOfFrame(std::size_t frame) const
{
    const std::size_t count = m_data->blockCount.load(std::memory_order_acquire);
    if (count == 0)
        return {};
    const Data::Block *first = m_data->blocks.get();
    const auto *it = std::upper_bound(first, first + count, frame,
        [](std::size_t f, const Data::Block &block) { return f < block.start; });
    const Data::Block &block = it == first ? *first : *(it - 1);
    const auto offset
        = std::chrono::nanoseconds((long long)(frame - block.start) * 1000000000LL / kRate);
    return block.time + offset;
}

std::size_t Capture::firstAudible(float threshold, std::size_t from) const
{
    const std::size_t frames = m_data->frames.load(std::memory_order_acquire);
    const float *s = m_data->samples.get();
    for (std::size_t f = from; f < frames; ++f)
        if (std::abs(s[f * 2]) > threshold || std::abs(s[f * 2 + 1]) > threshold)
            return f;
    return npos;
}

} // namespace platform::audio
