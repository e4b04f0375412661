#include "platform/audio/speechsink.h"

#include "platform/audio/engine.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace platform::audio {

SpeechSink::SpeechSink()
    : m_samples(new float[kAheadFrames])
{
}

void SpeechSink::begin(unsigned long long generation)
{
    std::lock_guard guard(m_writeLock);
    m_generation = generation;
    m_cutAt.store(m_written.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_cuts.fetch_add(1, std::memory_order_release);
}

std::size_t SpeechSink::write(unsigned long long generation, const float *mono, std::size_t frames)
{
    std::lock_guard guard(m_writeLock);
    if (!m_open || generation != m_generation)
        return kRefused;
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    const std::size_t queued = written - m_read.load(std::memory_order_acquire);
    const std::size_t n = std::min(frames, kAheadFrames - queued);
    const std::size_t at = written % kAheadFrames;
    const std::size_t first = std::min(n, kAheadFrames - at);
    std::memcpy(m_samples.get() + at, mono, first * sizeof(float));
    std::memcpy(m_samples.get(), mono + first, (n - first) * sizeof(float));
    m_written.store(written + n, std::memory_order_release);
    return n;
}

bool SpeechSink::sounding() const
{
    return m_read.load(std::memory_order_acquire) != m_written.load(std::memory_order_acquire);
}

void SpeechSink::open()
{
    std::lock_guard guard(m_writeLock);
    m_open = true;
}

void SpeechSink::close()
{
    // The reader's own state is reset here: it must not be reading meanwhile.
    Q_ASSERT_X(!detail::onAudioThread() && m_readers.load() == 0, "platform::audio::SpeechSink",
        "closed while it is read");
    std::lock_guard guard(m_writeLock);
    m_open = false;
    m_read.store(m_written.load(std::memory_order_relaxed), std::memory_order_release);
    m_cutsSeen = m_cuts.load(std::memory_order_relaxed);
    m_skipping = false;
}

void SpeechSink::readingStarted() { m_readers.fetch_add(1); }

void SpeechSink::readingStopped() { m_readers.fetch_sub(1); }

void SpeechSink::mixInto(float *out, std::size_t frames, float gain)
{
    std::size_t read = m_read.load(std::memory_order_relaxed);
    if (const unsigned cuts = m_cuts.load(std::memory_order_acquire); cuts != m_cutsSeen) {
        m_cutsSeen = cuts;
        // Frames past the cut were read already when a block raced the cut: nothing is left of
        // the older utterance to fade.
        if (const std::size_t cutAt = m_cutAt.load(std::memory_order_relaxed); cutAt > read) {
            // Cut again while fading: the fade goes on as it was, and then skips past the newer
            // cut. Starting it afresh would raise the gain back to full: a click.
            if (!m_skipping) {
                m_fadeFrom = read;
                m_fadeFrames = std::min(kFadeFrames, cutAt - read);
            }
            m_skipTo = cutAt;
            m_skipping = true;
        }
    }
    const std::size_t written = m_written.load(std::memory_order_acquire);
    const auto skipFaded = [&] {
        if (m_skipping && read >= m_fadeFrom + m_fadeFrames) {
            read = std::max(read, m_skipTo);
            m_skipping = false;
        }
    };
    for (std::size_t f = 0; f < frames; ++f) {
        skipFaded();
        if (read >= written)
            break;
        float s = m_samples[read % kAheadFrames] * gain;
        if (m_skipping)
            s *= 1.0f - float(read - m_fadeFrom + 1) / float(m_fadeFrames + 1);
        out[f * 2] += s;
        out[f * 2 + 1] += s;
        ++read;
    }
    // A finished fade drops the rest at once: the old utterance no longer counts as sounding.
    skipFaded();
    m_read.store(read, std::memory_order_release);
}

} // namespace platform::audio
