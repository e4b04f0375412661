// espeak-ng reading texts into a SpeechSink, on a thread of its own. It knows nothing of the
// device or the mixer beyond the sink it writes to.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::audio {

class SpeechSink;

class SpeechEngine
{
public:
    explicit SpeechEngine(SpeechSink &sink);
    // Waits until its threads, stopped, have left the sink.
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine &) = delete;
    SpeechEngine &operator=(const SpeechEngine &) = delete;

    // Makes its thread now, on the caller's thread and so at its priority.
    void prepare();
    // Loads the engine's data and the English voice now, so that the first text is read without
    // that delay; `first` runs on the engine's thread before it.
    void warmUp(std::function<void()> first = {});
    // Cuts the text being read, with a short fade, and reads `text` with espeak-ng's voice of
    // that name, or its default voice when there is none such.
    void speak(std::string text, std::string voice);
    // Ends the reading at once. A thread held up in espeak-ng (loading its data or a voice) is
    // not waited for: it ends on its own, and the next thread waits for it before using espeak.
    void stop();
    // A text is being synthesised or waits to be.
    bool busy() const;
    // The language of the voice espeak-ng read the last text with; empty before any text.
    std::string lastVoice() const;

    struct Shared;
    struct Worker;

private:
    void ensureThread();

    SpeechSink &m_sink;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Worker> m_worker; // the thread taking new texts; guarded by m_shared->lock
};

} // namespace platform::audio
