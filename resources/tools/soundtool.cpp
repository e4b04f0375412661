// Synthesises the four sound effects into WAV files (48 kHz, 16-bit, stereo):
//   soundtool OUTPUT_FOLDER
// bSound.wav  page back: a sweep falling from right to left
// cSound.wav  page forward: a sweep rising from left to right
// dSound.wav  start-up: a little rising jingle on wooden bars
// eSound.wav  random page: a sparkle of small bells
// Every run writes the same bytes: the only randomness is a fixed-seed generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

struct Stereo
{
    std::vector<double> left, right;
    explicit Stereo(double seconds)
        : left(std::size_t(seconds * kRate))
        , right(left.size())
    {
    }
    std::size_t frames() const { return left.size(); }
    void add(std::size_t i, double value, double pan) // pan: -1 left .. +1 right, equal power
    {
        if (i >= frames())
            return;
        const double angle = (pan + 1.0) * kPi / 4.0;
        left[i] += value * std::cos(angle);
        right[i] += value * std::sin(angle);
    }
};

// A small deterministic generator (numbers the same on every machine).
struct Random
{
    uint32_t state;
    double next() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// A struck bar: partials that die away, the higher ones sooner. `ratios` are the partials'
// frequencies relative to the fundamental.
struct Bar
{
    std::vector<double> ratios;
    std::vector<double> levels;
    double decay; // seconds for the fundamental to fall by 1/e
};

const Bar kWood { { 1.0, 3.93, 9.24 }, { 1.0, 0.22, 0.05 }, 0.22 }; // marimba-like
const Bar kBell { { 1.0, 2.76, 5.40 }, { 1.0, 0.35, 0.12 }, 0.18 }; // glockenspiel-like

void strike(Stereo &out, const Bar &bar, double start, double frequency, double level, double pan,
    double decayScale = 1.0)
{
    const std::size_t first = std::size_t(start * kRate);
    const double decay = bar.decay * decayScale;
    const std::size_t length = std::size_t(decay * 7.0 * kRate);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = double(n) / kRate;
        const double attack = std::min(1.0, t / 0.003); // 3 ms: soft, no click
        double v = 0.0;
        for (std::size_t p = 0; p < bar.ratios.size(); ++p) {
            const double f = frequency * bar.ratios[p];
            if (f >= 10000.0) // no shrill overtones
                continue;
            v += bar.levels[p] * std::exp(-t * (1.0 + 2.0 * double(p)) / decay)
                * std::sin(2.0 * kPi * f * t);
        }
        out.add(first + n, level * attack * v, pan);
    }
}

// A gliding tone with a breath of filtered noise, panned across as it goes.
void sweep(Stereo &out, double from, double to, double seconds, double panFrom, double panTo,
    Random &random)
{
    const std::size_t length = std::size_t(seconds * kRate);
    double phase = 0.0, noise = 0.0, whoosh = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double x = double(n) / double(length); // 0..1 through the sweep
        const double t = double(n) / kRate;
        // An eased exponential glide: slow at both ends.
        const double eased = 0.5 - 0.5 * std::cos(kPi * x);
        const double f = from * std::pow(to / from, eased);
        phase += 2.0 * kPi * f / kRate;
        const double envelope
            = std::min({ 1.0, t / 0.02, (seconds - t) / 0.12 }) * (0.85 + 0.15 * std::sin(kPi * x));
        const double tone
            = std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.08 * std::sin(3.0 * phase);
        // Two gentle low-passes: a whoosh, not a hiss.
        noise += 0.06 * ((random.next() * 2.0 - 1.0) - noise);
        whoosh += 0.06 * (noise - whoosh);
        out.add(n, envelope * (0.55 * tone + 2.0 * whoosh), panFrom + (panTo - panFrom) * eased);
    }
}

void normalise(Stereo &s, double peak)
{
    double highest = 0.0;
    for (std::size_t i = 0; i < s.frames(); ++i)
        highest = std::max({ highest, std::abs(s.left[i]), std::abs(s.right[i]) });
    if (highest <= 0.0)
        return;
    const double gain = peak / highest;
    const std::size_t fade = kRate * 30 / 1000; // the last 30 ms fade to nothing
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double tail = std::min(1.0, double(s.frames() - i) / double(fade));
        s.left[i] *= gain * tail;
        s.right[i] *= gain * tail;
    }
}

bool writeWav(const std::string &path, const Stereo &s)
{
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    // Byte by byte: g++ 12 at -O2 mistakes a range insert here for an overflow.
    auto tag = [&](const char *t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(t[i]));
    };
    const uint32_t dataBytes = uint32_t(s.frames() * 4);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (std::size_t i = 0; i < s.frames(); ++i)
        for (double v : { s.left[i], s.right[i] })
            u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Stereo startUp()
{
    // C major, up the arpeggio and a last chord that rings.
    Stereo s(1.35);
    const int notes[] = { 72, 76, 79, 84 };
    for (int i = 0; i < 4; ++i)
        strike(s, kWood, 0.11 * i, note(notes[i]), 1.0, -0.5 + 0.33 * i, i == 3 ? 1.8 : 1.0);
    strike(s, kWood, 0.33, note(76), 0.45, -0.3, 1.8);
    strike(s, kWood, 0.33, note(79), 0.45, 0.3, 1.8);
    strike(s, kBell, 0.33, note(96), 0.18, 0.0, 2.0);
    return s;
}

Stereo pageForward()
{
    Random random { 12345 };
    Stereo s(0.5);
    sweep(s, note(64), note(81), 0.42, -0.6, 0.6, random);
    strike(s, kBell, 0.36, note(88), 0.35, 0.6);
    return s;
}

Stereo pageBack()
{
    Random random { 54321 };
    Stereo s(0.5);
    sweep(s, note(81), note(64), 0.42, 0.6, -0.6, random);
    strike(s, kBell, 0.36, note(76), 0.35, -0.6);
    return s;
}

Stereo sparkle()
{
    // Small bells on a pentatonic scale, quick and scattered, climbing as they go.
    Random random { 2024 };
    Stereo s(1.2);
    const int scale[] = { 84, 86, 88, 91, 93, 96, 98, 100, 103, 105 };
    constexpr int kBells = 16;
    for (int i = 0; i < kBells; ++i) {
        const double at = 0.045 * i + 0.02 * random.next();
        const int step = std::min(9, i * 10 / kBells + int(random.next() * 2.0));
        strike(s, kBell, at, note(scale[step]), 0.55 + 0.3 * random.next(),
            random.next() * 1.6 - 0.8, 0.9);
    }
    strike(s, kBell, 0.74, note(96), 0.5, 0.0, 2.0);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundtool OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Effect
    {
        const char *name;
        Stereo (*make)();
    };
    const Effect effects[] = { { "bSound.wav", pageBack }, { "cSound.wav", pageForward },
        { "dSound.wav", startUp }, { "eSound.wav", sparkle } };
    for (const Effect &e : effects) {
        Stereo s = e.make();
        normalise(s, 0.7);
        if (!writeWav(folder + "/" + e.name, s)) {
            std::fprintf(stderr, "soundtool: cannot write %s/%s\n", folder.c_str(), e.name);
            return 1;
        }
    }
    return 0;
}
