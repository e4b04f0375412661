// Note synthesiser: General MIDI instruments (1-based numbers: 9 is a celesta, 12 a vibraphone),
// notes started with velocity 127 and stopped with velocity 0. FluidSynth plays them through the
// program's audio output; without a SoundFont they are silent.
#pragma once

#include <bitset>
#include <vector>

namespace platform {

class NotePlayer
{
public:
    NotePlayer();
    // Its notes stop with it.
    ~NotePlayer();
    NotePlayer(const NotePlayer &) = delete;
    NotePlayer &operator=(const NotePlayer &) = delete;

    int instrument() const { return m_instrument; }
    void setInstrument(int instrument) { m_instrument = instrument; }
    void playNote(int note, int velocity);

    // The last note started, for tests and diagnostics; -1 before any.
    int lastNoteStarted() const { return m_lastStarted; }
    // The notes started and not stopped since, lowest first.
    std::vector<int> notesSounding() const;

private:
    int m_instrument = 0;
    int m_lastStarted = -1;
    std::bitset<128> m_sounding;
};

} // namespace platform
