// Speech: a text read aloud by espeak-ng, mixed into the program's one audio output.
#pragma once

#include <QString>

namespace platform {

// Reads `text` aloud with espeak-ng's voice of that name. Speech in progress stops at once, with a
// short fade, and the new text starts from its beginning. Returns at once; the reading goes on in
// the background. The caller decides whether sound is on.
void speak(const QString &text, const char *voice);

// True while a text is being synthesised or is still sounding.
bool isSpeaking();

// The language of the voice espeak-ng read the last text with ("en-us", "es", "fr-fr"...), as
// espeak-ng reports it; empty before any text and when speech is unavailable.
QString lastSpeechVoice();

} // namespace platform
