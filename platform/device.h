// The SDL device that plays the mixer: SDL's audio thread asks it for each block, and it renders
// the mixer into it and hands a copy to any Capture.
#pragma once

#include <memory>
#include <string>

namespace platform::audio {

class Mixer;

class Device
{
public:
    // The default device, or SDL's silent dummy one where there is no sound card; paused until
    // start(). nullptr when not even that opens, or SDL is missing. Opening may be slow (a sound
    // server that does not answer); whole openings and closings, of this and any other device,
    // take turns.
    static std::unique_ptr<Device> open(Mixer &mixer);
    // Loads SDL, as open() would, with ALSA's complaints silenced; false without SDL.
    static bool loadLibraries();
    // Closes the device; the block being rendered is finished first.
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    void start();
    // The SDL driver playing ("pulseaudio", "alsa", "dummy"...).
    std::string driverName() const { return m_driver; }

private:
    explicit Device(Mixer &mixer);
    bool openOn();

    Mixer &m_mixer;
    unsigned m_id = 0;
    bool m_subsystem = false; // SDL's audio subsystem started here
    bool m_byHand = false; // SDL's dummy driver started here
    std::string m_driver;
};

} // namespace platform::audio
