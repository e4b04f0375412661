// The values the engine's parts hand each other: the mixer's format, decoded sounds, and what
// the note synthesiser is told.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace platform::audio {

// The mixer's format; SDL converts to the device's own if that differs.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
// Frames per device block: about 10.7 ms.
constexpr int kBlockFrames = 512;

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

} // namespace platform::audio
