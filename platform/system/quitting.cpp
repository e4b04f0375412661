#include "platform/system/quitting.h"

#include <QApplication>
#include <QTimer>

namespace platform {

namespace {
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

void quitApplication()
{
    if (g_quitHandler)
        g_quitHandler();
    else
        realQuit();
}

bool isQuitting() { return g_quitting; }

void setQuitHandler(QuitHandler handler) { g_quitHandler = std::move(handler); }

} // namespace platform
