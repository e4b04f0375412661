/*
 * Loads SDL2, FluidSynth and espeak-ng at run time with dlopen rather than linking them, and fills
 * a table of function pointers for each. Each getter runs its loader once, through a
 * function-local static. Afterwards it returns the same table, or null if the library or any of
 * its listed functions was missing. A failed load is not tried again.
 */
#include "audiolibs.h"

#include <dlfcn.h>

#include <initializer_list>

namespace platform::audiolibs {

namespace {

void *openFirst(std::initializer_list<const char *> names)
{
    // The versioned runtime name comes first, then the development symlink.
    for (const char *name : names)
        if (void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

template<typename Function>
bool resolve(void *handle, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace

// resolve runs before the && test, so every function is looked up and ok ends false if any was
// missing.
#define VUX_RESOLVE(name) ok = resolve(handle, api.name, #name) && ok;

const Sdl *sdl()
{
    static const Sdl *loaded = [] () -> const Sdl * {
        static Sdl api;
        void *handle = openFirst({"libSDL2-2.0.so.0", "libSDL2.so"});
        if (!handle)
            return nullptr;
        bool ok = true;
        VUX_SDL_FUNCTIONS(VUX_RESOLVE)
        if (!ok)
            return nullptr;
        // SDL is kept from installing its own signal handlers, and truncated WAV data is refused.
        api.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        api.SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        return &api;
    }();
    return loaded;
}

const FluidSynth *fluidSynth()
{
    static const FluidSynth *loaded = [] () -> const FluidSynth * {
        static FluidSynth api;
        void *handle = openFirst({"libfluidsynth.so.3", "libfluidsynth.so"});
        if (!handle)
            return nullptr;
        bool ok = true;
        VUX_FLUIDSYNTH_FUNCTIONS(VUX_RESOLVE)
        return ok ? &api : nullptr;
    }();
    return loaded;
}

const Espeak *espeak()
{
    static const Espeak *loaded = [] () -> const Espeak * {
        static Espeak api;
        void *handle = openFirst({"libespeak-ng.so.1", "libespeak-ng.so"});
        if (!handle)
            return nullptr;
        bool ok = true;
        VUX_ESPEAK_FUNCTIONS(VUX_RESOLVE)
        return ok ? &api : nullptr;
    }();
    return loaded;
}

#undef VUX_RESOLVE

} // namespace platform::audiolibs
