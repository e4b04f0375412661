// For tests and benchmarks only: what the device played, the engine run without a device, and
// probes into start-up and the notes. The program itself never includes this.
#pragma once

#include "platform/audio/types.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

class Mixer;

namespace testing {

// Records everything the mixer hands to the device from its creation on, up to its first
// kSeconds, with the time each block was handed over. The room is made here, so that the audio
// thread only copies into it. Several may record at once.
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

// The null output: runs the audio without a device from a closed state: sounds, notes and speech go
// to the returned mixer, which the caller renders itself, frame by frame if it likes, until
// shutdown.
Mixer &openWithoutDevice();
// SDL devices open, one that an abandoned start-up has still to close included, and openings
// waiting for those to close.
struct Devices
{
    int open = 0;
    int waitingToOpen = 0;
};
Devices devices();
// The steps of start-up that shutdown abandons. A probe set here is called on the thread that
// takes each step, just before it: a test blocks in it to hold start-up at that step. Starting
// the device comes once it is open.
enum class StartUpStep { OpeningDevice, StartingDevice, LoadingSoundFont, WarmingUpSpeech };
void setStartUpProbe(std::function<void(StartUpStep)> probe);
// A probe set here is called with every MIDI event the note synthesiser is told, on the
// thread telling it, whether or not a SoundFont is there to play it: what the notes asked for.
void setMidiProbe(std::function<void(const MidiEvent &)> probe);
} // namespace testing

} // namespace platform::audio
