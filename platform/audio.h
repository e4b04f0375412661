// The one audio output of the program. Every source (sound effects, the note synthesiser and
// speech) is mixed into a single SDL device on SDL's audio thread. Without a usable sound card the
// program falls back to SDL's silent "dummy" device, which still plays in real time, so a sound
// still starts, runs its length and ends.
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
// Closes the device and ends the workers. At program end; start() may open it all again.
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

// Records everything the mixer hands to the device from its creation on, with the time each block
// was handed over. For tests and benchmarks.
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    using Clock = std::chrono::steady_clock;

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
void midi(int kind, int key, int value); // kind: 0 note off, 1 note on, 2 program change, 3 all off
// Speech: a new utterance (number `generation`) cuts the one sounding with a short fade.
void beginSpeech(unsigned long long generation);
// Queued; not now, the device has not yet played enough of what is queued; never: a newer
// utterance began, or there is no device.
enum class SpeechPush { Queued, Full, Refused };
SpeechPush pushSpeech(unsigned long long generation, const float *mono, std::size_t frames);
bool speechSounding();
// Owned by the speech side: makes its thread (on the caller's thread, at its priority), wakes the
// engine early, and ends it at shutdown.
void prepareSpeech();
void warmUpSpeech();
void stopSpeech();
} // namespace detail

} // namespace platform::audio
