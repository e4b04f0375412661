// Sound files: SDL's WAV decoding and the conversion into the mixer's format.
#include "fuzz/fuzzing.h"

#include "platform/audio/sound.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::audio::Pcm pcm;
    if (!platform::decodeWav(fuzzing::bytes(data, size), pcm)) {
        FUZZ_CHECK(pcm.samples.empty());
        return 0;
    }
    FUZZ_CHECK(pcm.frames() > 0);
    FUZZ_CHECK(pcm.samples.size() % platform::audio::kChannels == 0);
    return 0;
}
