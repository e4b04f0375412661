#include "app/app.h"
#include "app/startup.h"
#include "coloring/coloringwindow.h"
#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "info/hintwindows.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/system/terminationsignals.h"
#include "prefs/preferenceswindow.h"
#include "sound/tones.h"
#include "state/mglobals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPixmap>
// For QPixmapCache::totalUsed(), which Qt exports for its own tests.
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <memory>

using namespace mGlobals;
using namespace tones;

namespace {
// Start-up finds its sounds through the bundle's name, beside its own bundle: here that is
// beside tst_app.app, where the real bundle is linked in.
QString bundleBesideUs()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../..")).absolutePath()
        + QStringLiteral("/VUX Coloring Book.app");
}

// The windows that set their own colours, by the names the tests give them.
const char *const kColouredWindows[]
    = { "wColoringPages", "wPreferences", "wAbout", "wHelp", "hint" };

// Opens that window the way its command does; the colouring window, which no command opens, is
// made here and kept in `colouring`.
QWidget *openWindow(const QString &window, std::unique_ptr<wColoringPages> &colouring)
{
    if (window == QLatin1String("wColoringPages")) {
        colouring = std::make_unique<wColoringPages>();
        colouring->show();
        return colouring.get();
    }
    if (window == QLatin1String("wPreferences"))
        return wPreferences::showWindow();
    if (window == QLatin1String("wAbout")) {
        info::showAboutWindow();
        return info::wAbout::instance();
    }
    if (window == QLatin1String("wHelp")) {
        info::showHelpWindow();
        return info::wHelp::instance();
    }
    info::showHint(info::Hint::Darker);
    return info::hintWindow(info::Hint::Darker);
}

void closeWindow(QWidget *w, std::unique_ptr<wColoringPages> &colouring)
{
    if (colouring)
        colouring.reset();
    else
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the shared pixmap cache holds, in KB. Qt reports it only in whole MB, rounded up; the
// smallest filler that takes the report one MB higher tells how far below that MB it was.
int pixmapCacheKb()
{
    const QString filler = QStringLiteral("tst_app filler");
    const int width = 8 * 1024 / QPixmap(1, 1).depth(); // one KB a row
    auto usedWith = [&](int kb) {
        QPixmapCache::remove(filler);
        if (kb > 0)
            QPixmapCache::insert(filler, QPixmap(width, kb));
        const int used = QPixmapCache::totalUsed();
        QPixmapCache::remove(filler);
        return used;
    };
    const int mb = usedWith(0);
    int low = 1, high = 1024; // the smallest filler that shows, found by halving
    while (low < high) {
        const int mid = (low + high) / 2;
        if (usedWith(mid) > mb)
            high = mid;
        else
            low = mid + 1;
    }
    return mb * 1024 - low + 1;
}

void linkTheBundle(bool present)
{
    QFile::remove(bundleBesideUs());
    if (present)
        QFile::link(qEnvironmentVariable("VUX_BUNDLE"), bundleBesideUs());
}
} // namespace

class TestApp : public QObject
{
    Q_OBJECT
    QStringList m_messages;
    int m_quits = 0;
    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase()
    {
        // The preferences file is looked for here, never in the real folders.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.filePath(QStringLiteral("user")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_config.filePath(QStringLiteral("shared")).toLocal8Bit());
        platform::setMessageHandler([this](const QString &text) { m_messages << text; });
        platform::setQuitHandler([this] { ++m_quits; });
    }
    void cleanupTestCase()
    {
        QFile::remove(bundleBesideUs());
        platform::audio::shutdown();
    }
    void init()
    {
        linkTheBundle(true);
        m_messages.clear();
        m_quits = 0;
    }
    void cleanup()
    {
        App::setSystemVersionSource({});
        QFile::remove(m_config.filePath(QStringLiteral("user/VUXCB1Pref")));
    }

