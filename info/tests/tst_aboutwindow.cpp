#include "info/aboutwindow.h"
#include "info/hintwindows.h"
#include "info/pictures.h"
#include "info/splashwindow.h"
#include "info/webpage.h"
#include "platform/system/fonts.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"
#include "tests/support/accessible.h"
#include "tests/support/infofixtures.h"
#include "tests/support/layoutchecks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

using namespace mGlobals;

namespace {

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

int visibleWindowsNamed(const QString &name)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible() && w->objectName() == name;
    return n;
}

} // namespace

// The picture items are shared by the whole run, so the cases build on each other in order:
// first without the pictures, then with them.
class TestAboutWindow : public QObject
{
    Q_OBJECT
    fixtures::UrlCatcher m_urls;

    info::wAbout *open()
    {
        info::showAboutWindow();
        info::wAbout *w = info::wAbout::instance();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::installFontSubstitutions();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
        sTheFont = QStringLiteral("Geneva");
        sLanguage = QStringLiteral("English");
        bSoundOn = false;
        QFile::remove(fixtures::resourcePath(QStringLiteral("Logo.pict")));
        QFile::remove(fixtures::resourcePath(QStringLiteral("bear.pict")));
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void cleanup()
    {
        if (info::wAbout *w = info::wAbout::instance())
            w->close();
        settle();
        platform::setWindowScale(1);
    }

    void withoutPicturesEverythingElseWorks()
    {
        QVERIFY(!info::Logo());
        QVERIFY(!info::bear());
        info::wAbout *w = open();
        QVERIFY(w);
        QVERIFY(!w->Canvas1()->backdrop());
        QVERIFY(!w->Canvas2()->backdrop());
        QCOMPARE(w->StaticText2()->text(), QStringLiteral("v1.9 for Linux"));
        // The licence as the shipped LICENSE and the help texts give it.
        QVERIFY(w->StaticText3()->text().contains(QStringLiteral("GPL v3 or later")));

        // A hint window without its bear still works.
        info::showHint(info::Hint::CurrentColor);
        info::HintWindow *hint = info::hintWindow(info::Hint::CurrentColor);
        QVERIFY(!hint->Canvas1()->backdrop());
        QTest::mouseClick(hint->PushButton1(), Qt::LeftButton);
        QVERIFY(!info::bCurrColorWinOpen());
    }

    void picturesArriveLaterAndStay()
    {
        // Not readable as a picture: still nothing, and tried again next time.
        QVERIFY(fixtures::writeFile(QStringLiteral("Logo.pict"), "not a picture"));
        QVERIFY(!info::Logo());
        QVERIFY(fixtures::copyShipped(QStringLiteral("Logo.pict")));
        QVERIFY(fixtures::copyShipped(QStringLiteral("bear.pict")));
        info::wAbout *w = open();
        QVERIFY(w);
        QVERIFY(w->Canvas1()->backdrop());
        QCOMPARE(w->Canvas1()->backdrop(), info::Logo());
        QCOMPARE(w->Canvas2()->backdrop(), info::bear());

        // Once read, a picture outlives its file.
        const QImage *logo = info::Logo();
        QVERIFY(QFile::remove(fixtures::resourcePath(QStringLiteral("Logo.pict"))));
        QCOMPARE(info::Logo(), logo);
        QVERIFY(!logo->isNull());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Spanish: the same") << "Spanish";
        QTest::newRow("French: the same") << "French";
    }
    void layout()
    {
        QFETCH(QString, language);
        sLanguage = language;
        info::wAbout *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("About"));
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(w->windowFlags() & Qt::WindowTitleHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w->size(), QSize(527, 227));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(layoutchecks::misplaced(w, info::kAboutPlaces), QStringList());
        QCOMPARE(layoutchecks::unplaced(w, info::kAboutPlaces), QStringList());
        // The green bar runs past the top and bottom edges, and the bear's last row is cut off by
        // the bottom edge.
        QCOMPARE(layoutchecks::outside(w, info::kAboutPlaces),
            (QStringList { "Rectangle1", "Canvas2" }));
        // The version's top lies in the logo's last rows, and the four lines' right ends run
        // under the bear's left edge.
        QCOMPARE(layoutchecks::overlapping(w, info::kAboutPlaces),
            (QStringList { "Canvas1/StaticText2", "Canvas2/stDevelopedBy", "Canvas2/stillustrators",
                "Canvas2/StaticText3", "Canvas2/StaticText4" }));

        QCOMPARE(w->StaticText2()->text(), QStringLiteral("v1.9 for Linux"));
        // The licence as the shipped LICENSE and the help texts give it.
        QVERIFY(w->StaticText3()->text().contains(QStringLiteral("GPL v3 or later")));
        // The guide's address, cut in the middle where the label is too narrow for it.
        QCOMPARE(w->StaticText4()->text(),
            w->StaticText4()->fontMetrics().elidedText(
                info::productWebPage(), Qt::ElideMiddle, w->StaticText4()->width()));
        QVERIFY(w->StaticText4()->font().underline());
        QCOMPARE(w->StaticText4()->palette().color(QPalette::WindowText), QColor(0xff, 0x00, 0x00));
        QCOMPARE(w->StaticText4()->cursor().shape(), Qt::PointingHandCursor);
        for (platform::Label *line : { w->StaticText2(), w->stDevelopedBy(), w->stillustrators(),
                 w->StaticText3(), w->StaticText4() })
            QVERIFY(!line->text().isEmpty());
        // Every line fits its label at each scale the window is shown at. The address is cut to
        // the label's width at the design's size only: at another its font, rounded to whole
        // pixels, may make it a few pixels wider than the label, as much as the address is long.
        QCOMPARE(layoutchecks::overflow(w->StaticText4()), QString());
        QCOMPARE(layoutchecks::overflowsAtEachScale({ w->StaticText2(), w->stDevelopedBy(),
                     w->stillustrators(), w->StaticText3() }),
            QStringList());
        QCOMPARE(w->stDevelopedBy()->font().pixelSize(), 10);
        QCOMPARE(w->StaticText2()->font().pixelSize(), 12);
    }

