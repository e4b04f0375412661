#include "audio.h"

#include "audiolibs.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform::audio {

struct Capture::Data
{
    std::mutex lock;
    std::vector<float> samples;
    std::vector<Clock::time_point> blockTimes; // one per kBlockFrames-aligned block handed over
    std::vector<std::size_t> blockStarts;
};

namespace {

// Debian's General MIDI SoundFonts, the small one first.
constexpr const char *kSoundFonts[] = { "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2" };
// FluidSynth's own default (0.2) is far quieter than the effects.
constexpr double kSynthGain = 2.0;
// A stopped note dies away in a quarter of its SoundFont release (-2400 timecents): the notes
// follow the child's clicks instead of ringing on into the next ones.
constexpr float kReleaseOffset = -2400.0f;
constexpr float kSpeechGain = 0.9f;
// A cut utterance fades out over 8 ms instead of clicking.
constexpr std::size_t kSpeechFadeFrames = kRate * 8 / 1000;
// Speech is synthesised at most this far ahead of what the device has played: a long text waits
// in the synthesiser, not in memory.
constexpr std::size_t kSpeechAheadFrames = std::size_t(kRate) * 4;

struct Voice
{
    std::shared_ptr<const Pcm> pcm;
    std::shared_ptr<SoundState> state;
    std::shared_ptr<detail::FollowUp> then;
    std::size_t position = 0;
    int startOffset = 0; // frames into the current block where a chained voice begins
};

struct MidiEvent
{
    int kind, key, value;
};

enum class DeviceState { Closed, Opening, Playing, Failed };

// A SoundFont being loaded at the lowest priority. The opener waits for it, but the program's end
// does not: on a busy machine such a load can take many seconds, and quitting must not. Once
// abandoned, the loading thread throws its synthesiser away and never touches the mixer again.
struct SoundFontLoad
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool abandoned = false;
};

struct Mixer
{
    ~Mixer() { shutdown(); }

    // Guards everything the audio thread shares with the others.
    std::mutex lock;
    std::vector<Voice> voices;
    // What ended voices held, handed back by the audio thread: a sound's samples are released by
    // the next thread that plays one, never by the audio thread itself. Its room is made in
    // advance, so handing back allocates nothing either.
    std::vector<std::shared_ptr<const void>> retired;
    std::vector<MidiEvent> events;
    std::vector<MidiEvent> eventsInUse; // audio thread only
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    std::deque<float> speech;
    unsigned long long speechGeneration = 0;
    std::vector<std::shared_ptr<Capture::Data>> captures;
    std::size_t capturedFrames = 0;

    // Guards the device's life.
    std::mutex stateLock;
    std::condition_variable stateChanged;
    DeviceState state = DeviceState::Closed;
    bool prepared = false; // the opener has finished all its work
    bool loadingHeld = false; // the device, the SoundFont and the voices wait for the first paint
    // While the opener waits for the first paint, sounds opened are decoded by it, not at once.
    bool deferring = false;
    std::vector<std::function<void()>> deferred;
    std::string driver;
    SDL_AudioDeviceID device = 0;
    bool subsystemInitialised = false;
    bool audioInitialisedByHand = false;
    std::thread opener;
    bool closing = false; // shutdown has begun: no SoundFont load starts
    std::shared_ptr<SoundFontLoad> soundFontLoad;
};

