#include "platform/audio/soundfont.h"

#include "platform/audio/audiolibs.h"
#include "platform/system/files.h"

#include <QFile>
#include <QFileInfo>

namespace platform::audio {

namespace {
// FluidSynth's own default (0.2) is far quieter than the effects.
constexpr double kSynthGain = 2.0;
// A stopped note dies away in a quarter of its SoundFont release (-2400 timecents): the notes
// follow the child's clicks instead of ringing on into the next ones.
constexpr float kReleaseOffset = -2400.0f;

thread_local bool t_inSynthesiser = false;

// Marks the calls into FluidSynth, whose own allocations are not the mixer's.
struct InSynthesiser
{
    InSynthesiser() { t_inSynthesiser = true; }
    ~InSynthesiser() { t_inSynthesiser = false; }
};
} // namespace

namespace detail {
bool inNoteSynthesiser() { return t_inSynthesiser; }
} // namespace detail

std::unique_ptr<SoundFont> SoundFont::load(const QString &path)
{
    const audiolibs::FluidSynth *fs = audiolibs::fluidSynth();
    if (!fs)
        return nullptr;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fs->fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t *settings = fs->new_fluid_settings();
    if (!settings)
        return nullptr;
    fs->fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fs->fluid_settings_setnum(settings, "synth.gain", kSynthGain);
    fs->fluid_settings_setint(settings, "synth.chorus.active", 0);
    fs->fluid_settings_setint(settings, "synth.polyphony", 64);
    // Only the rendering thread touches the synth once it is attached.
    fs->fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t *synth = fs->new_fluid_synth(settings);
    if (!synth
        || fs->fluid_synth_sfload(synth, QFile::encodeName(path).constData(), 1) == FLUID_FAILED) {
        if (synth)
            fs->delete_fluid_synth(synth);
        fs->delete_fluid_settings(settings);
        return nullptr;
    }
    fs->fluid_synth_set_gen(synth, 0, GEN_VOLENVRELEASE, kReleaseOffset);
    return std::unique_ptr<SoundFont>(new SoundFont(settings, synth));
}

std::unique_ptr<SoundFont> SoundFont::loadInstalled()
{
    // One that is there but cannot be read (its permissions, a damaged file) gives way to the next.
    for (const QString &path : soundFontFiles())
        if (QFileInfo(path).isFile())
            if (std::unique_ptr<SoundFont> soundFont = load(path))
                return soundFont;
    return nullptr;
}

SoundFont::SoundFont(fluid_settings_t *settings, fluid_synth_t *synth)
    : m_settings(settings)
    , m_synth(synth)
{
}

SoundFont::~SoundFont()
{
    const audiolibs::FluidSynth *fs = audiolibs::fluidSynth(); // loaded: there is a synth
    fs->delete_fluid_synth(m_synth);
    fs->delete_fluid_settings(m_settings);
}

void SoundFont::apply(const MidiEvent &event)
{
    const audiolibs::FluidSynth *fs = audiolibs::fluidSynth();
    const InSynthesiser marked;
    switch (event.kind) {
    case MidiKind::NoteOff:
        fs->fluid_synth_noteoff(m_synth, 0, event.key);
        break;
    case MidiKind::NoteOn:
        fs->fluid_synth_noteon(m_synth, 0, event.key, event.value);
        break;
    case MidiKind::ProgramChange:
        fs->fluid_synth_program_change(m_synth, 0, event.value);
        break;
    case MidiKind::AllNotesOff:
        fs->fluid_synth_all_notes_off(m_synth, 0);
        break;
    }
}

void SoundFont::render(float *out, std::size_t frames)
{
    const InSynthesiser marked;
    audiolibs::fluidSynth()->fluid_synth_write_float(m_synth, int(frames), out, 0, 2, out, 1, 2);
}

} // namespace platform::audio
