#include "app/app.h"

#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "menus/menubar.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/system/systemversion.h"
#include "platform/system/terminationsignals.h"
#include "platform/ui/scaling.h"
#include "prefs/preferenceswindow.h"
#include "prefs/preffile.h"
#include "sound/effects.h"
#include "sound/tones.h"
#include "state/languages.h"
#include "state/mglobals.h"
#include "version.h"

using namespace mGlobals;

namespace {
std::function<std::optional<int>()> g_systemVersion = platform::systemVersion;
}

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("VUX Coloring Book"));
    setApplicationVersion(QStringLiteral(VUX_VERSION));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    setDesktopFileName(QStringLiteral(VUX_APP_ID));
    setQuitOnLastWindowClosed(false);
    // The menu bar is part of the window's layout, also on desktops with a global menu; and not
    // asking the desktop for one spares the start a round trip to the session bus.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    platform::installFontSubstitutions();
    // Check boxes, scroll bars and menu margins grow and shrink with the windows.
    setStyle(platform::newScaledStyle(nullptr));
    // Logging out asks the program to quit like the Quit command does.
    connect(this, &QGuiApplication::commitDataRequest, this, [] { platform::quitApplication(); });
    platform::quitOnTerminationSignals();

    MenuBar::addApplicationHandler(
        QStringLiteral("mHelpWith"), [this] { return _mHelpWith_Action(); });
    MenuBar::addApplicationHandler(
        QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    MenuBar::addApplicationHandler(
        QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
}

void App::setSystemVersionSource(std::function<std::optional<int>()> source)
{
    g_systemVersion = source ? std::move(source) : platform::systemVersion;
}

void App::Event_Open()
{
    bColoringPagesIsOpen = false;
    sTheFont = QStringLiteral("Geneva");
    iTheFontSize = 12;

    const std::optional<int> version = g_systemVersion();
    if (version && *version < kLowestSystemVersion) {
        platform::messageBox(QStringLiteral(
            "This version of this program requires Mac OS X 10.7 or higher.  "
            "Versions for other systems are listed on the VUX Coloring Book web page."));
        platform::quitApplication();
    }

    bSoundOn = true;
    bPrintOK = false;
    tones::bPlay = false;
    mRandomInstrument();
    sLanguage = languageName(Language::English);

    // A loader that fails has reported the damage and asked to quit: nothing further loads.
    if (!(mLoadStartProgSound() && mLoadPageForwardSound() && mLoadRandomSound()
            && mLoadPageBackSound()))
        return;
    mReadPrefFile();
}

void App::mReadPrefFile()
{
    const std::optional<preffile::Settings> settings = preffile::read();
    if (!settings)
        return;
    bSoundOn = settings->soundOn;
    bPrintOK = settings->printOK;
    sLanguage = settings->language;
}

bool App::_mHelpWith_Action()
{
    info::showHelpWindow();
    return false;
}

bool App::_HelpAbout_Action()
{
    info::showAboutWindow();
    return false;
}

bool App::_EditPreferences_Action()
{
    wPreferences::showWindow();
    return false;
}
