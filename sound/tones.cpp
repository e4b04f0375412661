/*
 * Sounds a requested note on the next tick of a repeating timer rather than inside the request,
 * with one note player and timer alive from open until close. mPlayTone marks the request in
 * bPlay, sets the player's instrument and starts the timer. A tick with bPlay set plays iTone at
 * velocity 127 if sound is still on, then clears the flag, so the next tick without a new request
 * silences the notes and stops the timer.
 */
#include "sound/tones.h"

#include "platform/audio/noteplayer.h"
#include "state/mglobals.h"

#include <QTimer>

#include <memory>

using namespace mGlobals;

namespace {

struct Notes
{
    platform::NotePlayer player;
    QTimer timer;
};

std::unique_ptr<Notes> g_notes;

} // namespace

namespace tones {

void open()
{
    if (g_notes)
        return;
    g_notes = std::make_unique<Notes>();
    g_notes->player.setInstrument(12);
    g_notes->timer.setInterval(kPeriodMs);
    QObject::connect(&g_notes->timer, &QTimer::timeout, &Timer2_Action);
}

void close()
{
    // The player's notes stop with it.
    g_notes.reset();
}

platform::NotePlayer *NotePlayer1() { return g_notes ? &g_notes->player : nullptr; }

QTimer *Timer2() { return g_notes ? &g_notes->timer : nullptr; }

void Timer2_Action()
{
    if (!g_notes)
        return;
    platform::NotePlayer &player = g_notes->player;
    if (bPlay) {
        if (bSoundOn)
            player.playNote(iTone, 127);
        // Cleared even when sound is off, so the request is dropped rather than kept for a later
        // tick.
        bPlay = false;
        return;
    }
    for (int note = kLowest; note <= kHighest; ++note)
        player.playNote(note, 0);
    // A click can step iTone below 50 (up from its start value 0): that note stops too.
    for (int note : player.notesSounding())
        player.playNote(note, 0);
    g_notes->timer.stop();
}

} // namespace tones

using namespace tones;

void mPlayTone()
{
    if (!bSoundOn)
        return;
    bPlay = true;
    if (!g_notes)
        return;
    g_notes->player.setInstrument(iInstrument);
    if (!g_notes->timer.isActive())
        g_notes->timer.start();
}

void mRandomTone()
{
    // Example: iTone 90 steps to 91 and wraps to 50; iTone 0, outside the range, skips the step
    // and becomes 50.
    if (iTone >= kLowest && iTone <= kHighest)
        ++iTone;
    if (iTone < kLowest || iTone > kHighest)
        iTone = kLowest;
    mPlayTone();
}

void mRandomInstrument() { iInstrument = 9; }
