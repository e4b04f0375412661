#include "app.h"
#include "audio.h"
#include "coloringwindow.h"
#include "menubar.h"
#include "mglobals.h"
#include "preferenceswindow.h"
#include "startup.h"
#include "system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mGlobals;

namespace {
// Start-up finds its sounds through the bundle's name, beside its own bundle: here that is
// beside tst_app.app, where the real bundle is linked in.
QString bundleBesideUs()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../..")).absolutePath()
        + QStringLiteral("/VUX Coloring Book.app");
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
    void cleanupTestCase() { QFile::remove(bundleBesideUs()); }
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

    void startValues()
    {
        bPrintWinOpen = false;
        iTone = 0;
        bSoundOn = false;
        bPrintOK = true;
        bColoringPagesIsOpen = true;
        static_cast<App *>(qApp)->Event_Open();
        QCOMPARE(sTheFont, QStringLiteral("Geneva"));
        QCOMPARE(iTheFontSize, 12);
        QCOMPARE(sLanguage, QStringLiteral("English"));
        QVERIFY(bSoundOn);
        QVERIFY(!bPrintOK);
        QVERIFY(!bPlay);
        QVERIFY(!bColoringPagesIsOpen);
        QVERIFY(!bCurrColorWinOpen && !bDarkerWinOpen && !bLighterCWinOpen && !bPrintWinOpen);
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
        static_cast<App *>(qApp)->Event_Open();
        QVERIFY(!bSoundOn);
        QVERIFY(bPrintOK);
        QCOMPARE(sLanguage, QStringLiteral("French"));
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
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
