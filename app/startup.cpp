#include "app/startup.h"

#include "app/app.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/system/quitting.h"
#include "platform/system/singleinstance.h"
#include "platform/ui/windows.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
// The desktop entry's action that starts the book in full screen.
const QString kFullScreenAction = QStringLiteral("fullscreen");

// Runs an action once, on the event loop's next turn after `watched` has first painted.
class OnFirstPaint : public QObject
{
public:
    OnFirstPaint(QWidget *watched, std::function<void()> action)
        : QObject(watched)
        , m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_action();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_action;
};
} // namespace

int startProgram(App &app, const std::function<void(wColoringPages &)> &opened)
{
    // A classroom may start the book covering the screen; otherwise it fits the screen.
    const bool fullScreen = QCoreApplication::arguments().contains(QStringLiteral("--fullscreen"));
    // One book a session: two would write one preferences file. A later start brings the running
    // book to the front, in full screen if it asked for that (the desktop entry's action), and
    // ends. Without a session bus every start runs by itself, as it always did.
    if (platform::claimApplicationName(
            QStringLiteral(VUX_APP_ID), fullScreen ? kFullScreenAction : QString())
        == platform::Start::HandedOver)
        return 0;
    // Whichever way this ends, the audio side closes here, and only here: after the window and
    // before the application object, the device, SDL's thread, the synthesiser and the speech
    // thread end in their order while everything they use is still there.
    struct AudioShutdown
    {
        ~AudioShutdown() { platform::audio::shutdown(); }
    } audioShutdown;
    // The audio device, the synthesiser's SoundFont and the voices load once the window has
    // painted: they would compete with it for the processor and the library loader.
    platform::audio::holdLoading();
    app.Event_Open();
    if (platform::isQuitting())
        return 0;
    wColoringPages window(newMenuBar(), nullptr, nullptr,
        fullScreen ? wColoringPages::Placement::FullScreen : wColoringPages::Placement::FitScreen);
    if (platform::isQuitting())
        return 0;
    platform::setActivationHandler([&window](const QString &action) {
        if (action == kFullScreenAction)
            window.setFullScreen(true);
        platform::bringToFront(&window);
    });
    struct ActivationEnd
    {
        ~ActivationEnd() { platform::setActivationHandler({}); }
    } activationEnd;
    new OnFirstPaint(window.Canvas1(), [] { platform::audio::releaseLoading(); });
    if (opened)
        opened(window);
    return App::exec();
}

void endProgram(int status)
{
    // By now the preferences are written (the Preferences window's close step) and the audio is
    // closed. What exit() would add is every library's finalisers, and a start-up the quit
    // abandoned may still be inside FluidSynth loading the SoundFont, or inside espeak-ng loading
    // its data: they must not be torn down under it. Nothing of ours needs a finaliser: what
    // lives to the end is left to the end of the process on purpose.
    std::fflush(nullptr);
    ::_exit(status);
}
