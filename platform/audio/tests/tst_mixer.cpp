// The mixer on its own, rendered frame by frame or block by block as the test likes: no device,
// no waiting for real time.
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/soundfont.h"
#include "platform/audio/speechengine.h"
#include "tests/support/listen.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using platform::audio::MidiKind;
using platform::audio::Mixer;
using platform::audio::Pcm;
using platform::audio::SoundState;
using platform::audio::SpeechEngine;
using platform::audio::SpeechSink;
using platform::audio::detail::FollowUp;
using platform::audio::detail::VoiceRequest;

namespace {

constexpr std::size_t kBlock = platform::audio::kBlockFrames;

std::shared_ptr<const Pcm> pcmOf(const QByteArray &wav)
{
    auto pcm = std::make_shared<Pcm>();
    return platform::decodeWav(wav, *pcm) ? pcm : nullptr;
}

// `frames` frames of the mixer, rendered `block` frames at a time.
std::vector<float> render(Mixer &mixer, std::size_t frames, std::size_t block = kBlock)
{
    std::vector<float> out(frames * 2);
    for (std::size_t at = 0; at < frames; at += block)
        mixer.render(out.data() + at * 2, std::min(block, frames - at));
    return out;
}

void append(std::vector<float> &to, const std::vector<float> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Renders while `engine` reads into the mixer, waiting for it whenever nothing is queued, until
// it has finished and all of it has played; `each` runs after every block. False when the engine
// stops making progress for 20 s.
bool renderSpeech(Mixer &mixer, const SpeechEngine &engine, std::vector<float> &out,
    const std::function<void()> &each = {})
{
    for (;;) {
        if (!QTest::qWaitFor([&] { return mixer.speech().sounding() || !engine.busy(); }, 20000))
            return false;
        if (!mixer.speech().sounding() && !engine.busy())
            return true;
        append(out, render(mixer, kBlock));
        if (each)
            each();
    }
}

std::size_t lastAudible(const std::vector<float> &s, float threshold)
{
    std::size_t last = 0;
    for (std::size_t f = 0; f < s.size() / 2; ++f)
        if (std::abs(s[f * 2]) > threshold)
            last = f;
    return last;
}

} // namespace

class TestMixer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soundsPlayTheirWholeLength_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<int>("frames"); // at the mixer's rate
        QTest::newRow("48 kHz, 16 bits, stereo") << listen::wav(0.1, 1000) << 4800;
        QTest::newRow("22.05 kHz, 8 bits, mono") << listen::wav(0.2, 1000, 22050, 1, 8) << 9600;
        QTest::newRow("44.1 kHz, float, mono") << listen::wav(0.1, 1000, 44100, 1, 32) << 4800;
    }
    void soundsPlayTheirWholeLength()
    {
        QFETCH(QByteArray, wav);
        QFETCH(int, frames);
        const auto pcm = pcmOf(wav);
        QVERIFY(pcm);
        QCOMPARE(int(pcm->frames()), frames);
        Mixer mixer;
        auto state = std::make_shared<SoundState>();
        QVERIFY(mixer.play({ pcm, state }));
        QCOMPARE(state->sounding.load(), 1);
        // Sounding to its last frame and not one frame longer.
        std::vector<float> s = render(mixer, std::size_t(frames) - 1);
        QCOMPARE(state->sounding.load(), 1);
        append(s, render(mixer, 1));
        QCOMPARE(state->sounding.load(), 0);
        append(s, render(mixer, 4800));
        QCOMPARE(listen::sequence(s, { 500, 1000, 2000 }), QList<int> { 1000 });
        QVERIFY(listen::rms(s, std::size_t(frames), 4800) == 0.0);
    }

    void volumeAppliesAtOnceAndPlaysOverlap()
    {
        const auto pcm = pcmOf(listen::wav(0.3, 1000));
        Mixer mixer;
        auto state = std::make_shared<SoundState>();
        state->gain = 0.4f;
        mixer.play({ pcm, state });
        const std::vector<float> alone = render(mixer, 4800);
        // At 40: amplitude 0.2 of a 0.5 sine.
        const double rms = listen::rms(alone, 480, 2400);
        QVERIFY2(std::abs(rms - 0.2 / std::sqrt(2.0)) < 0.01, qPrintable(QString::number(rms)));
        // Changed while playing: from the next block on.
        state->gain = 0.0f;
        QVERIFY(listen::rms(render(mixer, 4800), 0, 4800) == 0.0);
        state->gain = 0.4f;
        render(mixer, 14400 - 9600);
        QCOMPARE(state->sounding.load(), 0);

        mixer.play({ pcm, state });
        mixer.play({ pcm, state }); // the same sound again, over itself
        QCOMPARE(state->sounding.load(), 2);
        float peak = 0.0f;
        for (float v : render(mixer, 14400))
            peak = std::max(peak, std::abs(v));
        QVERIFY2(peak > 0.39f && peak <= 0.41f, qPrintable(QString::number(peak)));
        QCOMPARE(state->sounding.load(), 0);
    }

    void aFollowUpStartsOnTheFrameTheFirstEnds_data()
    {
        QTest::addColumn<int>("firstFrames");
        QTest::addColumn<int>("block"); // frames rendered at a time
        QTest::addColumn<int>("chains"); // played at once
        QTest::newRow("ending inside a block") << 4800 << int(kBlock) << 1;
        QTest::newRow("ending on a block boundary") << 4 * int(kBlock) << int(kBlock) << 1;
        QTest::newRow("frame by frame") << 4800 << 1 << 1;
        // The voices sounding are many when the followers join.
        QTest::newRow("many at once, on a block boundary") << 4 * int(kBlock) << int(kBlock) << 64;
    }
    void aFollowUpStartsOnTheFrameTheFirstEnds()
    {
        QFETCH(int, firstFrames);
        QFETCH(int, block);
        QFETCH(int, chains);
        const auto first = pcmOf(listen::wav(double(firstFrames) / listen::kRate, 1000));
        const auto second = pcmOf(listen::wav(0.1, 500));
        QCOMPARE(int(first->frames()), firstFrames);
        auto firstState = std::make_shared<SoundState>();
        auto secondState = std::make_shared<SoundState>();
        const float gain = 1.0f / float(chains);
        firstState->gain = secondState->gain = gain;
        Mixer mixer;
        for (int i = 0; i < chains; ++i) {
            auto then = std::make_shared<FollowUp>();
            then->voice = { second, secondState };
            QVERIFY(mixer.play({ first, firstState }, then));
        }
        QCOMPARE(secondState->sounding.load(), 0);
        const std::size_t end = std::size_t(firstFrames);
        const std::vector<float> s = render(mixer, end + 4800 + 480, std::size_t(block));
        QCOMPARE(firstState->sounding.load(), 0);
        QCOMPARE(secondState->sounding.load(), 0);
        // Each part sample for sample where it belongs: no gap, no overlap, nothing after.
        const auto expect = [&](std::size_t from, const Pcm *pcm) {
            for (std::size_t f = 0; f < 4800 + 480; ++f) {
                const float want = f < pcm->frames() ? pcm->samples[f * 2] : 0.0f;
                if (std::abs(s[(from + f) * 2] - want) > 1e-4f)
                    return QStringLiteral("frame %1: %2, not %3")
                        .arg(from + f)
                        .arg(s[(from + f) * 2])
                        .arg(want);
                if (from + f + 1 == end)
                    return QString();
            }
            return QString();
        };
        const QString inFirst = expect(0, first.get());
        QVERIFY2(inFirst.isEmpty(), qPrintable(inFirst));
        const QString inSecond = expect(end, second.get());
        QVERIFY2(inSecond.isEmpty(), qPrintable(inSecond));
    }

    void followUpsThatDoNotPlay()
    {
        const auto tone = pcmOf(listen::wav(0.1, 1000));
        const auto empty = std::make_shared<const Pcm>(); // decoded, and nothing in it
        auto toneState = std::make_shared<SoundState>();
        auto otherState = std::make_shared<SoundState>();
        Mixer mixer;
        // Cancelled before the first ends: silence after it.
        auto cancelled = std::make_shared<FollowUp>();
        cancelled->voice = { tone, otherState };
        mixer.play({ tone, toneState }, cancelled);
        render(mixer, 2400);
        cancelled->cancelled = true;
        const std::vector<float> after = render(mixer, 4800);
        QCOMPARE(otherState->sounding.load(), 0);
        QVERIFY(listen::rms(after, 2400, 2400) == 0.0);
        // An unplayable first gives way at once to what follows it, on the very first frame.
        auto then = std::make_shared<FollowUp>();
        then->voice = { tone, otherState };
        QVERIFY(mixer.play({ empty, toneState }, then));
        QCOMPARE(otherState->sounding.load(), 1);
        const std::vector<float> s = render(mixer, 4800);
        QCOMPARE(s[2], tone->samples[2]);
        QCOMPARE(otherState->sounding.load(), 0);
        // Alone it is not played at all.
        QVERIFY(!mixer.play({ empty, toneState }));
    }

    void whatEndedVoicesHeldIsFreedByTheirOwner()
    {
        Mixer mixer;
        std::weak_ptr<const Pcm> first, second;
        std::weak_ptr<FollowUp> followUp;
        {
            // Let go while playing: the mixer holds the last references when they end.
            auto a = pcmOf(listen::wav(0.01, 1000));
            auto b = pcmOf(listen::wav(0.01, 500));
            auto then = std::make_shared<FollowUp>();
            then->voice = { b, std::make_shared<SoundState>() };
            mixer.play({ a, std::make_shared<SoundState>() }, then);
            first = a;
            second = b;
            followUp = then;
        }
        render(mixer, 4800, 1);
        QVERIFY(!first.expired() && !second.expired() && !followUp.expired());
        mixer.releaseFinished();
        QVERIFY(first.expired() && second.expired() && followUp.expired());
    }

    void voicesBeyondRoomWaitTheirTurn()
    {
        const auto tone = pcmOf(listen::wav(0.01, 1000));
        auto state = std::make_shared<SoundState>();
        state->gain = 0.001f;
        Mixer mixer;
        // The queue fills before anything renders; what does not fit is refused.
        std::size_t queued = 0;
        while (mixer.play({ tone, state }))
            ++queued;
        QCOMPARE(queued, Mixer::kQueuedVoices);
        QCOMPARE(std::size_t(state->sounding.load()), queued);
        // Rendering takes them all in and the queue fills again: more than can sound at once.
        render(mixer, 1);
        for (std::size_t i = 0; i < Mixer::kQueuedVoices; ++i)
            QVERIFY(mixer.play({ tone, state }));
        static_assert(Mixer::kQueuedVoices >= Mixer::kMaxVoices);
        const std::vector<float> s = render(mixer, 480 * 3);
        QCOMPARE(state->sounding.load(), 0);
        // The second lot sounds once the first has ended, from the next block on.
        QVERIFY(listen::rms(s, kBlock - 1 - 20, 20) == 0.0);
        QVERIFY(listen::rms(s, kBlock + 100, 200) > 0.01);
    }

    void notesSoundTheirPitchAndStop_data()
    {
        QTest::addColumn<int>("instrument");
        QTest::addColumn<int>("note");
        QTest::newRow("celesta, A5") << 9 << 81;
        QTest::newRow("celesta, lowest") << 9 << 50;
        QTest::newRow("vibraphone, E6") << 12 << 88;
    }
    void notesSoundTheirPitchAndStop()
    {
        QFETCH(int, instrument);
        QFETCH(int, note);
        const auto font = platform::audio::SoundFont::loadInstalled();
        QVERIFY(font);
        Mixer mixer;
        // Without a synthesiser notes are dropped, not kept for one that comes later.
        mixer.midi({ MidiKind::NoteOn, note, 127 });
        mixer.setSynth(font.get());
        QVERIFY(listen::rms(render(mixer, 4800), 0, 4800) < 0.001);
        mixer.midi({ MidiKind::ProgramChange, 0, instrument - 1 });
        mixer.midi({ MidiKind::NoteOn, note, 127 });
        // Held for a third of a second, then let go.
        std::vector<float> s = render(mixer, 16800);
        const std::size_t start = listen::firstAudible(s, 0.01f);
        QVERIFY(start < 480);
        mixer.midi({ MidiKind::NoteOff, note, 0 });
        append(s, render(mixer, 72000));
        mixer.setSynth(nullptr);
        const auto hz
            = [](double n) { return int(std::lround(440.0 * std::pow(2.0, (n - 69.0) / 12.0))); };
        // A quarter of a second tells neighbouring semitones apart even at the bottom.
        QCOMPARE(
            listen::loudest(s, start, 12000, { hz(note - 1), hz(note), hz(note + 1) }), hz(note));
        // Stopped: the last 300 ms are silent.
        QVERIFY(listen::rms(s, 16800 + 72000 - 14400, 14400) < 0.002);
    }

    // The audio thread held up while the notes come faster than it plays them: the queue fills,
    // and still every note let go stops.
    void aNoteOffIsNeverDropped()
    {
        const auto font = platform::audio::SoundFont::loadInstalled();
        QVERIFY(font);
        Mixer mixer;
        mixer.setSynth(font.get());
        // An organ sounds for as long as its keys are held.
        QVERIFY(mixer.midi({ MidiKind::ProgramChange, 0, 19 }));
        for (int key = 0; key < 128; ++key)
            QVERIFY(mixer.midi({ MidiKind::NoteOn, key, 127 }));
        QVERIFY(listen::rms(render(mixer, 4800), 2400, 2400) > 0.01);
        std::size_t queued = 0;
        while (mixer.midi({ MidiKind::ProgramChange, 0, 19 }))
            QVERIFY(++queued <= Mixer::kQueuedEvents);
        for (int key = 0; key < 128; ++key)
            QVERIFY(mixer.midi({ MidiKind::NoteOff, key, 0 }));
        // Nothing left held: these stop nothing, and take no room.
        QVERIFY(mixer.midi({ MidiKind::NoteOff, 60, 0 }));
        QVERIFY(mixer.midi({ MidiKind::AllNotesOff, 0, 0 }));
        QVERIFY(listen::rms(render(mixer, 72000), 72000 - 14400, 14400) < 0.002);
        // The queue drained, a note starts again, and stops again.
        QVERIFY(mixer.midi({ MidiKind::NoteOn, 69, 127 }));
        QVERIFY(listen::rms(render(mixer, 4800), 2400, 2400) > 0.01);
        QVERIFY(mixer.midi({ MidiKind::NoteOff, 69, 0 }));
        QVERIFY(listen::rms(render(mixer, 72000), 72000 - 14400, 14400) < 0.002);
        mixer.setSynth(nullptr);
    }

    void theSpeechSinkCutsFadesAndRefuses()
    {
        SpeechSink sink;
        const std::vector<float> ones(1000, 1.0f);
        QCOMPARE(sink.write(0, ones.data(), 10), SpeechSink::kRefused); // not open
        sink.open();
        sink.begin(1);
        QCOMPARE(sink.write(1, ones.data(), 1000), std::size_t(1000));
        std::vector<float> out(2 * 2000, 0.0f);
        sink.mixInto(out.data(), 100, 1.0f);
        QCOMPARE(out[0], 1.0f);
        QCOMPARE(out[199], 1.0f);
        // A new utterance: the old one is refused, and what of it is queued fades out in 8 ms.
        sink.begin(2);
        QCOMPARE(sink.write(1, ones.data(), 10), SpeechSink::kRefused);
        const std::vector<float> quarter(100, 0.25f);
        QCOMPARE(sink.write(2, quarter.data(), 100), std::size_t(100));
        std::fill(out.begin(), out.end(), 0.0f);
        sink.mixInto(out.data(), 2000, 1.0f);
        const std::size_t fade = SpeechSink::kFadeFrames;
        QVERIFY(out[0] < 1.0f && out[0] > 0.99f);
        for (std::size_t f = 1; f < fade; ++f)
            QVERIFY2(out[f * 2] < out[f * 2 - 2] && out[f * 2] == out[f * 2 + 1],
                qPrintable(QString::number(f)));
        QVERIFY(out[(fade - 1) * 2] < 0.01f);
        QCOMPARE(out[fade * 2], 0.25f);
        QCOMPARE(out[(fade + 99) * 2], 0.25f);
        QCOMPARE(out[(fade + 100) * 2], 0.0f);
        QVERIFY(!sink.sounding());
    }

    // A caption clicked again while the last cut still fades: the fade goes on falling, then
    // the newest utterance follows; the one in between is never heard.
    void aSecondCutKeepsTheFadeFalling()
    {
        SpeechSink sink;
        sink.open();
        sink.begin(1);
        const std::vector<float> ones(1000, 1.0f);
        QCOMPARE(sink.write(1, ones.data(), 1000), std::size_t(1000));
        std::vector<float> out(2 * 2000, 0.0f);
        sink.mixInto(out.data(), 100, 1.0f);
        sink.begin(2);
        const std::vector<float> halves(300, 0.5f);
        QCOMPARE(sink.write(2, halves.data(), 300), std::size_t(300));
        const std::size_t fade = SpeechSink::kFadeFrames;
        const std::size_t before = fade / 2;
        std::fill(out.begin(), out.end(), 0.0f);
        sink.mixInto(out.data(), before, 1.0f);
        sink.begin(3);
        const std::vector<float> quarter(100, 0.25f);
        QCOMPARE(sink.write(3, quarter.data(), 100), std::size_t(100));
        sink.mixInto(out.data() + before * 2, 2000 - before, 1.0f);
        for (std::size_t f = 1; f < fade; ++f)
            QVERIFY2(out[f * 2] < out[f * 2 - 2], qPrintable(QString::number(f)));
        QVERIFY(out[(fade - 1) * 2] < 0.01f);
        QCOMPARE(out[fade * 2], 0.25f);
        QCOMPARE(out[(fade + 99) * 2], 0.25f);
        QCOMPARE(out[(fade + 100) * 2], 0.0f);
    }

    void theSpeechSinkHoldsAFewSecondsAtMost()
    {
        SpeechSink sink;
        sink.open();
        sink.begin(1);
        const std::vector<float> speech(SpeechSink::kAheadFrames + 100, 0.5f);
        QCOMPARE(sink.write(1, speech.data(), speech.size()), SpeechSink::kAheadFrames);
        QCOMPARE(sink.write(1, speech.data(), 10), std::size_t(0));
        std::vector<float> out(2 * 30, 0.0f);
        sink.mixInto(out.data(), 30, 1.0f);
        // Room for as much as was played, written round the end of the ring.
        QCOMPARE(sink.write(1, speech.data(), 100), std::size_t(30));
        QVERIFY(sink.sounding());
        // Closed, it drops what it holds and takes no more.
        sink.close();
        QVERIFY(!sink.sounding());
        QCOMPARE(sink.write(1, speech.data(), 10), SpeechSink::kRefused);
    }

    void speechReadsEachLanguage_data()
    {
        // Run with the Spanish and French voices missing, those texts are read by espeak-ng's
        // default voice, not left silent.
        const bool voiceless = qEnvironmentVariableIsSet("VUX_TEST_WITHOUT_VOICES");
        const QString fallback = QStringLiteral("en-gb");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("voice"); // the voice asked for
        QTest::addColumn<QString>("used"); // the language of the voice espeak-ng used
        QTest::newRow("English") << "What is this kitty thinking?" << QByteArray("en-us")
                                 << "en-us";
        QTest::newRow("Spanish") << "¿En qué piensa este gatito?" << QByteArray("es")
                                 << (voiceless ? fallback : "es");
        QTest::newRow("French") << "Que pense ce chaton?" << QByteArray("fr")
                                << (voiceless ? fallback : "fr-fr");
        QTest::newRow("a voice espeak-ng lacks reads with its default voice")
            << "Hello, what is this kitty thinking?" << QByteArray("tlh") << fallback;
    }
    void speechReadsEachLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, voice);
        QFETCH(QString, used);
        Mixer mixer;
        mixer.speech().open();
        SpeechEngine engine(mixer.speech());
        engine.speak(text.toStdString(), voice.toStdString());
        QVERIFY(engine.busy());
        std::vector<float> s;
        QVERIFY(renderSpeech(mixer, engine, s));
        QCOMPARE(QString::fromStdString(engine.lastVoice()), used);
        const std::size_t start = listen::firstAudible(s, 0.02f);
        QVERIFY(start != std::size_t(-1));
        QVERIFY(s.size() / 2 >= start + std::size_t(listen::kRate) / 2);
        QVERIFY(listen::rms(s, start, std::size_t(listen::kRate) / 2) > 0.01);
    }

    void aSecondSpeakRestartsTheReading()
    {
        const std::string caption = "What is this kitty thinking?";
        Mixer mixer;
        mixer.speech().open();
        SpeechEngine engine(mixer.speech());
        std::vector<float> once;
        engine.speak(caption, "en-us");
        QVERIFY(renderSpeech(mixer, engine, once));
        const std::size_t heard = listen::firstAudible(once, 0.01f);
        QVERIFY(heard != std::size_t(-1));
        const std::size_t alone = lastAudible(once, 0.01f) - heard;
        QVERIFY(alone > 0);

        std::vector<float> s;
        std::size_t restarted = 0;
        engine.speak(caption, "en-us");
        QVERIFY(renderSpeech(mixer, engine, s, [&] {
            // Again once over a third of it has played.
            const std::size_t start = listen::firstAudible(s, 0.01f);
            if (restarted == 0 && start != std::size_t(-1) && s.size() / 2 > start + alone / 3) {
                restarted = s.size() / 2;
                engine.speak(caption, "en-us");
            }
        }));
        QVERIFY(restarted > 0);
        // The reading runs its whole length again after the second click, not just its rest.
        QVERIFY(lastAudible(s, 0.01f) > restarted);
        const std::size_t afterRestart = lastAudible(s, 0.01f) - restarted;
        QVERIFY2(afterRestart > alone * 9 / 10,
            qPrintable(QStringLiteral("%1 frames after the restart, %2 alone")
                           .arg(afterRestart)
                           .arg(alone)));
    }
};