    // First of the cases, while the globals are as the program starts: iTone keeps what it starts
    // with, no hint window is open, and everything else the open step sets is set away from its
    // start value beforehand.
    void startValues()
    {
        bSoundOn = false;
        bPrintOK = true;
        bPlay = true;
        bColoringPagesIsOpen = true;
        iInstrument = 0;
        sLanguage = QStringLiteral("French");
        static_cast<App *>(qApp)->Event_Open();
        QCOMPARE(sTheFont, QStringLiteral("Geneva"));
        QCOMPARE(iTheFontSize, 12);
        QCOMPARE(sLanguage, QStringLiteral("English"));
        QVERIFY(bSoundOn);
        QVERIFY(!bPrintOK);
        QVERIFY(!bPlay);
        QVERIFY(!bColoringPagesIsOpen);
        QVERIFY(!info::bCurrColorWinOpen() && !info::bDarkerWinOpen() && !info::bLighterCWinOpen()
            && !info::bPrintWinOpen());
        QCOMPARE(iTone, 0);
        QCOMPARE(iInstrument, 9);
        QVERIFY(sndStartProg && sndPageForward && sndRandom && sndPageBack);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_quits, 0);
    }

    void aMissingBundleIsReportedOnceAndQuits()
    {
        for (auto *sound : { &sndStartProg, &sndPageForward, &sndRandom, &sndPageBack })
            sound->reset();
        linkTheBundle(false);
        static_cast<App *>(qApp)->Event_Open();
        QCOMPARE(m_messages, QStringList { QStringLiteral("Program resources damaged. [100C]") });
        QCOMPARE(m_quits, 1);
        QVERIFY(!sndStartProg && !sndPageForward && !sndRandom && !sndPageBack);
    }

    void systemVersionCheck_data()
    {
        QTest::addColumn<std::optional<int>>("version");
        QTest::addColumn<bool>("refused");
        QTest::newRow("10.6.8") << std::optional<int>(0x1068) << true;
        QTest::newRow("4207") << std::optional<int>(4207) << true;
        QTest::newRow("negative") << std::optional<int>(-1) << true;
        QTest::newRow("10.7.0") << std::optional<int>(4208) << false;
        QTest::newRow("newer") << std::optional<int>(0x1400) << false;
        QTest::newRow("no version, as on Linux") << std::optional<int>() << false;
    }
    void systemVersionCheck()
    {
        QFETCH(std::optional<int>, version);
        QFETCH(bool, refused);
        App::setSystemVersionSource([version] { return version; });
        static_cast<App *>(qApp)->Event_Open();
        QCOMPARE(m_quits, refused ? 1 : 0);
        QCOMPARE(m_messages.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(m_messages.first().startsWith(
                "This version of this program requires Mac OS X 10.7 or higher.  "));
    }

    void preferencesFileReadLast()
    {
        QDir().mkpath(m_config.filePath(QStringLiteral("user")));
        QFile file(m_config.filePath(QStringLiteral("user/VUXCB1Pref")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0\n1\n2");
        file.close();
        for (auto *sound : { &sndStartProg, &sndPageForward, &sndRandom, &sndPageBack })
            sound->reset();
        static_cast<App *>(qApp)->Event_Open();
        QVERIFY(!bSoundOn);
        QVERIFY(bPrintOK);
        QCOMPARE(sLanguage, QStringLiteral("French"));
        // Sound off in the file: the sounds load all the same, ready for when it is switched on.
        QVERIFY(sndStartProg && sndPageForward && sndRandom && sndPageBack);
        QVERIFY(m_messages.isEmpty());
    }

    void preferencesCommandShowsOneWindow()
    {
        const std::unique_ptr<MenuBar> bar(newMenuBar());
        bar->choose(QStringLiteral("EditPreferences"));
        QPointer<wPreferences> w = wPreferences::instance();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        bar->choose(QStringLiteral("EditPreferences"));
        QCOMPARE(wPreferences::instance(), w.data());
        w->close();
        QTRY_VERIFY(!w);
        // About and Help with... have their handlers, and no window to show yet.
        bar->choose(QStringLiteral("HelpAbout"));
        bar->choose(QStringLiteral("mHelpWith"));
        QCOMPARE(m_quits, 0);
    }

    void theAudioIsClosedBeforeTheProgramReturns()
    {
        std::string driver;
        const int status = startProgram(*static_cast<App *>(qApp), [&driver](wColoringPages &) {
            QTimer::singleShot(0, [&driver] {
                platform::audio::waitUntilReady(std::chrono::seconds(10));
                driver = platform::audio::driverName();
                // Ends the loop without the Quit command, which the tests replace.
                QCoreApplication::exit(0);
            });
        });
        QCOMPARE(status, 0);
        QCOMPARE(driver, std::string("dummy"));
        // Closed by the program itself, while its application object is still there.
        QCOMPARE(platform::audio::driverName(), std::string());
    }

    // Part of every window's menus: the commands work whichever window is in front, also those
    // with no menu bar to show.
    void commandsFromWindowsWithoutAMenuBar_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command"); // a shortcut, or an item chosen
        for (const char *window : { "wAbout", "wPreferences" })
            for (const char *command : { "Ctrl+Q", "Ctrl+H", "HelpAbout", "EditPreferences" })
                QTest::addRow("%s, %s", window, command) << window << command;
    }
    void commandsFromWindowsWithoutAMenuBar()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QApplication::closeAllWindows(); // what earlier cases left open
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *front = nullptr;
        if (window == QLatin1String("wAbout")) {
            info::showAboutWindow();
            front = info::wAbout::instance();
        } else {
            front = wPreferences::showWindow();
        }
        QVERIFY(front);
        QVERIFY(QTest::qWaitForWindowActive(front));
        if (command.startsWith(QLatin1String("Ctrl+"))) {
            QTest::keySequence(front, QKeySequence(command));
        } else {
            // The window's own menu items, which it shows nowhere.
            auto *bar = front->findChild<MenuBar *>();
            QVERIFY(bar);
            QVERIFY(!bar->isVisible());
            // Nothing in front that prints: Print is not available here.
            QVERIFY(!bar->item(QStringLiteral("FilePrint"))->isEnabled());
            bar->item(command)->trigger();
        }
        QCOMPARE(m_quits, command == QLatin1String("Ctrl+Q") ? 1 : 0);
        QCOMPARE(bool(info::wHelp::instance()), command == QLatin1String("Ctrl+H"));
        QCOMPARE(bool(info::wAbout::instance()),
            window == QLatin1String("wAbout") || command == QLatin1String("HelpAbout"));
        QCOMPARE(bool(wPreferences::instance()),
            window == QLatin1String("wPreferences") || command == QLatin1String("EditPreferences"));

        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!info::wAbout::instance() && !wPreferences::instance() && !info::wHelp::instance());
    }

    // Under a dark desktop theme the windows keep the colours of their design: the theme's light
    // text would vanish on their white, and dark grounds would swallow their black text.
    void coloursHoldOnADarkTheme_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : kColouredWindows)
            QTest::newRow(window) << window;
    }
    void coloursHoldOnADarkTheme()
    {
        QFETCH(QString, window);
        bSoundOn = false;
        const QPalette before = QApplication::palette();
        const QColor dark(0x40, 0x40, 0x40);
        QApplication::setPalette(QPalette(dark, dark)); // white text on dark grey
        const QColor black(Qt::black), white(Qt::white), red(0xff, 0, 0), blue(0, 0, 0xff);
        std::unique_ptr<wColoringPages> colouring;
        QWidget *w = openWindow(window, colouring);
        QVERIFY(w);
        QList<std::pair<QString, QColor>> texts;
        QPoint ground; // a point of open ground in the window
        if (window == QLatin1String("wColoringPages")) {
            texts = { { "stPage", black }, { "stCaption", black }, { "StaticText1", black },
                { "StaticText2", black }, { "bbPrevious", black }, { "bbNext", black },
                { "BevelButton1", black } };
            ground = QPoint(w->width() - 8, w->height() - 3);
        } else if (window == QLatin1String("wPreferences")) {
            texts = { { "CheckBox1", black }, { "CheckBox2", black }, { "gbLanguage", black },
                { "rbEnglish", black }, { "rbSpanish", black }, { "rbFrench", black } };
            ground = QPoint(312, 230);
        } else if (window == QLatin1String("wAbout")) {
            texts = { { "StaticText2", black }, { "stDevelopedBy", black },
                { "stillustrators", black }, { "StaticText3", black }, { "StaticText4", red } };
            ground = QPoint(470, 20);
        } else if (window == QLatin1String("wHelp")) {
            texts = { { "EditField1", black }, { "StaticText1", red }, { "StaticText2", blue },
                { "StaticText9", blue } };
            ground = w->findChild<QWidget *>(QStringLiteral("content"))->mapTo(w, QPoint(100, 480));
        } else {
            texts = { { "StaticText1", black }, { "PushButton1", black } };
            ground = QPoint(300, 110);
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QImage shot = w->grab().toImage();
        for (const auto &[name, colour] : texts) {
            const QWidget *control = w->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(control->palette().color(control->foregroundRole()), colour);
            if (colour != black)
                continue;
            // And drawn so: the darkest pixel of the control is black or nearly.
            const QRect area(control->mapTo(w, QPoint(0, 0)), control->size());
            int darkest = 255;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            QVERIFY2(darkest < 48, qPrintable(name));
        }
        // The ground: white as designed, and the colouring window's own light grey.
        const QRgb groundColour = shot.pixel(ground) & 0xffffffu;
        if (window == QLatin1String("wColoringPages"))
            QVERIFY2(qGray(groundColour) > 200, qPrintable(QString::number(groundColour, 16)));
        else
            QCOMPARE(groundColour, 0xffffffu);

        QApplication::setPalette(before);
        closeWindow(w, colouring);
    }

    // The style keeps the pieces it has drawn (scroll bars, button faces) under the identity of
    // the window's colours, which a new window never shares with an old one. A window that is
    // gone leaves none of them behind: opening and closing one again and again must not grow the
    // program.
    void closedWindowsLeaveNoDrawings_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : kColouredWindows)
            QTest::newRow(window) << window;
    }
    void closedWindowsLeaveNoDrawings()
    {
        QFETCH(QString, window);
        bSoundOn = false;
        int afterFirst = 0;
        for (int round = 0; round < 4; ++round) {
            std::unique_ptr<wColoringPages> colouring;
            QWidget *w = openWindow(window, colouring);
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->grab();
            closeWindow(w, colouring);
            if (round == 0)
                afterFirst = pixmapCacheKb();
        }
        const int afterLast = pixmapCacheKb();
        QVERIFY2(afterLast <= afterFirst,
            qPrintable(QStringLiteral("%1 KB after the first window, %2 KB after the last")
                           .arg(afterFirst)
                           .arg(afterLast)));
    }

    // The signal may come between a failed call and the caller's look at errno. With the
    // handler's pipe full, its own write fails: errno is still the caller's.
    void aTerminationSignalQuitsAndLeavesErrnoAsItWas()
    {
        // Qt Test put its own handler in place when the run began.
        platform::quitOnTerminationSignals();
        for (int i = 0; i < 1 << 17; ++i)
            std::raise(SIGTERM);
        errno = EDOM;
        std::raise(SIGTERM);
        QCOMPARE(errno, EDOM);
        QTRY_VERIFY(m_quits > 0);
    }

    // Last: the real quit leaves the program quitting for good.
    // A window that will not close, or that Qt still counts as shown, must not keep the program
    // running once a quit was asked for.
    void quitEndsTheLoopWhateverWindowStays()
    {
        class Stubborn : public QWidget
        {
            void closeEvent(QCloseEvent *event) override { event->ignore(); }
        } stubborn;
        stubborn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stubborn));
        platform::setQuitHandler({});
        QTimer::singleShot(0, qApp, [] { platform::quitApplication(); });
        // Ends a loop that the quit left running, with a code of its own.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(3); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(stubborn.isVisible());
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
