// A recorded sound: a WAV file decoded once and played through the program's audio output.
#pragma once

#include "platform/audio/types.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

class FolderItem;

namespace audio::detail {
struct FollowUp;
}

// A WAV file's bytes converted into the mixer's format, as Sound::open converts a file; false, and
// nothing in `pcm`, when they are not a playable sound.
bool decodeWav(const QByteArray &bytes, audio::Pcm &pcm);

class Sound
{
public:
    // Longer or bigger files are not sound effects and are refused unread.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    static constexpr int kMaxSeconds = 60;

    // The file as a sound, or nullptr when it is not a playable one: missing, empty, cut short,
    // too long, not a WAV file at all. While audio loading is held (at start-up) the decoding
    // waits for it: then only a missing, empty or oversized file gives nullptr, and a sound that
    // turns out unplayable stays silent.
    static std::unique_ptr<Sound> open(const FolderItem &file);
    static std::unique_ptr<Sound> open(const QString &path);

    // Frees what plays of it that ended still hold, here rather than on the audio thread.
    ~Sound();
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    // 0 (silent) to 100 (as recorded); 100 until set. Applies at once, also to plays in progress.
    int volume() const { return m_volume; }
    void setVolume(int volume);

    // Starts playing and returns at once; a sound may overlap itself and any other.
    void play();
    // What a playThen still has to start.
    class FollowUp
    {
    public:
        // The sound after stays silent unless it has started already; the first plays on.
        void cancel();

    private:
        friend class Sound;
        std::shared_ptr<audio::detail::FollowUp> m_followUp;
    };
    // Plays this sound and, on the frame where it ends, `next` at next's volume; returns at once.
    FollowUp playThen(const Sound &next);
    // True while any play of this sound is still sounding.
    bool isPlaying() const;

    // 0 while the decoding waits.
    std::size_t frames() const { return m_pcm->frames(); }
    double seconds() const { return double(frames()) / audio::kRate; }

private:
    explicit Sound(std::shared_ptr<const audio::Pcm> pcm);

    std::shared_ptr<const audio::Pcm> m_pcm;
    std::shared_ptr<audio::SoundState> m_state;
    int m_volume = 100;
};

} // namespace platform
