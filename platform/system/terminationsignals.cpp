#include "platform/system/terminationsignals.h"

#include "platform/system/quitting.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void quitOnTerminationSignals()
{
    // A signal handler may only write to a pipe; the event loop reads it and quits properly.
    static int pipeEnds[2] = { -1, -1 };
    if (pipeEnds[0] < 0) {
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        auto *notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            char byte;
            while (::read(pipeEnds[0], &byte, 1) > 0) { }
            quitApplication();
        });
    }
    struct sigaction action
    {
    };
    action.sa_handler = [](int) {
        // The interrupted code may be about to read errno; a full pipe's write would change it.
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
        errno = saved;
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform
