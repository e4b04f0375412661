// The system's requests to stop: the program ends as a quit from the menu would end it.
#pragma once

namespace platform {

// Ends the program through quitApplication() when the system asks it to stop (SIGTERM, as at
// logout, SIGHUP, SIGINT), so that every window runs its close step. Called again, it takes the
// signals back from whatever handler was installed since.
void quitOnTerminationSignals();

} // namespace platform
