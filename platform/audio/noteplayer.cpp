#include "platform/audio/noteplayer.h"

#include "platform/audio/audio.h"
#include "platform/audio/engine.h"
#include "platform/audio/types.h"

#include <algorithm>

namespace platform {

using audio::MidiKind;

NotePlayer::NotePlayer()
{
    // The SoundFont loads in the background from now on, so the first note finds it ready.
    audio::start();
}

NotePlayer::~NotePlayer() { audio::detail::midi(MidiKind::AllNotesOff, 0, 0); }

void NotePlayer::playNote(int note, int velocity)
{
    note = std::clamp(note, 0, 127);
    if (velocity > 0) {
        m_lastStarted = note;
        m_sounding.set(std::size_t(note));
        // Instruments are numbered from 1, General MIDI programs from 0.
        audio::detail::midi(MidiKind::ProgramChange, 0, std::clamp(m_instrument - 1, 0, 127));
        audio::detail::midi(MidiKind::NoteOn, note, std::min(velocity, 127));
    } else {
        m_sounding.reset(std::size_t(note));
        audio::detail::midi(MidiKind::NoteOff, note, 0);
    }
}

std::vector<int> NotePlayer::notesSounding() const
{
    std::vector<int> notes;
    for (std::size_t note = 0; note < m_sounding.size(); ++note)
        if (m_sounding.test(note))
            notes.push_back(int(note));
    return notes;
}

} // namespace platform
