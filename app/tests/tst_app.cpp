#include "app.h"
#include "mglobals.h"
#include "system.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

private Q_SLOTS:
    void initTestCase()
    {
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
    void cleanup() { App::setSystemVersionSource({}); }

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
        for (auto *sound : {&sndStartProg, &sndPageForward, &sndRandom, &sndPageBack})
            sound->reset();
        linkTheBundle(false);
        static_cast<App *>(qApp)->Event_Open();
        QCOMPARE(m_messages, QStringList {QStringLiteral("Program resources damaged. [100C]")});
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
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
