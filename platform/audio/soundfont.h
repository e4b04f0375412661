// A General MIDI SoundFont loaded into a FluidSynth synthesiser of its own: what plays the notes.
#pragma once

#include "platform/audio/types.h"

#include <QString>

#include <memory>

extern "C" {
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
}

namespace platform::audio {

class SoundFont
{
public:
    // The file at `path`; nullptr when FluidSynth or the file cannot be used. Slow: a large
    // SoundFont takes seconds.
    static std::unique_ptr<SoundFont> load(const QString &path);
    // The first of the system's SoundFonts (files.h) that is there, loaded; nullptr when none is.
    static std::unique_ptr<SoundFont> loadInstalled();

    ~SoundFont();
    SoundFont(const SoundFont &) = delete;
    SoundFont &operator=(const SoundFont &) = delete;

    // The rendering thread's, once the synthesiser is handed to a mixer.
    void apply(const MidiEvent &event);
    // `frames` frames of interleaved stereo into `out`, overwritten.
    void render(float *out, std::size_t frames);

private:
    SoundFont(fluid_settings_t *settings, fluid_synth_t *synth);

    fluid_settings_t *m_settings;
    fluid_synth_t *m_synth;
};

} // namespace platform::audio
