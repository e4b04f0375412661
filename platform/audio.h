// The one audio output of the program. Every source (sound effects, the note synthesiser and
// speech) is mixed by one Mixer (mixer.h), which a single SDL device (device.h) renders on SDL's
// audio thread. Without a usable sound card the program falls back to SDL's silent "dummy" device,
// which still plays in real time, so a sound still starts, runs its length and ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// The mixer's format; SDL converts to the device's own if that differs.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
// Frames per device block: about 10.7 ms.
constexpr int kBlockFrames = 512;

// Starts opening the device, loading the SoundFont and waking the speech engine, all off the
// calling thread; returns at once. Every sound, note and speech request calls it.
void start();
// While held, start() leaves opening the device, the SoundFont and the speech engine's data until
// released or two seconds have passed: at start-up the window paints first. Sounds played
// meanwhile wait and start with the device.
void holdLoading();
void releaseLoading();
// Starts if need be and waits until that work has finished; true when a device plays (the dummy
// one included).
bool waitUntilReady(std::chrono::milliseconds timeout);
// The SDL driver playing ("pulseaudio", "alsa", "dummy", "disk"...), empty while none.
std::string driverName();
// True once the SoundFont is loaded and notes can sound.
bool notesAvailable();
// Closes the device and ends the workers; start() may open it all again. Returns promptly
// wherever start-up is: work still under way (opening the device, loading the SoundFont, warming
// up the speech engine) is abandoned and ends on its own, and may still be inside FluidSynth or
// espeak-ng when this returns. Whoever started the audio calls it before the process ends: at
// exit() the libraries' finalisers must not meet a device still playing.
void shutdown();

// Interleaved stereo samples at kRate, converted and ready to mix. Shared by a sound and the
// voices playing it. A sound opened while loading is held is decoded later, by the audio side,
// before the device opens: until then it is pending and `samples` belongs to the decoder.
struct Pcm
{
    std::vector<float> samples;
    std::atomic<bool> waiting { false };

    bool pending() const { return waiting.load(std::memory_order_acquire); }
    std::size_t frames() const { return pending() ? 0 : samples.size() / kChannels; }
};

// What one sound object shares with the mixer: its volume and how many of its plays still sound.
struct SoundState
{
    std::atomic<float> gain { 1.0f };
    std::atomic<int> sounding { 0 };
};

// What the note synthesiser is told, in the order the notes are played.
enum class MidiKind { NoteOff, NoteOn, ProgramChange, AllNotesOff };
struct MidiEvent
{
    MidiKind kind = MidiKind::NoteOff;
    int key = 0;
    int value = 0; // the velocity of a NoteOn, the program of a ProgramChange
};

// Records everything the mixer hands to the device from its creation on, up to its first
// kSeconds, with the time each block was handed over. For tests and benchmarks. The room is made
// here, so that the audio thread only copies into it.
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    using Clock = std::chrono::steady_clock;
    static constexpr int kSeconds = 60;

    // Interleaved stereo samples recorded so far.
    std::vector<float> samples() const;
    // When the block holding `frame` was handed to the device.
    Clock::time_point timeOfFrame(std::size_t frame) const;
    // The first frame at or after `from` whose magnitude exceeds `threshold`, or npos.
    std::size_t firstAudible(float threshold, std::size_t from = 0) const;
    static constexpr std::size_t npos = std::size_t(-1);

    struct Data;

private:
    std::shared_ptr<Data> m_data;
};

class Mixer;
class SpeechEngine;

namespace detail {
// Used by Sound, NotePlayer and speech; not for other callers.
struct VoiceRequest
{
    std::shared_ptr<const Pcm> pcm;
    std::shared_ptr<SoundState> state;
};
// What starts on the frame a sound ends, unless cancelled before.
struct FollowUp
{
    VoiceRequest voice;
    std::atomic<bool> cancelled { false };
};
// Queues `decode` for the opener when it waits for the first paint, to run before the device
// opens; false when nothing waits, and the caller decodes at once.
bool decodeWhenLoading(std::function<void()> decode);
void play(VoiceRequest voice, std::shared_ptr<FollowUp> then = {});
// Frees, on the calling thread, what voices that ended still held.
void releaseFinished();
void midi(MidiKind kind, int key, int value);
// The engine reading texts into the mixer; speech.h is its public face.
SpeechEngine &speechEngine();
bool speechSounding();

// For tests. Runs the audio without a device from a closed state: sounds, notes and speech go to
// the returned mixer, which the caller renders itself, frame by frame if it likes, until shutdown.
Mixer &openWithoutDevice();
// True on SDL's audio thread, once it has asked the mixer for a block.
bool onAudioThread();
// SDL devices open, one that an abandoned start-up has still to close included, and openings
// waiting for those to close.
struct Devices
{
    int open = 0;
    int waitingToOpen = 0;
};
Devices devices();
// True while FluidSynth plays the notes or renders, on the thread that calls it.
bool inNoteSynthesiser();
// The steps of start-up that shutdown abandons. A probe set here is called on the thread that
// takes each step, just before it: a test blocks in it to hold start-up at that step. Starting
// the device comes once it is open.
enum class StartUpStep { OpeningDevice, StartingDevice, LoadingSoundFont, WarmingUpSpeech };
void setStartUpProbe(std::function<void(StartUpStep)> probe);
// For tests. A probe set here is called with every MIDI event the note synthesiser is told, on the
// thread telling it, whether or not a SoundFont is there to play it: what the notes asked for.
void setMidiProbe(std::function<void(const MidiEvent &)> probe);
} // namespace detail

} // namespace platform::audio
