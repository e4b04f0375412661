// Where the speech engine writes what it synthesises, and what the mixer reads speech from: mono
// samples at the mixer's rate, in a ring made once. Each utterance has a generation; a newer one
// cuts the one queued with a short fade, and writing for an older one is refused.
#pragma once

#include "platform/audio/types.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace platform::audio {

class SpeechSink
{
public:
    // Speech is synthesised at most this far ahead of what has been played: a long text waits in
    // the synthesiser, not in memory.
    static constexpr std::size_t kAheadFrames = kRate * 4;
    // A cut utterance fades out over 8 ms instead of clicking.
    static constexpr std::size_t kFadeFrames = kRate * 8 / 1000;
    static constexpr std::size_t kRefused = std::size_t(-1);

    SpeechSink();
    SpeechSink(const SpeechSink &) = delete;
    SpeechSink &operator=(const SpeechSink &) = delete;

    // The writing side, from any thread but the one reading.
    // Utterance `generation` starts: what is queued fades out and the rest is dropped.
    void begin(unsigned long long generation);
    // How many of `frames` were queued (some may wait for room), or kRefused: a newer utterance
    // began, or nothing will ever play it.
    std::size_t write(unsigned long long generation, const float *mono, std::size_t frames);
    // Whether anything is queued and not yet played.
    bool sounding() const;
    // Accepting speech, or not; closing drops what is queued. Closing only while nothing reads.
    void open();
    void close();
    // Whoever reads on a thread of its own tells when it starts and once it has stopped, so that
    // closing can check that nothing reads.
    void readingStarted();
    void readingStopped();

    // The reading side: adds up to `frames` queued frames, times `gain`, to both channels of
    // `out`.
    void mixInto(float *out, std::size_t frames, float gain);

private:
    std::mutex m_writeLock; // between writers; the reader never takes it
    bool m_open = false;
    unsigned long long m_generation = 0;

    std::unique_ptr<float[]> m_samples;
    // Frames counted from the sink's creation.
    std::atomic<std::size_t> m_written { 0 };
    std::atomic<std::size_t> m_read { 0 };
    // The last cut: everything written before `m_cutAt` belongs to an older utterance.
    std::atomic<std::size_t> m_cutAt { 0 };
    std::atomic<unsigned> m_cuts { 0 };
    std::atomic<int> m_readers { 0 };

    // The reader's own.
    unsigned m_cutsSeen = 0;
    std::size_t m_fadeFrom = 0, m_fadeFrames = 0, m_skipTo = 0;
    bool m_skipping = false;
};

} // namespace platform::audio
