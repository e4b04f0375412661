// System services: the modal message box, quitting, random numbers, the system version, fonts.
// Message boxes and quitting go through replaceable handlers so that tests can watch them.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <random>

namespace platform {

// Shows a modal message box and waits until the user dismisses it.
void messageBox(const QString &text);
// Ends the program: closes every window, running its close step, then leaves the event loop.
// Before the event loop runs, the program ends as soon as it would start.
void quitApplication();
// True from the first quit request on; windows without a close box accept closing only then.
bool isQuitting();
// Ends the program through quitApplication() when the system asks it to stop (SIGTERM, as at
// logout, SIGHUP, SIGINT), so that every window runs its close step. Called again, it takes the
// signals back from whatever handler was installed since.
void quitOnTerminationSignals();

using MessageHandler = std::function<void(const QString &)>;
using QuitHandler = std::function<void()>;
// Replace the message box or quitting (for tests); an empty handler restores the real one.
void setMessageHandler(MessageHandler handler);
void setQuitHandler(QuitHandler handler);

// A random-number generator, seeded afresh from the system's entropy when created.
class RandomGenerator
{
public:
    RandomGenerator();
    // An integer from lo to hi inclusive, each equally likely.
    int inRange(int lo, int hi);

private:
    std::mt19937 m_engine;
};

// The system version as major/minor/maintenance hex digits, where the system has one.
// Linux has no such number.
std::optional<int> systemVersion();

// Maps the design fonts onto fonts the system has ("Geneva" onto DejaVu Sans).
void installFontSubstitutions();

} // namespace platform
