// The preferences file: whatever its bytes, three settings; what is written reads back the same.
#include "fuzz/fuzzing.h"

#include "prefs/preffile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const preffile::Settings settings = preffile::parse(fuzzing::bytes(data, size));
    FUZZ_CHECK(settings.language == QLatin1String("English")
        || settings.language == QLatin1String("Spanish")
        || settings.language == QLatin1String("French"));
    const QByteArray written = preffile::contents(settings);
    FUZZ_CHECK(written.size() == 5);
    FUZZ_CHECK(preffile::parse(written) == settings);
    return 0;
}
