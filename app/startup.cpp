#include "app/startup.h"

#include "app/app.h"
#include "book/palette.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/system/scansettings.h"
#include "platform/system/singleinstance.h"
#include "platform/ui/windows.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
// The desktop entry's actions: the book in full screen, and switch scanning.
const QString kFullScreenAction = QStringLiteral("fullscreen");
constexpr char kBusyText[] = "VUX Coloring Book is already starting, and waits for an answer to "
                             "its message. Answer that message first.";
const QString kScanAction = QStringLiteral("scan");

// Switch scanning as the settings file and `arguments` (a program's, its own name first) set it;
// the problems are told on standard error. The highlight may be none of the palette's colours,
// or it would be taken for a fill.
scansettings::Settings scanSettings(const QStringList &arguments)
{
    QStringList problems;
    const scansettings::Settings settings
        = scansettings::load(arguments, &problems, palette::kSwatches);
    for (const QString &problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return settings;
}

// The options for switch scanning of a start that asks for it, which the running book takes to
// scan as this start would have; none for a start that does not. A desktop that activates the
// action itself gives none: the running book then scans as bare --scan says.
QStringList scanOptions(const QStringList &arguments)
{
    const QString scan = QStringLiteral("--scan");
    QStringList options;
    bool asked = false;
    for (const QString &argument : arguments.mid(1)) {
        if (argument == scan || argument.startsWith(scan + QLatin1Char('=')))
            asked = true;
        if (argument.startsWith(scan))
            options << argument;
    }
    return asked ? options : QStringList();
}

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
    // Switch scanning as a teacher's file and the command line set it. A bad value is told on
    // standard error with the default used instead, and the book starts anyway: a child waiting
    // at the switch is better served by a book with the default than by none. Told by this start
    // even when it hands itself over, as it is the one the user started.
    const scansettings::Settings scanning = scanSettings(QCoreApplication::arguments());
    // One book a session: two would write one preferences file. A later start brings the running
    // book to the front, in full screen if it asked for that and scanning if it asked for that
    // (the desktop entry's actions), and ends. Without a session bus every start runs by itself,
    // as it always did.
    QList<platform::Action> asked;
    if (fullScreen)
        asked.append({ kFullScreenAction, {} });
    if (const QStringList options = scanOptions(QCoreApplication::arguments()); !options.isEmpty())
        asked.append({ kScanAction, options });
    switch (platform::claimApplicationName(QStringLiteral(VUX_APP_ID), asked)) {
    case platform::Start::HandedOver:
        return 0;
    case platform::Start::Busy:
        // The running book waits on a message of its own start: a second book would only show
        // the same, and a start that ends unseen looks as if it had not been made. Not
        // translated, as the start's other messages: no language is known yet.
        platform::messageBox(QString::fromUtf8(kBusyText));
        return 0;
    case platform::Start::Alone:
    case platform::Start::First:
        break;
    }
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
    // Auto scanning starts as the window opens; step scanning waits for the first Tab.
    window.setScanning(scanning);
    platform::setActivationHandler([&window](const platform::Action &action) {
        if (action.name == kScanAction)
            window.setScanning(scanSettings(QStringList { QString() }
                + (action.options.isEmpty() ? QStringList { QStringLiteral("--scan") }
                                            : action.options)));
        if (action.name == kFullScreenAction)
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
