// Listening to what the mixer played: tones found by their frequency, and where sound starts.
#pragma once

#include "platform/audio/testing.h"
#include "platform/audio/types.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <vector>

namespace listen {

constexpr int kRate = platform::audio::kRate;
constexpr double kPi = 3.14159265358979323846;

// Power of `frequency` in frames [from, from + count) of interleaved stereo, both channels summed.
inline double power(
    const std::vector<float> &s, std::size_t from, std::size_t count, double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate;
    const double coefficient = 2.0 * std::cos(w);
    double a = 0.0, b = 0.0;
    const std::size_t end = std::min(s.size() / 2, from + count);
    for (std::size_t f = from; f < end; ++f) {
        const double x = double(s[f * 2]) + double(s[f * 2 + 1]);
        const double next = x + coefficient * a - b;
        b = a;
        a = next;
    }
    return a * a + b * b - coefficient * a * b;
}

// Not a number, which fails every comparison, when the capture does not reach the window's end:
// a window that was never played is neither silent nor loud.
inline double rms(const std::vector<float> &s, std::size_t from, std::size_t count)
{
    if (count == 0 || from > s.size() / 2 || s.size() / 2 - from < count)
        return std::nan("");
    double sum = 0.0;
    for (std::size_t f = from; f < from + count; ++f)
        sum += double(s[f * 2]) * s[f * 2] + double(s[f * 2 + 1]) * s[f * 2 + 1];
    return std::sqrt(sum / double(2 * count));
}

// The first frame either channel of which exceeds `threshold`, or size_t(-1).
inline std::size_t firstAudible(const std::vector<float> &s, float threshold)
{
    for (std::size_t f = 0; f < s.size() / 2; ++f)
        if (std::abs(s[f * 2]) > threshold || std::abs(s[f * 2 + 1]) > threshold)
            return f;
    return std::size_t(-1);
}

// Frames the capture holds so far.
inline std::size_t played(const platform::audio::testing::Capture &capture)
{
    return capture.samples().size() / 2;
}

// Waits, however long the device takes under load, until the capture holds `frames` frames.
inline bool waitForFrames(const platform::audio::testing::Capture &capture, std::size_t frames)
{
    return QTest::qWaitFor([&] { return played(capture) >= frames; }, 30000);
}

// Which of `candidates` is loudest in the window.
inline int loudest(
    const std::vector<float> &s, std::size_t from, std::size_t count, const QList<int> &candidates)
{
    int best = 0;
    double bestPower = -1.0;
    for (int f : candidates)
        if (const double p = power(s, from, count, f); p > bestPower) {
            bestPower = p;
            best = f;
        }
    return best;
}

// The tones heard one after another: each the loudest of `candidates` in at least two 10 ms windows
// in a row louder than `floor`. One window alone does not make a tone: a window that holds only
// the last moment of a tone, cut off sharply, spreads over every frequency and may name any.
inline QList<int> sequence(
    const std::vector<float> &s, const QList<int> &candidates, double floor = 0.02)
{
    QList<int> heard;
    int previous = 0; // the loudest in the window before, 0 for a quiet one
    constexpr std::size_t window = kRate / 100;
    for (std::size_t f = 0; f + window <= s.size() / 2; f += window) {
        if (rms(s, f, window) < floor) {
            previous = 0;
            continue;
        }
        const int tone = loudest(s, f, window, candidates);
        if (tone == previous && (heard.isEmpty() || heard.last() != tone))
            heard << tone;
        previous = tone;
    }
    return heard;
}

// A WAV file's bytes: `frames` frames of a sine at `frequency`, amplitude 0.5.
inline QByteArray wav(
    double seconds, double frequency, int rate = kRate, int channels = 2, int bits = 16)
{
    const auto frames = uint32_t(std::lround(seconds * rate));
    const uint32_t frameBytes = uint32_t(channels * bits / 8);
    QByteArray out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    out += "RIFF";
    u32(36 + frames * frameBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(bits == 32 ? 3 : 1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate) * frameBytes);
    u16(uint16_t(frameBytes));
    u16(uint16_t(bits));
    out += "data";
    u32(frames * frameBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * kPi * frequency * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                out.append(char(uint8_t(std::lround(128 + v * 127))));
            else if (bits == 16)
                u16(uint16_t(int16_t(std::lround(v * 32767))));
            else {
                const float f = float(v);
                out.append(reinterpret_cast<const char *>(&f), 4);
            }
        }
    }
    return out;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace listen
