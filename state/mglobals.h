// Program-wide state. Every window reads and writes these directly on the GUI thread; whoever
// changes one refreshes what shows it. All start zeroed; App::Event_Open sets the start values.
#pragma once

#include "sound.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mGlobals {

inline QString sTheFont; // font every window gives its text controls
inline int32_t iTheFontSize = 0; // size of the help window's texts
inline QString sLanguage; // "English", "Spanish" or "French"
inline bool bSoundOn = false; // effects, notes and speech only while true
inline bool bPrintOK = false; // printing enabled
inline bool bColoringPagesIsOpen = false;
inline int32_t iTone = 0; // note number of the next note
inline int32_t iInstrument = 0; // instrument of the notes
inline bool bPlay = false; // a requested note waits for the next tick
inline bool bCurrColorWinOpen = false;
inline bool bDarkerWinOpen = false;
inline bool bLighterCWinOpen = false;
inline bool bPrintWinOpen = false;

// The sound effects, loaded once at start-up; empty when the file is not a playable sound.
inline std::unique_ptr<platform::Sound> sndStartProg;
inline std::unique_ptr<platform::Sound> sndPageForward;
inline std::unique_ptr<platform::Sound> sndRandom;
inline std::unique_ptr<platform::Sound> sndPageBack;

} // namespace mGlobals
