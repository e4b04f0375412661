// Sound latency: from a note request (a click on the page) to the note in the device output, and
// from a speak call to the first speech samples. Measured on what the mixer hands to the device;
// the device's own buffer is added from its size.
#include "bench/benchutil.h"
#include "coloring/coloringwindow.h"
#include "platform/audio/audio.h"
#include "platform/audio/speech.h"
#include "platform/audio/testing.h"
#include "platform/audio/types.h"
#include "sound/tones.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QApplication>
#include <QTest>

#include <vector>

using namespace mGlobals;

using namespace std::chrono;
using platform::audio::testing::Capture;

namespace {
double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Milliseconds from `from` to the first audible frame, waiting up to `limit`.
double untilAudible(const Capture &capture, steady_clock::time_point from, milliseconds limit)
{
    const auto deadline = steady_clock::now() + limit;
    while (steady_clock::now() < deadline) {
        const std::size_t frame = capture.firstAudible(0.003f);
        if (frame != Capture::npos)
            return duration<double, std::milli>(capture.timeOfFrame(frame) - from).count();
        QTest::qWait(2);
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!platform::audio::waitUntilReady(seconds(10)) || !platform::audio::notesAvailable()) {
        std::printf("Sound: no device or no SoundFont, nothing measured\n");
        return 0;
    }
    const double deviceMs = 1000.0 * platform::audio::kBlockFrames / platform::audio::kRate;
    std::printf("Sound (driver %s, device block %.1f ms)\n", platform::audio::driverName().c_str(),
        deviceMs);

    bSoundOn = true;
    tones::iInstrument = 9;
    sLanguage = QStringLiteral("English");
    wColoringPages window;
    std::vector<double> notes;
    for (int i = 0; i < 15; ++i) {
        QTest::qWait(700); // the last note dies away
        Capture capture;
        const auto start = steady_clock::now();
        window.Canvas1_MouseUp(300, i % 2 ? 100 : 500);
        notes.push_back(untilAudible(capture, start, seconds(2)) + deviceMs);
    }
    const double note = median(notes);
    bench::report("note request to the note in the output", note, "ms");
    std::printf("  %-58s %12.2f x  (target <= 130 ms: %s)\n", "  against one timer period (100 ms)",
        note / 100.0, note <= 130.0 ? "met" : "MISSED");

    const char *captions[]
        = { "What is this kitty thinking?", "¿En qué piensa este gatito?", "Que pense ce chaton?" };
    const Language languages[] = { Language::English, Language::Spanish, Language::French };
    std::vector<double> speech;
    for (int i = 0; i < 15; ++i) {
        QTest::qWait(300);
        Capture capture;
        const auto start = steady_clock::now();
        platform::speak(QString::fromUtf8(captions[i % 3]), languageInfo(languages[i % 3]).voice);
        speech.push_back(untilAudible(capture, start, seconds(3)) + deviceMs);
    }
    const double speak = median(speech);
    bench::report("speak call to the first speech in the output", speak, "ms");
    std::printf("  %-58s %12.2f x  (target <= 100 ms: %s)\n", "  against 100 ms", speak / 100.0,
        speak <= 100.0 ? "met" : "MISSED");
    platform::audio::shutdown();
    return 0;
}
