// Every caption through espeak-ng as the program hands it over, run under valgrind: espeak must
// read nothing beyond what it was given (see espeakSafeText). Built without the sanitizers, which
// valgrind cannot run with; espeak itself is not instrumented by them anyway.
#include "book/captions.h"
#include "platform/audio/espeaktext.h"
#include "state/languages.h"

#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // --as-given: hand the texts over unchanged, to see the fault the guard is for.
    const bool asGiven = argc > 1 && std::strcmp(argv[1], "--as-given") == 0;
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT) <= 0) {
        std::fprintf(stderr, "espeak-ng did not start\n");
        return 2;
    }
    espeak_SetSynthCallback([](short *, int, espeak_EVENT *) { return 0; });
    int spoken = 0;
    for (const LanguageInfo &language : kLanguages) {
        if (espeak_SetVoiceByName(language.voice) != EE_OK) {
            std::fprintf(stderr, "no espeak-ng voice %s\n", language.voice);
            return 2;
        }
        for (const captions::Caption &caption : captions::kCaptions) {
            const char *given = caption[column(language.language)];
            const std::string text
                = asGiven ? std::string(given) : platform::espeakSafeText(given, language.voice);
            espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                nullptr, nullptr);
            ++spoken;
        }
    }
    std::printf("%d captions spoken\n", spoken);
    return 0;
}
