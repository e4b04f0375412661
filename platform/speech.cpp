#include "speech.h"

#include "audio.h"
#include "audiolibs.h"
#include "espeaktext.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

// espeak-ng keeps global state and is not re-entrant: this one thread owns it from its
// initialisation to its end.
struct Job
{
    std::string text;
    std::string voice;
    unsigned long long generation = 0;
};

// A little slower than espeak's 175 words a minute: the listeners are learning to read.
constexpr int kWordsPerMinute = 150;
// espeak-ng's own default voice, for a text whose language has no voice installed: read with an
// English accent, it is still read.
constexpr const char *kDefaultVoice = "en";
// How long the synthesis waits when the device has enough of it queued.
constexpr std::chrono::milliseconds kFullWait { 20 };

struct Worker
{
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    std::optional<Job> job;
    bool stopping = false;
    bool busy = false;
    std::atomic<unsigned long long> generation { 0 };

    // The worker thread's only; kept from one worker to the next, which never overlap.
    bool initialised = false;
    bool unavailable = false;
    int inputRate = 22050;
    std::string voice;

    // Guarded by `lock`.
    std::string lastVoice;
};

Worker &worker()
{
    // Never destroyed: the audio side stops it at shutdown, whatever the order of static ends.
    static Worker *w = new Worker;
    return *w;
}

// Linear interpolation from espeak's rate up to the mixer's, carried across chunks.
struct Resampler
{
    double step = 1.0;
    double position = 1.0; // in input samples, counted from `last`
    float last = 0.0f;
    std::vector<float> out;

    void run(const short *in, int count)
    {
        out.clear();
        auto at = [&](long i) { return i == 0 ? last : float(in[i - 1]) / 32768.0f; };
        while (position < double(count)) {
            const long i = long(position);
            const float f = float(position - double(i));
            out.push_back(at(i) * (1.0f - f) + at(i + 1) * f);
            position += step;
        }
        position -= double(count);
        if (count > 0)
            last = float(in[count - 1]) / 32768.0f;
    }
};

struct Utterance
{
    unsigned long long generation;
    Resampler resampler;
};

int synthesised(short *wav, int count, espeak_EVENT *events)
{
    auto *u = static_cast<Utterance *>(events ? events->user_data : nullptr);
    if (!u)
        return 0;
    if (!wav || count <= 0)
        return 0;
    u->resampler.run(wav, count);
    // Returning 1 ends the synthesis: a newer text, or the end of speech, is waiting.
    for (;;) {
        if (u->generation != worker().generation.load())
            return 1;
        switch (audio::detail::pushSpeech(
            u->generation, u->resampler.out.data(), u->resampler.out.size())) {
        case audio::detail::SpeechPush::Queued:
            return 0;
        case audio::detail::SpeechPush::Refused:
            return 1;
        case audio::detail::SpeechPush::Full:
            std::this_thread::sleep_for(kFullWait);
            break;
        }
    }
}

void initialise(Worker &w)
{
    w.initialised = true;
    // Without its data espeak-ng would end the process; here speech just stays silent.
    const audiolibs::Espeak *es = audiolibs::espeak();
    const int rate = es
        ? es->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT)
        : 0;
    if (rate <= 0) {
        w.unavailable = true;
        return;
    }
    w.inputRate = rate;
    es->espeak_SetSynthCallback(synthesised);
}

bool useVoice(Worker &w, const std::string &voice)
{
    if (w.voice == voice)
        return true;
    const audiolibs::Espeak *es = audiolibs::espeak(); // loaded: the engine is initialised
    if (es->espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        return false;
    es->espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    w.voice = voice;
    return true;
}

void run(Worker &w)
{
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock guard(w.lock);
            w.busy = false;
            w.wake.wait(guard, [&w] { return w.stopping || w.job; });
            if (w.stopping)
                break;
            job = std::move(w.job);
            w.job.reset();
            w.busy = true;
        }
        if (!w.initialised)
            initialise(w);
        if (w.unavailable || job->text.empty()
            || !(useVoice(w, job->voice) || useVoice(w, kDefaultVoice)))
            continue;
        {
            const espeak_VOICE *current = audiolibs::espeak()->espeak_GetCurrentVoice();
            // `languages` starts with a priority byte before the language's name.
            const std::string language = current && current->languages && current->languages[0]
                ? current->languages + 1
                : std::string();
            std::lock_guard guard(w.lock);
            w.lastVoice = language;
        }
        Utterance u { job->generation, {} };
        u.resampler.step = double(w.inputRate) / audio::kRate;
        const std::string text = espeakSafeText(job->text, w.voice);
        audiolibs::espeak()->espeak_Synth(
            text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &u);
        // The last input sample still owes its share of interpolated frames.
        const short silence = 0;
        u.resampler.run(&silence, 1);
        audio::detail::pushSpeech(u.generation, u.resampler.out.data(), u.resampler.out.size());
    }
    // The engine stays initialised for the next worker: espeak-ng hangs in espeak_Terminate once it
    // has been terminated and initialised again, and the process's end frees it anyway.
}

void ensureThread(Worker &w)
{
    // Called with w.lock held.
    if (!w.thread.joinable())
        w.thread = std::thread([&w] { run(w); });
}

} // namespace

void speak(const QString &text, const char *voice)
{
    audio::start();
    Worker &w = worker();
    const unsigned long long generation = w.generation.fetch_add(1) + 1;
    audio::detail::beginSpeech(generation);
    std::lock_guard guard(w.lock);
    w.job = Job { text.toStdString(), voice, generation };
    ensureThread(w);
    w.wake.notify_one();
}

bool isSpeaking()
{
    Worker &w = worker();
    {
        std::lock_guard guard(w.lock);
        if (w.busy || w.job)
            return true;
    }
    return audio::detail::speechSounding();
}

QString lastSpeechVoice()
{
    Worker &w = worker();
    std::lock_guard guard(w.lock);
    return QString::fromStdString(w.lastVoice);
}

namespace audio::detail {

void prepareSpeech()
{
    Worker &w = worker();
    std::lock_guard guard(w.lock);
    ensureThread(w);
}

void warmUpSpeech()
{
    // The engine loads its data and the English voice now, so that the first caption clicked
    // is read without that delay.
    Worker &w = worker();
    std::lock_guard guard(w.lock);
    if (!w.job)
        w.job = Job { std::string(), "en-us", w.generation.load() };
    ensureThread(w);
    w.wake.notify_one();
}

void stopSpeech()
{
    Worker &w = worker();
    {
        std::lock_guard guard(w.lock);
        w.stopping = true;
        w.job.reset();
        // The text being read ends at its next chunk instead of being read to its end.
        w.generation.fetch_add(1);
    }
    w.wake.notify_one();
    if (w.thread.joinable())
        w.thread.join();
    std::lock_guard guard(w.lock);
    w.stopping = false;
    w.busy = false;
    w.thread = std::thread();
}

} // namespace audio::detail

} // namespace platform