namespace {
// Where espeak-ng keeps its data on this system.
QString espeakData()
{
    QStringList candidates { QStringLiteral("/usr/share/espeak-ng-data") };
    for (const QString &arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs))
        candidates.prepend(QStringLiteral("/usr/lib/%1/espeak-ng-data").arg(arch));
    for (const QString &dir : candidates)
        if (QFile::exists(dir + QStringLiteral("/phontab")))
            return dir;
    return {};
}

// A view of espeak-ng's data in `root` without the voices listed in `missing` ("es,fr"): links
// to everything else.
bool dataWithoutVoices(const QString &root, const QStringList &missing)
{
    const QString data = espeakData();
    if (data.isEmpty())
        return false;
    // Voices lie in the tree under "lang", one file each, named after their language.
    std::function<bool(const QString &, const QString &, bool)> mirror
        = [&](const QString &from, const QString &to, bool voices) {
              if (!QDir().mkpath(to))
                  return false;
              for (const QFileInfo &entry :
                  QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                  const QString target = to + '/' + entry.fileName();
                  const bool ok = entry.isDir() && (voices || entry.fileName() == "lang")
                      ? mirror(entry.filePath(), target, true)
                      : (voices && missing.contains(entry.fileName()))
                          || QFile::link(entry.filePath(), target);
                  if (!ok)
                      return false;
              }
              return true;
          };
    return mirror(data, root + QStringLiteral("/espeak-ng-data"), false);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir voiceless;
    if (const QString missing = qEnvironmentVariable("VUX_TEST_WITHOUT_VOICES");
        !missing.isEmpty()) {
        if (!dataWithoutVoices(voiceless.path(), missing.split(',')))
            qFatal("No espeak-ng data to take voices from");
        qputenv("ESPEAK_DATA_PATH", QFile::encodeName(voiceless.path()));
    }
    TestMixer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mixer.moc"
