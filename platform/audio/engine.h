// What the engine's parts (sounds, notes, speech, the mixer) ask of the engine that owns the
// device. Not for code outside platform/audio.
#pragma once

#include "platform/audio/types.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace platform::audio {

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
// True on SDL's audio thread, once it has asked the mixer for a block.
bool onAudioThread();
// True while FluidSynth plays the notes or renders, on the thread that calls it.
bool inNoteSynthesiser();

// What the device hands each block it played, as well as the sound card: a test's record of
// what was heard. The program sets none, and then the audio thread looks at one pointer a block.
class OutputTap
{
public:
    virtual void played(const float *samples, std::size_t frames) = 0;

protected:
    ~OutputTap() = default;
};
// nullptr takes the tap away; returns once the audio thread is out of the one before.
void setOutputTap(OutputTap *tap);

} // namespace detail

} // namespace platform::audio