Mixer &mixer()
{
    static Mixer m;
    return m;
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

void mixVoices(Mixer &m, float *out, int frames)
{
    for (std::size_t i = 0; i < m.voices.size();) {
        Voice &v = m.voices[i];
        const float gain = v.state->gain.load(std::memory_order_relaxed);
        const std::size_t total = v.pcm->frames();
        const int offset = std::exchange(v.startOffset, 0);
        const std::size_t n
            = std::min<std::size_t>(std::size_t(frames - offset), total - v.position);
        const float *src = v.pcm->samples.data() + v.position * kChannels;
        float *dst = out + std::size_t(offset) * kChannels;
        for (std::size_t k = 0; k < n * kChannels; ++k)
            dst[k] += src[k] * gain;
        v.position += n;
        if (v.position < total) {
            ++i;
            continue;
        }
        // Ended inside this block: what follows it starts on the very next frame, which may be
        // the first of the next block. The ended voice leaves before its successor joins, so the
        // list never grows here and nothing refers into it across the change.
        std::shared_ptr<detail::FollowUp> then = std::move(v.then);
        const int end = offset + int(n);
        v.state->sounding.fetch_sub(1);
        m.retired.push_back(std::move(v.pcm));
        m.voices[i] = std::move(m.voices.back());
        m.voices.pop_back();
        if (then && !then->cancelled.load() && then->voice.pcm && then->voice.pcm->frames() > 0) {
            then->voice.state->sounding.fetch_add(1);
            // Appended behind the unvisited voices: this pass mixes its part of this block.
            m.voices.push_back(Voice { then->voice.pcm, then->voice.state, {}, 0, end });
        }
        if (then)
            m.retired.push_back(std::move(then));
    }
}

void mixSpeech(Mixer &m, float *out, int frames)
{
    const std::size_t n = std::min<std::size_t>(std::size_t(frames), m.speech.size());
    for (std::size_t k = 0; k < n; ++k) {
        const float s = m.speech[k] * kSpeechGain;
        out[k * 2] += s;
        out[k * 2 + 1] += s;
    }
    m.speech.erase(m.speech.begin(), m.speech.begin() + long(n));
}

void SDLCALL render(void *, Uint8 *stream, int length)
{
    Mixer &m = mixer();
    auto *out = reinterpret_cast<float *>(stream);
    const int frames = length / int(sizeof(float) * kChannels);
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);

    fluid_synth_t *synth = nullptr;
    {
        std::lock_guard guard(m.lock);
        m.eventsInUse.swap(m.events);
        m.events.clear();
        synth = m.synth;
    }
    if (synth) {
        const audiolibs::FluidSynth *fs = audiolibs::fluidSynth(); // loaded: there is a synth
        for (const MidiEvent &e : m.eventsInUse) {
            switch (e.kind) {
            case 0:
                fs->fluid_synth_noteoff(synth, 0, e.key);
                break;
            case 1:
                fs->fluid_synth_noteon(synth, 0, e.key, e.value);
                break;
            case 2:
                fs->fluid_synth_program_change(synth, 0, e.value);
                break;
            case 3:
                fs->fluid_synth_all_notes_off(synth, 0);
                break;
            }
        }
        fs->fluid_synth_write_float(synth, frames, out, 0, 2, out, 1, 2);
    }
    m.eventsInUse.clear();

    std::lock_guard guard(m.lock);
    mixVoices(m, out, frames);
    mixSpeech(m, out, frames);
    for (std::size_t k = 0; k < std::size_t(frames) * kChannels; ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
    if (!m.captures.empty()) {
        const auto now = Capture::Clock::now();
        for (const auto &c : m.captures) {
            std::lock_guard cg(c->lock);
            c->blockStarts.push_back(c->samples.size() / kChannels);
            c->blockTimes.push_back(now);
            c->samples.insert(c->samples.end(), out, out + std::size_t(frames) * kChannels);
        }
    }
}

SDL_AudioDeviceID openDevice(const audiolibs::Sdl *sdl)
{
    SDL_AudioSpec want {};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBlockFrames;
    want.callback = render;
    // No changes allowed: SDL converts to whatever the device wants, so the mixer has one format.
    return sdl->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

void loadSoundFont(Mixer &m, const audiolibs::Sdl *sdl, SoundFontLoad &load)
{
    const audiolibs::FluidSynth *fs = audiolibs::fluidSynth();
    if (!fs)
        return;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fs->fluid_set_log_function(level, nullptr, nullptr);
    const char *path = nullptr;
    for (const char *candidate : kSoundFonts)
        if (SDL_RWops *probe = sdl->SDL_RWFromFile(candidate, "rb")) {
            sdl->SDL_RWclose(probe);
            path = candidate;
            break;
        }
    if (!path)
        return;
    fluid_settings_t *settings = fs->new_fluid_settings();
    fs->fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fs->fluid_settings_setnum(settings, "synth.gain", kSynthGain);
    fs->fluid_settings_setint(settings, "synth.chorus.active", 0);
    fs->fluid_settings_setint(settings, "synth.polyphony", 64);
    // Only the audio thread touches the synth once it is attached.
    fs->fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t *synth = fs->new_fluid_synth(settings);
    if (!synth || fs->fluid_synth_sfload(synth, path, 1) == FLUID_FAILED) {
        if (synth)
            fs->delete_fluid_synth(synth);
        fs->delete_fluid_settings(settings);
        return;
    }
    fs->fluid_synth_set_gen(synth, 0, GEN_VOLENVRELEASE, kReleaseOffset);
    std::lock_guard loadGuard(load.lock);
    if (load.abandoned) {
        fs->delete_fluid_synth(synth);
        fs->delete_fluid_settings(settings);
        return;
    }
    std::lock_guard guard(m.lock);
    m.settings = settings;
    m.synth = synth;
}

// The calling thread, and it alone, at the lowest priority: an ordinary user cannot raise it again.
void lowerThisThread() { setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19); }

// Loads the SoundFont on a lowered thread of its own and waits until it is loaded or shutdown
// abandons it.
void loadSoundFontLowered(Mixer &m, const audiolibs::Sdl *sdl)
{
    auto load = std::make_shared<SoundFontLoad>();
    {
        std::lock_guard guard(m.stateLock);
        if (m.closing)
            return;
        m.soundFontLoad = load;
    }
    std::thread([&m, sdl, load] {
        lowerThisThread();
        loadSoundFont(m, sdl, *load);
        std::lock_guard guard(load->lock);
        load->done = true;
        load->changed.notify_all();
    }).detach();
    std::unique_lock guard(load->lock);
    load->changed.wait(guard, [&load] { return load->done || load->abandoned; });
}

// Runs `work` on a thread of its own at the lowest priority and waits for it: on a busy machine
// the window's first paint comes first. The opener itself stays at the program's priority: SDL's
// audio thread is made by the thread that opens the device and inherits its priority, and an
// ordinary user cannot raise a priority again once lowered.
void lowered(const std::function<void()> &work)
{
    std::thread([&work] {
        lowerThisThread();
        work();
    }).join();
}

void prepare(Mixer &m)
{
    {
        // Sounds asked for meanwhile wait in the mixer and start with the device.
        std::unique_lock guard(m.stateLock);
        m.stateChanged.wait_for(guard, std::chrono::seconds(2), [&m] { return !m.loadingHeld; });
    }
    std::vector<std::function<void()>> decodes;
    {
        std::lock_guard guard(m.stateLock);
        decodes.swap(m.deferred);
        m.deferring = false;
    }
    const audiolibs::Sdl *sdl = nullptr;
    lowered([&] {
        quietAlsa();
        sdl = audiolibs::sdl();
        // Sounds opened while loading was held are decoded before the device can play them.
        for (const auto &decode : decodes)
            decode();
    });
    SDL_AudioDeviceID device = 0;
    bool subsystem = sdl && sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool byHand = false;
    if (subsystem)
        device = openDevice(sdl);
    if (sdl && !device) {
        // No sound card: SDL never chooses its dummy driver by itself.
        if (subsystem)
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem = false;
        byHand = sdl->SDL_AudioInit("dummy") == 0;
        if (byHand)
            device = openDevice(sdl);
    }
    {
        std::lock_guard guard(m.stateLock);
        m.device = device;
        m.subsystemInitialised = subsystem;
        m.audioInitialisedByHand = byHand;
        const char *driver = device ? sdl->SDL_GetCurrentAudioDriver() : nullptr;
        m.driver = driver ? driver : "";
        m.state = device ? DeviceState::Playing : DeviceState::Failed;
        if (!device) {
            // Under the same lock as the state: a voice or speech queued while the device was
            // still opening is dropped, and none can be queued after.
            std::lock_guard mixGuard(m.lock);
            for (Voice &v : m.voices)
                v.state->sounding.fetch_sub(1);
            m.voices.clear();
            m.speech.clear();
        }
    }
    if (device)
        sdl->SDL_PauseAudioDevice(device, 0);
    m.stateChanged.notify_all();

    if (device) {
        loadSoundFontLowered(m, sdl);
        detail::warmUpSpeech();
    }
    {
        std::lock_guard guard(m.stateLock);
        m.prepared = true;
    }
    m.stateChanged.notify_all();
}

} // namespace

