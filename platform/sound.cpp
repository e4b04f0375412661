#include "sound.h"

#include "files.h"

#include <QFileInfo>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// SDL decodes the file (PCM, float, ADPCM...) and SDL_AudioCVT converts it, to the last frame,
// into the mixer's format.
std::shared_ptr<const audio::Pcm> decode(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || info.size() > Sound::kMaxFileBytes)
        return nullptr;
    SDL_RWops *file = SDL_RWFromFile(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return nullptr;
    SDL_AudioSpec wavFormat {};
    Uint8 *data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(file, 1, &wavFormat, &data, &length))
        return nullptr;
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, SDL_FreeWAV);

    const int frameBytes = int(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
    if (frameBytes <= 0 || wavFormat.freq <= 0)
        return nullptr;
    const Uint32 frames = length / Uint32(frameBytes);
    if (frames == 0 || frames / Uint32(wavFormat.freq) >= Uint32(Sound::kMaxSeconds))
        return nullptr;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, audio::kChannels,
                          audio::kRate)
        < 0)
        return nullptr;
    const Uint32 usable = frames * Uint32(frameBytes);
    std::vector<Uint8> work(std::size_t(usable) * std::size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), data, usable);
    cvt.buf = work.data();
    cvt.len = int(usable);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return nullptr;
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;

    auto pcm = std::make_shared<audio::Pcm>();
    const std::size_t samples = std::size_t(bytes) / sizeof(float);
    pcm->samples.resize(samples - samples % audio::kChannels);
    std::memcpy(pcm->samples.data(), work.data(), pcm->samples.size() * sizeof(float));
    if (pcm->frames() == 0)
        return nullptr;
    return pcm;
}

} // namespace

std::unique_ptr<Sound> Sound::open(const FolderItem &file)
{
    return file.isValid() ? open(file.path()) : nullptr;
}

std::unique_ptr<Sound> Sound::open(const QString &path)
{
    audio::start(); // the hints for reading WAV files are set there
    auto pcm = decode(path);
    if (!pcm)
        return nullptr;
    return std::unique_ptr<Sound>(new Sound(std::move(pcm)));
}

Sound::Sound(std::shared_ptr<const audio::Pcm> pcm)
    : m_pcm(std::move(pcm)), m_state(std::make_shared<audio::SoundState>())
{
}

void Sound::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    m_state->gain.store(float(m_volume) / 100.0f);
}

void Sound::play()
{
    audio::detail::play({m_pcm, m_state});
}

void Sound::playThen(const Sound &next)
{
    audio::detail::play({m_pcm, m_state}, std::make_shared<audio::detail::VoiceRequest>(
                                              audio::detail::VoiceRequest {next.m_pcm, next.m_state}));
}

bool Sound::isPlaying() const
{
    return m_state->sounding.load() > 0;
}

} // namespace platform
