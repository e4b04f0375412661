/*
 * Connects the program's speech calls to the shared speech engine, converting QString text to
 * std::string for it and converting the reported voice back.
 */
#include "platform/audio/speech.h"

#include "platform/audio/audio.h"
#include "platform/audio/engine.h"
#include "platform/audio/speechengine.h"

namespace platform {

void speak(const QString &text, const char *voice)
{
    audio::start();
    audio::detail::speechEngine().speak(text.toStdString(), voice);
}

bool isSpeaking()
{
    // busy() counts a queued job as well as one being read, so a text just passed to speak()
    // already counts as speaking before the worker picks it up.
    return audio::detail::speechEngine().busy() || audio::detail::speechSounding();
}

QString lastSpeechVoice()
{
    return QString::fromStdString(audio::detail::speechEngine().lastVoice());
}

} // namespace platform
