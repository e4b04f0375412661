#include "platform/audio/mixer.h"

#include "platform/audio/soundfont.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace platform::audio {

namespace {
constexpr float kSpeechGain = 0.9f;
} // namespace

Mixer::Mixer() = default;

Mixer::~Mixer() { clear(); }

bool Mixer::play(detail::VoiceRequest voice, std::shared_ptr<detail::FollowUp> then)
{
    if (voice.pcm && !voice.pcm->pending() && voice.pcm->frames() == 0 && then) {
        if (then->cancelled.load())
            return false;
        voice = then->voice;
        then.reset();
    }
    // A sound still waiting to be decoded is queued all the same: it is decoded before anything
    // renders.
    if (!voice.pcm || (!voice.pcm->pending() && voice.pcm->frames() == 0))
        return false;
    std::lock_guard guard(m_sendLock);
    freeFinishedLocked();
    if (m_incoming.full())
        return false;
    voice.state->sounding.fetch_add(1);
    Voice queued { std::move(voice.pcm), std::move(voice.state), std::move(then) };
    m_incoming.push(std::move(queued));
    return true;
}

bool Mixer::midi(const MidiEvent &event)
{
    std::lock_guard guard(m_sendLock);
    if (!hasSynth())
        return false;
    const bool keyed = event.kind == MidiKind::NoteOn || event.kind == MidiKind::NoteOff;
    if (keyed && (event.key < 0 || std::size_t(event.key) >= kKeys))
        return false; // no such key: nothing sounds, nothing to stop
    // A NoteOn of velocity 0 is a NoteOff to the synthesiser.
    const bool stops = event.kind == MidiKind::AllNotesOff || event.kind == MidiKind::NoteOff
        || (event.kind == MidiKind::NoteOn && event.value == 0);
    if (stops) {
        // Between two events that start something, each key stops once: the reserved room holds
        // every stop, and a full queue never drops one.
        if (event.kind == MidiKind::AllNotesOff) {
            if (m_keysDown.none())
                return true;
            m_keysDown.reset();
        } else {
            if (!m_keysDown.test(std::size_t(event.key)))
                return true;
            m_keysDown.reset(std::size_t(event.key));
        }
    } else {
        if (m_events.room() <= kKeys)
            return false;
        if (event.kind == MidiKind::NoteOn)
            m_keysDown.set(std::size_t(event.key));
    }
    [[maybe_unused]] const bool queued = m_events.push(MidiEvent(event));
    Q_ASSERT(queued);
    return true;
}

void Mixer::releaseFinished()
{
    std::lock_guard guard(m_sendLock);
    freeFinishedLocked();
}

void Mixer::freeFinishedLocked()
{
    Voice finished;
    while (m_finished.pop(finished))
        finished = Voice();
}

void Mixer::setSynth(SoundFont *synth)
{
    if (!synth)
        checkNothingRenders();
    m_synth.store(synth, std::memory_order_release);
}

void Mixer::renderingStarted()
{
    m_renderers.fetch_add(1);
    m_speech.readingStarted();
}

void Mixer::renderingStopped()
{
    m_speech.readingStopped();
    m_renderers.fetch_sub(1);
}

void Mixer::checkNothingRenders() const
{
    Q_ASSERT_X(!detail::onAudioThread() && m_renderers.load() == 0, "platform::audio::Mixer",
        "changed on the rendering side while it renders");
}

void Mixer::clear()
{
    checkNothingRenders();
    std::lock_guard guard(m_sendLock);
    Voice voice;
    while (m_incoming.pop(voice)) {
        voice.state->sounding.fetch_sub(1);
        voice = Voice();
    }
    for (std::size_t i = 0; i < m_voiceCount; ++i) {
        if (!m_voices[i].ended)
            m_voices[i].state->sounding.fetch_sub(1);
        m_voices[i] = Voice();
    }
    m_voiceCount = 0;
    freeFinishedLocked();
    MidiEvent event;
    while (m_events.pop(event)) { }
    m_keysDown.reset();
}

void Mixer::render(float *out, std::size_t frames)
{
    std::fill(out, out + frames * kChannels, 0.0f);
    while (m_voiceCount < kMaxVoices && m_incoming.pop(m_voices[m_voiceCount]))
        ++m_voiceCount;
    if (SoundFont *synth = m_synth.load(std::memory_order_acquire)) {
        MidiEvent event;
        while (m_events.pop(event))
            synth->apply(event);
        synth->render(out, frames);
    }
    mixVoices(out, frames);
    m_speech.mixInto(out, frames, kSpeechGain);
    for (std::size_t k = 0; k < frames * kChannels; ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

bool Mixer::retire(std::size_t index)
{
    m_voices[index].ended = true;
    if (!m_finished.push(std::move(m_voices[index])))
        return false;
    --m_voiceCount;
    if (index != m_voiceCount)
        m_voices[index] = std::move(m_voices[m_voiceCount]);
    return true;
}

void Mixer::mixVoices(float *out, std::size_t frames)
{
    for (std::size_t i = 0; i < m_voiceCount;) {
        Voice &v = m_voices[i];
        if (v.ended) {
            if (!retire(i))
                ++i;
            continue;
        }
        // Still being decoded (an abandoned start-up may finish it after a new one has opened
        // the device): the voice waits, and its samples are not touched meanwhile.
        if (v.pcm->pending()) {
            ++i;
            continue;
        }
        const float gain = v.state->gain.load(std::memory_order_relaxed);
        const std::size_t total = v.pcm->frames();
        const std::size_t offset = std::exchange(v.startOffset, 0);
        const std::size_t n = std::min(frames - offset, total - v.position);
        const float *src = v.pcm->samples.data() + v.position * kChannels;
        float *dst = out + offset * kChannels;
        for (std::size_t k = 0; k < n * kChannels; ++k)
            dst[k] += src[k] * gain;
        v.position += n;
        if (v.position < total) {
            ++i;
            continue;
        }
        // Ended inside this block: what follows it starts on the very next frame, which may be
        // the first of the next block. Its sound is held here before the ended voice, and the
        // follow-up with it, goes to be freed elsewhere.
        std::shared_ptr<const Pcm> nextPcm;
        std::shared_ptr<SoundState> nextState;
        if (v.then && !v.then->cancelled.load() && v.then->voice.pcm
            && v.then->voice.pcm->frames() > 0) {
            nextPcm = v.then->voice.pcm;
            nextState = v.then->voice.state;
        }
        const std::size_t end = offset + n;
        v.state->sounding.fetch_sub(1);
        const bool retired = retire(i);
        // A retired voice leaves room, so a follower always finds some; otherwise the ended
        // voice, still holding the follow-up, keeps these references from being the last.
        if (nextPcm && m_voiceCount < kMaxVoices) {
            nextState->sounding.fetch_add(1);
            // Appended behind the unvisited voices: this pass mixes its part of this block.
            Voice &next = m_voices[m_voiceCount++];
            next.pcm = std::move(nextPcm);
            next.state = std::move(nextState);
            next.position = 0;
            next.startOffset = end;
            next.ended = false;
        }
        if (!retired)
            ++i;
    }
}

} // namespace platform::audio
