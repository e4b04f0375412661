#include "platform/audio/speechengine.h"

#include "platform/audio/audiolibs.h"
#include "platform/audio/espeaktext.h"
#include "platform/audio/speechsink.h"
#include "platform/audio/types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform::audio {

namespace {

// A little slower than espeak's 175 words a minute: the listeners are learning to read.
constexpr int kWordsPerMinute = 150;
// espeak-ng's own default voice, for a text whose language has no voice installed: read with an
// English accent, it is still read.
constexpr const char *kDefaultVoice = "en";
// How long the synthesis waits when the sink has enough of it queued.
constexpr std::chrono::milliseconds kFullWait { 20 };

// espeak-ng keeps global state and is not re-entrant: one thread at a time owns it, from taking
// this lock to its end, and the engine stays initialised from one owner to the next (espeak-ng
// hangs in espeak_Terminate once terminated and initialised again; the process's end frees it).
struct Espeak
{
    std::mutex owner;
    bool initialised = false;
    bool unavailable = false;
    int inputRate = 22050;
    std::string voice;
};

Espeak &espeak()
{
    static auto *e = new Espeak; // an owner may outlive static destruction
    return *e;
}

struct Job
{
    std::string text;
    std::string voice;
    unsigned long long generation = 0;
    std::function<void()> first;
};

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

} // namespace

struct SpeechEngine::Shared
{
    std::mutex lock;
    std::condition_variable changed;
    // The newest utterance's; an older one's synthesis ends at its next chunk.
    std::atomic<unsigned long long> generation { 0 };
    std::string lastVoice;
    int threads = 0;
};

struct SpeechEngine::Worker
{
    // Guarded by the shared lock.
    std::condition_variable wake;
    std::optional<Job> job;
    bool stopping = false;
    bool busy = false;
};

namespace {

struct Utterance
{
    unsigned long long generation;
    SpeechEngine::Shared *shared;
    SpeechSink *sink;
    Resampler resampler;
};

// Writes all of it unless a newer utterance begins; false then.
bool deliver(Utterance &u)
{
    const float *next = u.resampler.out.data();
    std::size_t left = u.resampler.out.size();
    for (;;) {
        if (u.generation != u.shared->generation.load())
            return false;
        const std::size_t taken = u.sink->write(u.generation, next, left);
        if (taken == SpeechSink::kRefused)
            return false;
        next += taken;
        left -= taken;
        if (left == 0)
            return true;
        std::this_thread::sleep_for(kFullWait);
    }
}

int synthesised(short *wav, int count, espeak_EVENT *events)
{
    auto *u = static_cast<Utterance *>(events ? events->user_data : nullptr);
    if (!u || !wav || count <= 0)
        return 0;
    u->resampler.run(wav, count);
    // Returning 1 ends the synthesis: a newer text, or the end of speech, is waiting.
    return deliver(*u) ? 0 : 1;
}

void initialise(Espeak &e)
{
    e.initialised = true;
    // Without its data espeak-ng would end the process; here speech just stays silent.
    const audiolibs::Espeak *es = audiolibs::espeak();
    const int rate = es
        ? es->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT)
        : 0;
    if (rate <= 0) {
        e.unavailable = true;
        return;
    }
    e.inputRate = rate;
    es->espeak_SetSynthCallback(synthesised);
}

bool useVoice(Espeak &e, const std::string &voice)
{
    if (e.voice == voice)
        return true;
    const audiolibs::Espeak *es = audiolibs::espeak(); // loaded: the engine is initialised
    if (es->espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        return false;
    es->espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    e.voice = voice;
    return true;
}

void read(Espeak &e, SpeechEngine::Shared &shared, SpeechSink &sink, const Job &job)
{
    if (!e.initialised)
        initialise(e);
    // The voice first: the warm-up, with no text, is there to load it.
    if (e.unavailable || !(useVoice(e, job.voice) || useVoice(e, kDefaultVoice))
        || job.text.empty())
        return;
    {
        const espeak_VOICE *current = audiolibs::espeak()->espeak_GetCurrentVoice();
        // `languages` starts with a priority byte before the language's name.
        const std::string language = current && current->languages && current->languages[0]
            ? current->languages + 1
            : std::string();
        std::lock_guard guard(shared.lock);
        shared.lastVoice = language;
    }
    Utterance u { job.generation, &shared, &sink, {} };
    u.resampler.step = double(e.inputRate) / kRate;
    const std::string text = espeakSafeText(job.text, e.voice);
    audiolibs::espeak()->espeak_Synth(
        text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &u);
    // The last input sample still owes its share of interpolated frames.
    const short silence = 0;
    u.resampler.run(&silence, 1);
    deliver(u);
}

void run(std::shared_ptr<SpeechEngine::Shared> shared, std::shared_ptr<SpeechEngine::Worker> w,
    SpeechSink *sink)
{
    Espeak &e = espeak();
    std::unique_lock owner(e.owner);
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock guard(shared->lock);
            w->busy = false;
            w->wake.wait(guard, [&w] { return w->stopping || w->job; });
            if (w->stopping)
                break;
            job = std::move(w->job);
            w->job.reset();
            w->busy = true;
        }
        if (job->first)
            job->first();
        read(e, *shared, *sink, *job);
    }
    owner.unlock();
    std::lock_guard guard(shared->lock);
    --shared->threads;
    shared->changed.notify_all();
}

} // namespace

SpeechEngine::SpeechEngine(SpeechSink &sink)
    : m_sink(sink)
    , m_shared(std::make_shared<Shared>())
{
}

SpeechEngine::~SpeechEngine()
{
    stop();
    std::unique_lock guard(m_shared->lock);
    m_shared->changed.wait(guard, [this] { return m_shared->threads == 0; });
}

void SpeechEngine::ensureThread()
{
    // Called with the shared lock held.
    if (m_worker)
        return;
    m_worker = std::make_shared<Worker>();
    ++m_shared->threads;
    std::thread(run, m_shared, m_worker, &m_sink).detach();
}

void SpeechEngine::prepare()
{
    std::lock_guard guard(m_shared->lock);
    ensureThread();
}

void SpeechEngine::warmUp(std::function<void()> first)
{
    std::lock_guard guard(m_shared->lock);
    ensureThread();
    if (!m_worker->job)
        m_worker->job
            = Job { std::string(), "en-us", m_shared->generation.load(), std::move(first) };
    m_worker->wake.notify_one();
}

void SpeechEngine::speak(std::string text, std::string voice)
{
    std::lock_guard guard(m_shared->lock);
    const unsigned long long generation = m_shared->generation.fetch_add(1) + 1;
    m_sink.begin(generation);
    ensureThread();
    m_worker->job = Job { std::move(text), std::move(voice), generation, {} };
    m_worker->wake.notify_one();
}

void SpeechEngine::stop()
{
    std::lock_guard guard(m_shared->lock);
    // The text being read ends at its next chunk instead of being read to its end, and the sink
    // refuses what it had still to write.
    const unsigned long long generation = m_shared->generation.fetch_add(1) + 1;
    m_sink.begin(generation);
    if (!m_worker)
        return;
    m_worker->stopping = true;
    m_worker->job.reset();
    m_worker->wake.notify_one();
    m_worker.reset();
}

bool SpeechEngine::busy() const
{
    std::lock_guard guard(m_shared->lock);
    return m_worker && (m_worker->busy || m_worker->job);
}

std::string SpeechEngine::lastVoice() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->lastVoice;
}

} // namespace platform::audio
