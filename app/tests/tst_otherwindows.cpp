// The book's other windows beside it: each stays above the book, F11 turns the book's full screen
// on and off from any of them, and F10 opens the first menu where a menu bar is shown.
#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "info/hintwindows.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "prefs/preferenceswindow.h"
#include "state/mglobals.h"

#include "tests/support/coloringfixtures.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace mGlobals;

namespace {

// Opens the window as its command or click does.
QWidget *openWindow(const QString &name)
{
    if (name == QLatin1String("wHelp")) {
        info::showHelpWindow();
        return info::wHelp::instance();
    }
    if (name == QLatin1String("wAbout")) {
        info::showAboutWindow();
        return info::wAbout::instance();
    }
    if (name == QLatin1String("wPreferences"))
        return wPreferences::showWindow();
    info::showHint(info::Hint::Darker);
    return info::hintWindow(info::Hint::Darker);
}

} // namespace

class TestOtherWindows : public QObject
{
    Q_OBJECT
    fixtures::BookWithMenus m_fixture;
    std::unique_ptr<wColoringPages> m_book;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void init()
    {
        m_book = m_fixture.open();
        QVERIFY(m_book);
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_book.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_book.reset();
    }
    void cleanupTestCase()
    {
        fixtures::removePages();
        // Whoever starts the audio ends it: the program's start-up does, and here the test.
        platform::audio::shutdown();
    }

    void aboveTheBook_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : { "wHelp", "wAbout", "wPreferences", "wDarkerMsg" })
            QTest::newRow(name) << name;
    }
    void aboveTheBook()
    {
        QFETCH(QString, window);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        QCOMPARE(w->objectName(), window);
        // Not qWaitForWindowActive: Qt counts a transient window active while the window it
        // belongs to is.
        QTRY_COMPARE(QApplication::activeWindow(), w);
        // The window manager keeps a transient dialog above the window it belongs to.
        QCOMPARE(w->windowType(), Qt::Dialog);
        QCOMPARE(w->windowHandle()->transientParent(), m_book->windowHandle());

        // F11 there turns the book's full screen on, and off again; the keyboard stays there, and
        // a hint stays open.
        QVERIFY(!m_book->isFullScreenBook());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QVERIFY(m_book->isFullScreenBook());
        QTRY_VERIFY(m_book->isFullScreen());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QVERIFY(!m_book->isFullScreenBook());
        QTRY_VERIFY(!m_book->isFullScreen());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), w);
    }

    // F10 opens the first menu with its first item chosen; Escape closes it again. A window whose
    // menu bar is hidden has no menu to open.
    void f10OpensTheFirstMenu_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the book") << "wColoringPages" << true;
        QTest::newRow("help") << "wHelp" << true;
        QTest::newRow("about: no menu bar shown") << "wAbout" << false;
    }
    void f10OpensTheFirstMenu()
    {
        QFETCH(QString, window);
        QFETCH(bool, opens);
        QWidget *w = window == QLatin1String("wColoringPages") ? m_book.get() : openWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QTest::keyClick(w, Qt::Key_F10);
        if (!opens) {
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            return;
        }
        auto *bar = qobject_cast<MenuBar *>(w->findChild<QMenuBar *>());
        QVERIFY(bar && bar->isVisible());
        QMenu *file = bar->item(QStringLiteral("FileMenu"))->menu();
        QTRY_COMPARE(QApplication::activePopupWidget(), file);
        QCOMPARE(bar->activeAction(), bar->item(QStringLiteral("FileMenu")));
        QCOMPARE(file->activeAction(), bar->item(QStringLiteral("FilePrint")));
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
    }
};

QTEST_MAIN(TestOtherWindows)
#include "tst_otherwindows.moc"