    void secondCommandRaisesTheSameWindow()
    {
        info::wAbout *w = open();
        QVERIFY(w);
        info::showAboutWindow();
        QCOMPARE(info::wAbout::instance(), w);
        QCOMPARE(visibleWindowsNamed(QStringLiteral("wAbout")), 1);
        w->close();
        settle();
        QVERIFY(!info::wAbout::instance());
        QVERIFY(open());
    }

    void webLinkOpensThePageAndStays()
    {
        info::wAbout *w = open();
        QVERIFY(w);
        m_urls.opened.clear();
        QTest::mouseMove(w->StaticText4());
        QVERIFY(m_urls.opened.isEmpty());
        QTest::mouseClick(w->StaticText4(), Qt::LeftButton);
        // The whole address, whatever the label shows: the guide in this bundle, which the
        // program's bundle carries.
        QCOMPARE(m_urls.opened,
            QList<QUrl> {
                QUrl::fromLocalFile(fixtures::resourcePath(QStringLiteral("guide/index.html"))) });
        QVERIFY(QFileInfo(fixtures::shippedResource(QStringLiteral("guide/index.html"))).isFile());
        QVERIFY(w->isVisible());
    }

    // A dialog whose lines a screen reader reads as it opens: texts named by what they say, among
    // the dialog's children, where the green bar is not. The link is a button.
    void namedForAssistiveTechnology()
    {
        info::wAbout *w = open();
        QVERIFY(w);
        QCOMPARE(accessible::name(w), QStringLiteral("About"));
        QCOMPARE(accessible::role(w), QAccessible::Dialog);
        QStringList lines;
        QAccessibleInterface *dialog = accessible::of(w);
        for (int i = 0; i < dialog->childCount(); ++i) {
            QAccessibleInterface *child = dialog->child(i);
            QVERIFY(child->object() != w->findChild<QWidget *>(QStringLiteral("Rectangle1")));
            if (child->role() == QAccessible::StaticText)
                lines << child->text(QAccessible::Name);
        }
        QCOMPARE(lines,
            (QStringList { w->StaticText2()->text(), w->stDevelopedBy()->text(),
                w->stillustrators()->text(), w->StaticText3()->text() }));
        QCOMPARE(accessible::role(w->StaticText4()), QAccessible::PushButton);
        QCOMPARE(accessible::name(w->Canvas1()), QStringLiteral("VUX Coloring Book"));
        QCOMPARE(accessible::name(w->Canvas2()), QStringLiteral("Bear"));
        for (platform::Label *line :
            { w->StaticText2(), w->stDevelopedBy(), w->stillustrators(), w->StaticText3() }) {
            QVERIFY(!line->text().isEmpty());
            QCOMPARE(accessible::name(line), line->text());
            QVERIFY(!accessible::pressable(line));
        }
        QCOMPARE(
            accessible::name(w->StaticText4()), QStringLiteral("VUX Coloring Book user guide"));
        QCOMPARE(
            accessible::description(w->StaticText4()), QStringLiteral("Opens in the web browser"));
        m_urls.opened.clear();
        QVERIFY(accessible::press(w->StaticText4()));
        QCOMPARE(m_urls.opened, QList<QUrl> { QUrl(info::productWebPage()) });
    }

    // The link is the one control: it has the focus as the window opens, without a ring, so the
    // first Enter only shows the ring and the next opens the page; Escape closes the window as
    // its close box does.
    void keyboard()
    {
        info::wAbout *w = open();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->StaticText4());
        m_urls.opened.clear();
        const QImage unringed = w->grab().toImage();
        QTest::keyClick(w->StaticText4(), Qt::Key_Return);
        QVERIFY(m_urls.opened.isEmpty());
        QTRY_VERIFY(w->grab().toImage() != unringed);
        QTest::keyClick(w->StaticText4(), Qt::Key_Return);
        QCOMPARE(m_urls.opened.size(), 1);
        QTest::keyClick(w->StaticText4(), Qt::Key_Escape);
        QVERIFY(!info::wAbout::instance());
        QVERIFY(!w->isVisible());
    }

    // The one request for the splash makes it, with the logo, and closes it at once.
    void splashIsMadeAndGoneOnceClosed()
    {
        QVERIFY(info::Logo());
        info::openAndCloseSplashWindow();
        info::wSplash *splash = info::wSplash::instance();
        QVERIFY(splash);
        QVERIFY(!splash->isVisible());
        QCOMPARE(visibleWindowsNamed(QStringLiteral("wSplash")), 0);
        QCOMPARE(splash->size(), QSize(361, 100));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(layoutchecks::misplaced(splash, info::kSplashPlaces), QStringList());
        // The logo's last row is cut off by the window's bottom edge.
        QCOMPARE(layoutchecks::outside(splash, info::kSplashPlaces), QStringList { "Canvas1" });
        // Drawn, it shows the logo from the canvas's corner on white.
        const QImage shot = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shot.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 1, *info::Logo());
        QCOMPARE(shot, expected);
        settle();
        QVERIFY(!info::wSplash::instance());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
