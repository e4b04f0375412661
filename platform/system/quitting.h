// Quitting. It goes through a replaceable handler so that tests can watch it.
#pragma once

#include <functional>

namespace platform {

// Ends the program: closes every window, running its close step, then leaves the event loop.
// Before the event loop runs, the program ends as soon as it would start.
void quitApplication();
// True from the first quit request on; windows without a close box accept closing only then.
bool isQuitting();

using QuitHandler = std::function<void()>;
// Replaces quitting (for tests); an empty handler restores the real one.
void setQuitHandler(QuitHandler handler);

} // namespace platform
