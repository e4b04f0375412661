// Help texts: any bytes give a text without carriage returns; UTF-8 without them comes through
// unchanged.
#include "fuzz/fuzzing.h"

#include "info/helptexts.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzing::bytes(data, size);
    const QString text = info::helpText(bytes);
    FUZZ_CHECK(!text.contains(QLatin1Char('\r')));
    if (!bytes.contains('\r') && QString::fromUtf8(bytes).toUtf8() == bytes)
        FUZZ_CHECK(text.toUtf8() == bytes);
    return 0;
}
