// The musical notes: the note number rules, and the note player and timer that sound a requested
// note at the next tick while the colouring window is open.
#pragma once

#include "book/clickrules.h"

#include <cstdint>

class QTimer;
namespace platform {
class NotePlayer;
}

namespace tones {
constexpr int kPeriodMs = 100;
constexpr int kLowest = clickrules::kLowestNote;
constexpr int kHighest = clickrules::kHighestNote;

inline int32_t iTone = 0; // note number of the next note
inline int32_t iInstrument = 0; // instrument of the notes
inline bool bPlay = false; // a requested note waits for the next tick

// The colouring window's opening makes the note player (instrument 12 until the first note asks
// for iInstrument) and its timer; its closing stops the timer and silences them.
void open();
void close();

// The note player and its timer while they are open, otherwise nullptr.
platform::NotePlayer *NotePlayer1();
QTimer *Timer2();

// The timer's tick: sounds the requested note, or stops every note and the timer.
void Timer2_Action();
} // namespace tones

// Requests that iTone sounds at the next tick; nothing while sound is off.
void mPlayTone();
// Steps iTone up by one within 50..90, wrapping from 90 to 50, then requests it.
void mRandomTone();
// The notes' instrument: always 9.
void mRandomInstrument();
