// Built with an address of a distributor's own, as the build option sets it: the windows show and
// open that address instead of the guide in the bundle, cut in the middle where it is too long; and
// where nothing can open it, they say where it is.
#include "info/webpage.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/ui/controls.h"
#include "state/mglobals.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QTest>

#include "tests/support/infofixtures.h"

namespace {
// The same address as the build gives this test (info/tests/CMakeLists.txt).
const QString kAddress = QStringLiteral(
    "https://www.example.org/distributions/vux-coloring-book/documentation/1.9/user-guide/");
} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT
    fixtures::UrlCatcher m_urls;

private Q_SLOTS:
    void initTestCase()
    {
        platform::installFontSubstitutions();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    void theOptionNamesThePage()
    {
        QStringList told;
        platform::setMessageHandler([&told](const QString &text) { told << text; });
        const auto quiet = qScopeGuard([] { platform::setMessageHandler({}); });
        QCOMPARE(info::productWebPage(), kAddress);
        // Named as a web page, not as the guide in the bundle.
        QCOMPARE(info::linkName(), QStringLiteral("VUX Coloring Book web page"));
        info::openProductWebPage();
        QCOMPARE(m_urls.opened, QList<QUrl> { QUrl(kAddress) });
        QCOMPARE(told, QStringList());
    }

    // With no browser to hand the page to (offscreen nothing opens a page, as on a desktop with
    // no launcher), a message in the interface language gives the whole address, and the program
    // goes on.
    void noBrowserTellsTheAddress_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::newRow("English") << "English"
                                 << "browser";
        QTest::newRow("Spanish") << "Spanish"
                                 << "navegador";
        QTest::newRow("French") << "French"
                                << "navigateur";
    }
    void noBrowserTellsTheAddress()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QStringList told;
        bool quit = false;
        platform::setMessageHandler([&told](const QString &text) { told << text; });
        platform::setQuitHandler([&quit] { quit = true; });
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        const auto restore = qScopeGuard([this] {
            platform::setMessageHandler({});
            platform::setQuitHandler({});
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
            mGlobals::sLanguage = QStringLiteral("English");
        });
        mGlobals::sLanguage = language;
        info::openProductWebPage();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(kAddress), qPrintable(told[0]));
        QVERIFY2(told[0].contains(word), qPrintable(told[0]));
        QVERIFY(!quit);
    }

    void labelShowsTheAddress_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("help window's link") << 493 << false;
        QTest::newRow("about window's link") << 373 << false;
        QTest::newRow("wide enough") << 2000 << true;
    }
    void labelShowsTheAddress()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        platform::Label label;
        label.setFont(platform::designFont(QStringLiteral("Geneva"), 12));
        label.resize(width, 20);
        info::showProductWebPage(&label);
        const QString shown = label.text();
        QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= width);
        if (whole) {
            QCOMPARE(shown, kAddress);
            return;
        }
        // Cut in the middle: the site and the page's own name both stay.
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        QVERIFY2(cut > 0, qPrintable(shown));
        QVERIFY(kAddress.startsWith(shown.left(cut)));
        QVERIFY(kAddress.endsWith(shown.mid(cut + 1)));
        QVERIFY(shown.startsWith(QStringLiteral("https://www.example")));
        QVERIFY(shown.endsWith(QStringLiteral("user-guide/")));
    }
};

QTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
