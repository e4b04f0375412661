// FluidSynth and espeak-ng, loaded when the audio worker first needs them rather than when the
// program starts: together with what they pull in (PulseAudio, JACK, codecs) they are about thirty
// libraries, and loading them at start would delay the window's first paint.
#pragma once

#include <espeak-ng/speak_lib.h>
#include <fluidsynth.h>

namespace platform::audiolibs {

#define VUX_FLUIDSYNTH_FUNCTIONS(X)                                                                      \
    X(fluid_set_log_function)                                                                        \
    X(new_fluid_settings)                                                                            \
    X(delete_fluid_settings)                                                                         \
    X(fluid_settings_setnum)                                                                         \
    X(fluid_settings_setint)                                                                         \
    X(new_fluid_synth)                                                                               \
    X(delete_fluid_synth)                                                                            \
    X(fluid_synth_sfload)                                                                            \
    X(fluid_synth_set_gen)                                                                           \
    X(fluid_synth_noteon)                                                                            \
    X(fluid_synth_noteoff)                                                                           \
    X(fluid_synth_program_change)                                                                    \
    X(fluid_synth_all_notes_off)                                                                     \
    X(fluid_synth_write_float)

#define VUX_ESPEAK_FUNCTIONS(X)                                                                          \
    X(espeak_Initialize)                                                                             \
    X(espeak_SetSynthCallback)                                                                       \
    X(espeak_SetVoiceByName)                                                                         \
    X(espeak_SetParameter)                                                                           \
    X(espeak_Synth)                                                                                  \
    X(espeak_Terminate)

#define VUX_API_MEMBER(name) decltype(&::name) name = nullptr;

struct FluidSynth
{
    VUX_FLUIDSYNTH_FUNCTIONS(VUX_API_MEMBER)
};

struct Espeak
{
    VUX_ESPEAK_FUNCTIONS(VUX_API_MEMBER)
};

#undef VUX_API_MEMBER

// The library's functions, loaded on the first call (from any thread); nullptr when the library
// or one of its functions is missing, and then notes or speech stay silent.
const FluidSynth *fluidSynth();
const Espeak *espeak();

} // namespace platform::audiolibs
