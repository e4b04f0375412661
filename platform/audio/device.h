// The SDL device that plays the mixer: SDL's audio thread asks it for each block, and it renders
// the mixer into it, and hands a copy to the output tap if a test set one.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace platform::audio {

class Mixer;

class Device
{
public:
    // The default device, or SDL's silent dummy one where there is no sound card; paused until
    // start(). nullptr when not even that opens, or SDL is missing, or `abandoned` was set while
    // this waited for another device to close. Opening may be slow (a sound server that does not
    // answer); whole openings and closings, of this and any other device, take turns.
    static std::unique_ptr<Device> open(Mixer &mixer, const std::atomic<bool> &abandoned);
    // Loads SDL, as open() would, with ALSA's complaints silenced; false without SDL.
    static bool loadLibraries();
    // Closes the device; the block being rendered is finished first. The last device open ends
    // SDL's audio, and only the last: the others play on.
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // From now on the mixer is rendered on SDL's audio thread, until the device closes.
    void start();
    // The SDL driver playing ("pulseaudio", "alsa", "dummy"...).
    std::string driverName() const { return m_driver; }

private:
    explicit Device(Mixer &mixer);
    bool openOn();

    Mixer &m_mixer;
    unsigned m_id = 0;
    bool m_started = false;
    std::string m_driver;
};

} // namespace platform::audio
