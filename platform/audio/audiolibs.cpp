/*
 * Loads SDL, FluidSynth and espeak-ng on first request. Each one is opened with the first of its
 * names that dlopen accepts, and each function its X-macro list names is looked up into a static
 * table. The table is handed out only when every lookup succeeded. Function-local statics make
 * each library's loading run once, even when several threads ask at the same time.
 */
#include "platform/audio/audiolibs.h"

#include <dlfcn.h>

#include <initializer_list>

namespace platform::audiolibs {

namespace {

void *openFirst(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

template <typename Function> bool resolve(void *handle, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// The library's table with every function found, or nullptr.
template <typename Api, typename ResolveAll>
const Api *load(std::initializer_list<const char *> names, ResolveAll resolveAll)
{
    static Api api;
    void *handle = openFirst(names);
    // Returns nullptr when no name opens or any function is missing; a partly filled table is
    // never handed out.
    return handle && resolveAll(handle, api) ? &api : nullptr;
}

} // namespace

// resolve runs before `&& ok`, so every function is still looked up after one has failed, while
// `ok` stays false for good.
#define VUX_RESOLVE(name) ok = resolve(handle, api.name, #name) && ok;

const Sdl *sdl()
{
    // The outcome is remembered either way: after a failed load, later calls return nullptr
    // without trying again.
    static const Sdl *loaded
        = load<Sdl>({ "libSDL2-2.0.so.0", "libSDL2.so" }, [](void *handle, Sdl &api) {
              bool ok = true;
              VUX_SDL_FUNCTIONS(VUX_RESOLVE)
              if (ok) {
                  // Set only when every function was found, since SDL_SetHint may otherwise be
                  // null.
                  api.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
                  api.SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
              }
              return ok;
          });
    return loaded;
}

const FluidSynth *fluidSynth()
{
    static const FluidSynth *loaded = load<FluidSynth>(
        { "libfluidsynth.so.3", "libfluidsynth.so" }, [](void *handle, FluidSynth &api) {
            bool ok = true;
            VUX_FLUIDSYNTH_FUNCTIONS(VUX_RESOLVE)
            return ok;
        });
    return loaded;
}

const Espeak *espeak()
{
    static const Espeak *loaded
        = load<Espeak>({ "libespeak-ng.so.1", "libespeak-ng.so" }, [](void *handle, Espeak &api) {
              bool ok = true;
              VUX_ESPEAK_FUNCTIONS(VUX_RESOLVE)
              return ok;
          });
    return loaded;
}

#undef VUX_RESOLVE

} // namespace platform::audiolibs