void start()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.stateLock);
    if (m.state != DeviceState::Closed)
        return;
    m.state = DeviceState::Opening;
    m.prepared = false;
    m.closing = false;
    m.deferring = m.loadingHeld;
    detail::prepareSpeech();
    m.opener = std::thread([&m] { prepare(m); });
}

bool waitUntilReady(std::chrono::milliseconds timeout)
{
    start();
    Mixer &m = mixer();
    std::unique_lock guard(m.stateLock);
    m.stateChanged.wait_for(
        guard, timeout, [&m] { return m.prepared || m.state == DeviceState::Closed; });
    return m.state == DeviceState::Playing;
}

std::string driverName()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.stateLock);
    return m.driver;
}

bool notesAvailable()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    return m.synth != nullptr;
}

void holdLoading()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.stateLock);
    m.loadingHeld = true;
}

void releaseLoading()
{
    Mixer &m = mixer();
    {
        std::lock_guard guard(m.stateLock);
        m.loadingHeld = false;
    }
    m.stateChanged.notify_all();
}

void shutdown()
{
    Mixer &m = mixer();
    std::shared_ptr<SoundFontLoad> load;
    {
        std::lock_guard guard(m.stateLock);
        m.closing = true;
        load = std::move(m.soundFontLoad);
    }
    if (load) {
        std::lock_guard guard(load->lock);
        load->abandoned = true;
        load->changed.notify_all();
    }
    releaseLoading();
    if (m.opener.joinable())
        m.opener.join();
    detail::stopSpeech();
    std::lock_guard guard(m.stateLock);
    if (const audiolibs::Sdl *sdl = m.device || m.subsystemInitialised || m.audioInitialisedByHand
            ? audiolibs::sdl()
            : nullptr) {
        if (m.device)
            sdl->SDL_CloseAudioDevice(m.device); // waits for the audio thread
        if (m.subsystemInitialised)
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else if (m.audioInitialisedByHand)
            sdl->SDL_AudioQuit();
    }
    m.device = 0;
    m.subsystemInitialised = m.audioInitialisedByHand = false;
    m.driver.clear();
    m.deferring = false;
    m.deferred.clear();
    m.state = DeviceState::Closed;
    m.prepared = false;
    std::lock_guard mixGuard(m.lock);
    for (Voice &v : m.voices)
        v.state->sounding.fetch_sub(1);
    m.voices.clear();
    m.retired.clear();
    m.events.clear();
    m.speech.clear();
    if (const audiolibs::FluidSynth *fs = m.settings ? audiolibs::fluidSynth() : nullptr) {
        if (m.synth)
            fs->delete_fluid_synth(m.synth);
        fs->delete_fluid_settings(m.settings);
    }
    m.synth = nullptr;
    m.settings = nullptr;
}

