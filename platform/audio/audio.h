// The one audio output of the program. Every source (sound effects, the note synthesiser and
// speech) is mixed by one Mixer (mixer.h), which a single SDL device (device.h) renders on SDL's
// audio thread. Without a usable sound card the program falls back to SDL's silent "dummy" device,
// which still plays in real time, so a sound still starts, runs its length and ends.
#pragma once

#include <chrono>
#include <string>

namespace platform::audio {

// Starts opening the device, loading the SoundFont and waking the speech engine, all off the
// calling thread; returns at once. Every sound, note and speech request calls it.
void start();
// While held, start() leaves opening the device, the SoundFont and the speech engine's data until
// released or two seconds have passed: at start-up the window paints first. Sounds played
// meanwhile wait and start with the device.
void holdLoading();
void releaseLoading();
// Starts if need be and waits until that work has finished; true when a device plays (the dummy
// one included).
bool waitUntilReady(std::chrono::milliseconds timeout);
// The SDL driver playing ("pulseaudio", "alsa", "dummy", "disk"...), empty while none.
std::string driverName();
// True once the SoundFont is loaded and notes can sound.
bool notesAvailable();
// Closes the device and ends the workers; start() may open it all again. Returns promptly
// wherever start-up is: work still under way (opening the device, loading the SoundFont, warming
// up the speech engine) is abandoned and ends on its own, and may still be inside FluidSynth or
// espeak-ng when this returns. Whoever started the audio calls it before the process ends: at
// exit() the libraries' finalisers must not meet a device still playing.
void shutdown();

} // namespace platform::audio
