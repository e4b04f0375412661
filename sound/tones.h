// The musical notes: the note number rules and the request that the colouring window's note
// player sounds at its next timer tick.
#pragma once

class QTimer;
namespace platform {
class NotePlayer;
}

namespace tones {
constexpr int kPeriodMs = 100;
constexpr int kLowest = 50;
constexpr int kHighest = 90;

// The colouring window lends its note synthesiser and timer while it is open.
void attach(platform::NotePlayer *player, QTimer *timer);
void detach();
} // namespace tones

// Requests that iTone sounds at the next tick; nothing while sound is off.
void mPlayTone();
// Steps iTone up by one within 50..90, wrapping from 90 to 50, then requests it.
void mRandomTone();
// The notes' instrument: always 9.
void mRandomInstrument();
