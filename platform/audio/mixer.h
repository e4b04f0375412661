// The mixer: sound effects, the note synthesiser and speech added into one stereo stream. It knows
// nothing of devices: whoever renders it (the device on SDL's audio thread, or a test frame by
// frame) calls render(), and the other threads talk to it through rings made in advance, so that
// rendering neither waits for them nor allocates or frees memory.
#pragma once

#include "platform/audio/engine.h"
#include "platform/audio/ring.h"
#include "platform/audio/speechsink.h"
#include "platform/audio/types.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <memory>
#include <mutex>

namespace platform::audio {

class SoundFont;

class Mixer
{
public:
    // Voices sounding at once; more wait for room, queued.
    static constexpr std::size_t kMaxVoices = 256;
    static constexpr std::size_t kQueuedVoices = 256;
    static constexpr std::size_t kQueuedEvents = 1024;
    // Room in the event queue that only what stops notes may take: each key stops at most once
    // between two events that start something, so a NoteOff always finds room.
    static constexpr std::size_t kKeys = 128;
    static_assert(kQueuedEvents > kKeys);

    Mixer();
    ~Mixer();
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    // The other threads' side; any of them, one at a time.
    // Starts `voice` in the next block rendered; false when the queue is full and it never will.
    // A sound that turned out empty gives way at once to what was to follow it.
    bool play(detail::VoiceRequest voice, std::shared_ptr<detail::FollowUp> then = {});
    // Ignored without a synthesiser: notes are silent then. A full queue refuses what starts a
    // note or changes the program (false), never what stops one: a NoteOff dropped would leave
    // its note sounding. One for a key that nothing queued since holds down has nothing to stop.
    bool midi(const MidiEvent &event);
    // What ended voices held, freed here rather than on the thread rendering; play() frees it too.
    void releaseFinished();
    SpeechSink &speech() { return m_speech; }
    // The synthesiser the MIDI events play on, or none; it stays the caller's. Attaching may
    // happen while rendering goes on, detaching only while nothing renders.
    void setSynth(SoundFont *synth);
    bool hasSynth() const { return m_synth.load(std::memory_order_acquire) != nullptr; }
    // Drops every voice and event. Only while nothing renders.
    void clear();
    // Whoever renders the mixer on a thread of its own (the device) tells when it starts and once
    // it has stopped, so that what may only be done while nothing renders can be checked.
    void renderingStarted();
    void renderingStopped();

    // The rendering side: `frames` frames of interleaved stereo into `out`, overwritten.
    void render(float *out, std::size_t frames);

private:
    // The same, with m_sendLock held.
    void freeFinishedLocked();
    // Asserts that nothing renders the mixer now.
    void checkNothingRenders() const;
    struct Voice
    {
        std::shared_ptr<const Pcm> pcm;
        std::shared_ptr<SoundState> state;
        std::shared_ptr<detail::FollowUp> then;
        std::size_t position = 0;
        std::size_t startOffset = 0; // frames into the block where a chained voice begins
        bool ended = false; // waiting for room in the ring of finished voices
    };

    void mixVoices(float *out, std::size_t frames);
    bool retire(std::size_t index);

    std::mutex m_sendLock; // between the other threads; rendering never takes it
    Ring<Voice, kQueuedVoices> m_incoming;
    Ring<MidiEvent, kQueuedEvents> m_events;
    // Every voice ends once and starts at most one follower; the queue and the voices sounding
    // at one drain, twice over, always fit. A full ring only delays a voice's retirement.
    Ring<Voice, 2 * (kMaxVoices + kQueuedVoices)> m_finished;
    // The keys whose last event queued started them; guarded by m_sendLock.
    std::bitset<kKeys> m_keysDown;
    std::atomic<SoundFont *> m_synth { nullptr };
    std::atomic<int> m_renderers { 0 };
    SpeechSink m_speech;

    // The rendering side's own.
    std::array<Voice, kMaxVoices> m_voices;
    std::size_t m_voiceCount = 0;
};

} // namespace platform::audio
