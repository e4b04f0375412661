#include "device.h"

#include "audio.h"
#include "audiolibs.h"
#include "mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace platform::audio {

namespace {

thread_local bool t_audioThread = false;

// Openings and closings of devices, including one abandoned by shutdown and still under way,
// never overlap: SDL's audio subsystem is not made for that.
std::mutex &sdlTurns()
{
    static auto *lock = new std::mutex; // an abandoned opening may outlive static destruction
    return *lock;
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

std::unique_ptr<Device> Device::open(Mixer &mixer)
{
    const audiolibs::Sdl *sdl = audiolibs::sdl();
    if (!sdl)
        return nullptr;
    std::lock_guard turn(sdlTurns());
    std::unique_ptr<Device> device(new Device(mixer));
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device->m_subsystem = true;
        if (device->openOn())
            return device;
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device->m_subsystem = false;
    }
    // No sound card: SDL never chooses its dummy driver by itself.
    if (sdl->SDL_AudioInit("dummy") == 0) {
        device->m_byHand = true;
        if (device->openOn())
            return device;
        sdl->SDL_AudioQuit();
        device->m_byHand = false;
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
    const audiolibs::Sdl *sdl = audiolibs::sdl(); // loaded: the device opened
    std::lock_guard turn(sdlTurns());
    sdl->SDL_CloseAudioDevice(m_id); // waits for the audio thread
    if (m_subsystem)
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else if (m_byHand)
        sdl->SDL_AudioQuit();
}

void Device::start() { audiolibs::sdl()->SDL_PauseAudioDevice(m_id, 0); }

namespace detail {
bool onAudioThread() { return t_audioThread; }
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