namespace detail {

bool decodeWhenLoading(std::function<void()> decode)
{
    Mixer &m = mixer();
    std::lock_guard guard(m.stateLock);
    if (!m.deferring)
        return false;
    m.deferred.push_back(std::move(decode));
    return true;
}

void play(VoiceRequest voice, std::shared_ptr<FollowUp> then)
{
    // A sound that turned out unplayable when its deferred decoding ran gives way at once to what
    // was to follow it.
    if (voice.pcm && !voice.pcm->pending() && voice.pcm->frames() == 0 && then) {
        if (then->cancelled.load())
            return;
        voice = then->voice;
        then.reset();
    }
    // A sound still waiting to be decoded is queued all the same: the device opens after it.
    if (!voice.pcm || (!voice.pcm->pending() && voice.pcm->frames() == 0))
        return;
    Mixer &m = mixer();
    // The device's state holds until the voice is in: one that fails meanwhile leaves none behind.
    std::lock_guard stateGuard(m.stateLock);
    if (m.state != DeviceState::Opening && m.state != DeviceState::Playing)
        return;
    std::vector<std::shared_ptr<const void>> released;
    std::lock_guard guard(m.lock);
    released.reserve(m.retired.size());
    for (auto &item : m.retired)
        released.push_back(std::move(item));
    m.retired.clear();
    voice.state->sounding.fetch_add(1);
    m.voices.push_back(
        Voice { std::move(voice.pcm), std::move(voice.state), std::move(then), 0, 0 });
    // Each voice hands back its sound and what was to follow it, and a successor its sound.
    m.retired.reserve(3 * m.voices.size());
    // `released` goes after the lock: outside it, on this thread.
}

void midi(int kind, int key, int value)
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    if (m.synth) // without a SoundFont notes are silent
        m.events.push_back({ kind, key, value });
}

