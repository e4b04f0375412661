#include "noteplayer.h"

namespace platform {

void NotePlayer::playNote(int note, int velocity)
{
    // Synthesis is not wired to an audio device yet: notes are tracked but silent.
    if (velocity > 0)
        m_lastStarted = note;
}

} // namespace platform
