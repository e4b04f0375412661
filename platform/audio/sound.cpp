#include "platform/audio/sound.h"

#include "platform/audio/audio.h"
#include "platform/audio/audiolibs.h"
#include "platform/audio/engine.h"
#include "platform/system/files.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// SDL decodes the file (PCM, float, ADPCM...) and SDL_AudioCVT converts it, to the last frame,
// into the mixer's format. False, and nothing in `pcm`, when it is not a playable sound.
// `file` is closed on the way.
bool decodeInto(audio::Pcm &pcm, const audiolibs::Sdl *sdl, SDL_RWops *file)
{
    if (!file)
        return false;
    SDL_AudioSpec wavFormat {};
    Uint8 *data = nullptr;
    Uint32 length = 0;
    if (!sdl->SDL_LoadWAV_RW(file, 1, &wavFormat, &data, &length))
        return false;
    std::unique_ptr<Uint8, void (*)(Uint8 *)> owned(data, sdl->SDL_FreeWAV);

    const int frameBytes = int(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
    if (frameBytes <= 0 || wavFormat.freq <= 0)
        return false;
    const Uint32 frames = length / Uint32(frameBytes);
    if (frames == 0 || frames / Uint32(wavFormat.freq) >= Uint32(Sound::kMaxSeconds))
        return false;

    SDL_AudioCVT cvt;
    if (sdl->SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
            AUDIO_F32SYS, audio::kChannels, audio::kRate)
        < 0)
        return false;
    const Uint32 usable = frames * Uint32(frameBytes);
    const Uint8 *converted = data;
    int bytes = int(usable);
    // Left uninitialised: SDL writes every byte it hands back.
    std::unique_ptr<Uint8[]> work;
    if (cvt.needed) {
        work.reset(new Uint8[std::size_t(usable) * std::size_t(std::max(cvt.len_mult, 1))]);
        std::memcpy(work.get(), data, usable);
        cvt.buf = work.get();
        cvt.len = int(usable);
        if (sdl->SDL_ConvertAudio(&cvt) < 0)
            return false;
        converted = work.get();
        bytes = cvt.len_cvt;
    }
    std::size_t samples = std::size_t(bytes) / sizeof(float);
    samples -= samples % audio::kChannels;
    if (samples == 0)
        return false;
    const auto *first = reinterpret_cast<const float *>(converted);
    pcm.samples.assign(first, first + samples);
    return true;
}

// SDL allocates what a chunk's header claims before it finds the file too short for it, so a few
// bytes can cost gigabytes. A chunk running past the end, up to the samples and their format,
// means a file cut short, which SDL refuses anyway: it is refused before SDL sees it.
bool chunksFit(const QByteArray &bytes)
{
    // SDL also takes a file that lacks the RIFF header and starts at the form type.
    qint64 at = 0;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE")
        at = 12;
    else if (bytes.startsWith("WAVE"))
        at = 4;
    else
        return true; // not a WAV file: SDL tells
    bool format = false, samples = false;
    while (at + 8 <= bytes.size() && !(format && samples)) {
        const qint64 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (length > bytes.size() - at - 8)
            return false;
        const QByteArray id = bytes.mid(at, 4);
        format = format || id == "fmt ";
        samples = samples || id == "data";
        at += 8 + length + (length & 1); // chunks keep an even length
    }
    return true;
}

bool decodeInto(audio::Pcm &pcm, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(Sound::kMaxFileBytes + 1);
    return file.error() == QFileDevice::NoError && decodeWav(bytes, pcm);
}

} // namespace

bool decodeWav(const QByteArray &bytes, audio::Pcm &pcm)
{
    const audiolibs::Sdl *sdl = audiolibs::sdl();
    return sdl && bytes.size() <= Sound::kMaxFileBytes && chunksFit(bytes)
        && decodeInto(pcm, sdl, sdl->SDL_RWFromConstMem(bytes.constData(), int(bytes.size())));
}

std::unique_ptr<Sound> Sound::open(const FolderItem &file)
{
    return file.isValid() ? open(file.path()) : nullptr;
}

std::unique_ptr<Sound> Sound::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || info.size() > Sound::kMaxFileBytes)
        return nullptr;
    audio::start();
    auto pcm = std::make_shared<audio::Pcm>();
    pcm->waiting.store(true);
    // At start-up the window paints first; a file that then turns out unplayable stays silent.
    const bool later = audio::detail::decodeWhenLoading([pcm, path] {
        decodeInto(*pcm, path); // an unplayable file leaves no samples
        pcm->waiting.store(false, std::memory_order_release);
    });
    if (!later) {
        pcm->waiting.store(false); // not shared yet: decoded here and now
        if (!decodeInto(*pcm, path))
            return nullptr;
    }
    return std::unique_ptr<Sound>(new Sound(std::move(pcm)));
}

Sound::Sound(std::shared_ptr<const audio::Pcm> pcm)
    : m_pcm(std::move(pcm))
    , m_state(std::make_shared<audio::SoundState>())
{
}

Sound::~Sound() { audio::detail::releaseFinished(); }

void Sound::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    m_state->gain.store(float(m_volume) / 100.0f);
}

void Sound::play() { audio::detail::play({ m_pcm, m_state }); }

Sound::FollowUp Sound::playThen(const Sound &next)
{
    FollowUp followUp;
    followUp.m_followUp = std::make_shared<audio::detail::FollowUp>();
    followUp.m_followUp->voice = { next.m_pcm, next.m_state };
    audio::detail::play({ m_pcm, m_state }, followUp.m_followUp);
    return followUp;
}

void Sound::FollowUp::cancel()
{
    if (m_followUp)
        m_followUp->cancelled.store(true);
}

bool Sound::isPlaying() const { return m_state->sounding.load() > 0; }

} // namespace platform