void beginSpeech(unsigned long long generation)
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    m.speechGeneration = generation;
    const std::size_t keep = std::min(kSpeechFadeFrames, m.speech.size());
    m.speech.resize(keep);
    for (std::size_t k = 0; k < keep; ++k)
        m.speech[k] *= 1.0f - float(k + 1) / float(keep + 1);
}

SpeechPush pushSpeech(unsigned long long generation, const float *mono, std::size_t frames)
{
    Mixer &m = mixer();
    std::lock_guard stateGuard(m.stateLock);
    if (m.state != DeviceState::Opening && m.state != DeviceState::Playing)
        return SpeechPush::Refused;
    std::lock_guard guard(m.lock);
    if (generation != m.speechGeneration)
        return SpeechPush::Refused;
    if (!m.speech.empty() && m.speech.size() + frames > kSpeechAheadFrames)
        return SpeechPush::Full;
    m.speech.insert(m.speech.end(), mono, mono + frames);
    return SpeechPush::Queued;
}

bool speechSounding()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    return !m.speech.empty();
}

} // namespace detail

Capture::Capture()
    : m_data(std::make_shared<Data>())
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    m.captures.push_back(m_data);
}

Capture::~Capture()
{
    Mixer &m = mixer();
    std::lock_guard guard(m.lock);
    std::erase(m.captures, m_data);
}

std::vector<float> Capture::samples() const
{
    std::lock_guard guard(m_data->lock);
    return m_data->samples;
}

Capture::Clock::time_point Capture::timeOfFrame(std::size_t frame) const
{
    std::lock_guard guard(m_data->lock);
    if (m_data->blockStarts.empty())
        return {};
    const auto it = std::upper_bound(m_data->blockStarts.begin(), m_data->blockStarts.end(), frame);
    const std::size_t block
        = std::size_t(std::max<long>(0, long(it - m_data->blockStarts.begin()) - 1));
    const auto offset = std::chrono::nanoseconds(
        (long long)(frame - m_data->blockStarts[block]) * 1000000000LL / kRate);
    return m_data->blockTimes[block] + offset;
}

std::size_t Capture::firstAudible(float threshold, std::size_t from) const
{
    std::lock_guard guard(m_data->lock);
    const std::size_t frames = m_data->samples.size() / kChannels;
    for (std::size_t f = from; f < frames; ++f)
        if (std::abs(m_data->samples[f * 2]) > threshold
            || std::abs(m_data->samples[f * 2 + 1]) > threshold)
            return f;
    return npos;
}

} // namespace platform::audio
