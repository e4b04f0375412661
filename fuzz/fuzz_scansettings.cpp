// The switch scanning settings file: whatever its bytes, settings within their ranges, a highlight
// that is none of the refused colours, and at most a few problems, each one line.
#include "fuzz/fuzzing.h"

#include "platform/system/scansettings.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two of the palette's colours stand for all of them: the reader has no palette of its own.
    static constexpr std::array<quint32, 2> kRefused = { 0xFF0000, 0xFFFFFF };
    QStringList problems;
    const scansettings::Settings s
        = scansettings::parse(fuzzing::bytes(data, size), &problems, kRefused);
    FUZZ_CHECK(s.kind == scansettings::Kind::Off || s.kind == scansettings::Kind::Step
        || s.kind == scansettings::Kind::Auto);
    FUZZ_CHECK(s.stopMs >= 500 && s.stopMs <= 10000);
    FUZZ_CHECK(s.firstStopFactor >= 1 && s.firstStopFactor <= 3);
    FUZZ_CHECK(s.roundsBeforeRest >= 1 && s.roundsBeforeRest <= 20);
    FUZZ_CHECK(s.ignoreRepeatMs >= 0 && s.ignoreRepeatMs <= 2000);
    FUZZ_CHECK(s.highlightWidth >= 2 && s.highlightWidth <= 20);
    FUZZ_CHECK(s.highlightColour <= 0xFFFFFF && s.highlightColour != 0xFF0000
        && s.highlightColour != 0xFFFFFF);
    FUZZ_CHECK(problems.size() <= 21);
    for (const QString &line : problems)
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r'))
            && line.size() < 400);
    // Reading is all there is to it: the same bytes read the same.
    FUZZ_CHECK(scansettings::parse(fuzzing::bytes(data, size), nullptr, kRefused) == s);
    return 0;
}
