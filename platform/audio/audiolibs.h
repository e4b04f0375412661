// SDL, FluidSynth and espeak-ng, loaded when the audio side first needs them rather than when the
// program starts: with what they pull in (PulseAudio, JACK, X and Wayland clients, codecs) they are
// about sixty libraries, and loading them at start would delay the window's first paint. Loaded
// privately, they also stay out of the symbol lookups of every library loaded after them.
#pragma once

#include <SDL2/SDL.h>
#include <espeak-ng/speak_lib.h>
#include <fluidsynth.h>

namespace platform::audiolibs {

#define VUX_SDL_FUNCTIONS(X)                                                                       \
    X(SDL_SetHint)                                                                                 \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_AudioInit)                                                                               \
    X(SDL_AudioQuit)                                                                               \
    X(SDL_GetCurrentAudioDriver)                                                                   \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_RWFromFile)                                                                              \
    X(SDL_RWFromConstMem)                                                                          \
    X(SDL_RWclose)                                                                                 \
    X(SDL_LoadWAV_RW)                                                                              \
    X(SDL_FreeWAV)                                                                                 \
    X(SDL_BuildAudioCVT)                                                                           \
    X(SDL_ConvertAudio)

#define VUX_FLUIDSYNTH_FUNCTIONS(X)                                                                \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_set_gen)                                                                         \
    X(fluid_synth_noteon)                                                                          \
    X(fluid_synth_noteoff)                                                                         \
    X(fluid_synth_program_change)                                                                  \
    X(fluid_synth_all_notes_off)                                                                   \
    X(fluid_synth_write_float)

#define VUX_ESPEAK_FUNCTIONS(X)                                                                    \
    X(espeak_Initialize)                                                                           \
    X(espeak_SetSynthCallback)                                                                     \
    X(espeak_SetVoiceByName)                                                                       \
    X(espeak_GetCurrentVoice)                                                                      \
    X(espeak_SetParameter)                                                                         \
    X(espeak_Synth)                                                                                \
    X(espeak_Terminate)

#define VUX_API_MEMBER(name) decltype(&::name) name = nullptr;

struct Sdl
{
    VUX_SDL_FUNCTIONS(VUX_API_MEMBER)
};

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
// or one of its functions is missing, and then sounds, notes or speech stay silent.
// SDL comes with its hints set: it leaves Ctrl+C to the program, and refuses a WAV file cut short
// rather than playing half of it.
const Sdl *sdl();
const FluidSynth *fluidSynth();
const Espeak *espeak();

} // namespace platform::audiolibs
