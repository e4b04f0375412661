#include "platform/system/system.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
MessageHandler g_messageHandler;
QuitHandler g_quitHandler;
bool g_quitting = false;

void realQuit()
{
    g_quitting = true;
    QApplication::closeAllWindows();
    // Not quit(): QApplication ignores that while any top-level widget still counts as visible
    // (one that refused to close, or one the window manager hid without Qt's knowing), and the
    // program would run on with no window to quit from. exit() leaves every event loop
    // unconditionally, nested ones too. It does nothing while no event loop runs: the queued
    // call ends the loop as it starts.
    QCoreApplication::exit(0);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}
} // namespace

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

void messageBox(const QString &text)
{
    if (g_messageHandler) {
        g_messageHandler(text);
        return;
    }
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("VUX Coloring Book"), text, QMessageBox::Ok);
    box.exec();
}

void quitApplication()
{
    if (g_quitHandler)
        g_quitHandler();
    else
        realQuit();
}

bool isQuitting() { return g_quitting; }

void setMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }

void setQuitHandler(QuitHandler handler) { g_quitHandler = std::move(handler); }

RandomGenerator::RandomGenerator()
    : m_engine(std::random_device {}())
{
}

int RandomGenerator::inRange(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(m_engine);
}

std::optional<int> systemVersion() { return std::nullopt; }

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("Geneva"),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Sans Serif") });
}

} // namespace platform
