#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"
#include "tests/support/layoutchecks.h"

#include "tests/support/coloringfixtures.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace mGlobals;

namespace {
const QStringList kItems { "FileMenu", "FilePrint", "FileQuit", "mHelp", "HelpAbout",
    "EditPreferences", "mHelpWith" };

QStringList texts(const MenuBar &bar)
{
    QStringList t;
    for (const QString &name : kItems)
        t << bar.item(name)->text();
    return t;
}
} // namespace

class TestMenus : public QObject
{
    Q_OBJECT
    std::unique_ptr<pages::PageLibrary> m_library;
    pagechecks::Table m_checks;
    int m_quits = 0;

    std::unique_ptr<wColoringPages> openColoringWindow()
    {
        return std::make_unique<wColoringPages>(newMenuBar(), m_library.get(), &m_checks);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own style, whose measures follow each window's scale.
        QApplication::setStyle(platform::newScaledStyle(nullptr));
        platform::setMessageHandler([](const QString &) {});
        platform::setQuitHandler([this] { ++m_quits; });
        QVERIFY(fixtures::writePage(1, fixtures::page()));
        m_library = std::make_unique<pages::PageLibrary>();
        m_checks = fixtures::table({ 1 });
    }
    void init()
    {
        sTheFont = QStringLiteral("Geneva");
        sLanguage = QStringLiteral("English");
        bSoundOn = false;
        m_quits = 0;
    }
    void cleanup()
    {
        platform::setWindowScale(1);
        MenuBar::removeApplicationHandlers();
    }
    void cleanupTestCase()
    {
        fixtures::removePages();
        platform::audio::shutdown();
    }

    void designTimeBar()
    {
        MenuBar bar;
        QCOMPARE(bar.objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(texts(bar),
            (QStringList { "&File", "Print", "Quit", "Help", "About VUX Coloring Book",
                "Preferences...", "Help with VUX Coloring Book" }));
        // "&File" shows as "File" with F as its access letter.
        QCOMPARE(QKeySequence::mnemonic(bar.item("FileMenu")->text()),
            QKeySequence(Qt::ALT | Qt::Key_F));
        QCOMPARE(bar.actions(), (QList<QAction *> { bar.item("FileMenu"), bar.item("mHelp") }));
        QCOMPARE(bar.item("FileMenu")->menu()->actions(),
            (QList<QAction *> { bar.item("FilePrint"), bar.item("FileQuit") }));
        QCOMPARE(bar.item("mHelp")->menu()->actions(),
            (QList<QAction *> {
                bar.item("HelpAbout"), bar.item("EditPreferences"), bar.item("mHelpWith") }));
        QCOMPARE(bar.item("FilePrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(bar.item("FileQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(bar.item("mHelpWith")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        QVERIFY(bar.item("HelpAbout")->shortcut().isEmpty()
            && bar.item("EditPreferences")->shortcut().isEmpty());
        QCOMPARE(bar.item("FileQuit")->menuRole(), QAction::QuitRole);
        QCOMPARE(bar.item("HelpAbout")->menuRole(), QAction::AboutRole);
        QCOMPARE(bar.item("EditPreferences")->menuRole(), QAction::PreferencesRole);
        QCOMPARE(bar.item("nothing"), nullptr);
    }

    void languageTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English") << "English"
                                 << QStringList { "File", "Print", "Quit", "Help",
                                        "About VUX Coloring Book", "Preferences...",
                                        "Help with VUX Coloring Book" };
        QTest::newRow("Spanish") << "Spanish"
                                 << QStringList { "Arhivo", "Impresión", "Dejar", "Ayuda",
                                        "Acerca VUX Coloring Book", "Preferencias...",
                                        "Ayuda con la VUX Coloring Book" };
        QTest::newRow("French") << "French"
                                << QStringList { "Fichier", "Imprimer", "Quitter", "Aide",
                                       "À propos VUX Coloring Book", "Préférences...",
                                       "Aide pour VUX Coloring Book" };
        // Only the three names select a column: anything else leaves the texts as they are.
        QTest::newRow("unknown") << "english"
                                 << QStringList { "&File", "Print", "Quit", "Help",
                                        "About VUX Coloring Book", "Preferences...",
                                        "Help with VUX Coloring Book" };
    }
    void languageTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // Every window's bar follows, the help window's as much as the colouring window's.
        MenuBar first, second;
        sLanguage = language;
        mMenusLanguageUpdate();
        QCOMPARE(texts(first), expected);
        QCOMPARE(texts(second), expected);
        QCOMPARE(first.item("FilePrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(first.item("mHelpWith")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    }

    void colouringWindowOpensWithTheMenusInItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Spanish") << "Spanish"
                                 << QStringList { "Arhivo", "Impresión", "Dejar", "Ayuda",
                                        "Acerca VUX Coloring Book", "Preferencias...",
                                        "Ayuda con la VUX Coloring Book" };
        QTest::newRow("French") << "French"
                                << QStringList { "Fichier", "Imprimer", "Quitter", "Aide",
                                       "À propos VUX Coloring Book", "Préférences...",
                                       "Aide pour VUX Coloring Book" };
    }
    void colouringWindowOpensWithTheMenusInItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        sLanguage = language;
        const auto w = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        QVERIFY(bar);
        QCOMPARE(texts(*bar), expected);
    }

    // The bar's titles and every item of both menus are drawn whole, an item's text and shortcut
    // side by side inside it, in each language at each scale the colouring window is shown at.
    void itemsWholeAtEachScale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("scale");
        for (const char *language : { "English", "Spanish", "French" })
            for (qreal scale : layoutchecks::kScales)
                QTest::addRow("%s, %.2f", language, scale)
                    << QString::fromLatin1(language) << scale;
    }
    void itemsWholeAtEachScale()
    {
        QFETCH(QString, language);
        QFETCH(qreal, scale);
        sLanguage = language;
        const auto w = openColoringWindow();
        platform::setWindowScale(scale);
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        QStringList faults;
        QStringList titles;
        for (const layoutchecks::DrawnText &t : layoutchecks::drawnTexts(bar))
            if (bar->rect().contains(t.place.toAlignedRect()))
                titles << t.text;
        QStringList expectedTitles;
        for (QAction *menu : bar->actions())
            expectedTitles << QString(menu->text()).remove(QLatin1Char('&'));
        if (titles != expectedTitles)
            faults << QStringLiteral("the bar drawn as \"%1\"").arg(titles.join(QLatin1Char('|')));
        for (const char *name : { "FileMenu", "mHelp" }) {
            QMenu *menu = bar->item(QLatin1String(name))->menu();
            menu->popup(w->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            const QList<layoutchecks::DrawnText> drawn = layoutchecks::drawnTexts(menu);
            menu->hide();
            for (QAction *action : menu->actions()) {
                const QRect item = menu->actionGeometry(action);
                const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
                QList<layoutchecks::DrawnText> inItem;
                for (const layoutchecks::DrawnText &t : drawn)
                    if (item.contains(t.place.center().toPoint()))
                        inItem << t;
                std::sort(inItem.begin(), inItem.end(),
                    [](const auto &a, const auto &b) { return a.place.left() < b.place.left(); });
                QStringList texts;
                for (const layoutchecks::DrawnText &t : inItem)
                    texts << t.text;
                QStringList expected { action->text() };
                if (!shortcut.isEmpty())
                    expected << shortcut;
                if (texts != expected) {
                    faults << QStringLiteral("%1 drawn as \"%2\"")
                                  .arg(action->text(), texts.join(QLatin1Char('|')));
                    continue;
                }
                const QRectF &text = inItem.first().place;
                if (text.left() < item.left() || inItem.last().place.right() > item.right() + 1)
                    faults << QStringLiteral("%1 outside its item").arg(action->text());
                if (inItem.size() == 2 && text.right() > inItem.last().place.left())
                    faults << QStringLiteral("%1 runs into its shortcut").arg(action->text());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void enabling()
    {
        // A window that enables nothing: Print is off; the application's items and Quit stay on.
        MenuBar plain;
        Q_EMIT plain.item("FileMenu")->menu()->aboutToShow();
        QVERIFY(!plain.item("FilePrint")->isEnabled());
        for (const char *name : { "FileQuit", "HelpAbout", "EditPreferences", "mHelpWith" })
            QVERIFY2(plain.item(name)->isEnabled(), name);

        // In front, the colouring window enables Print, whatever bPrintOK says.
        bPrintOK = false;
        const auto w = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        bar->item("FilePrint")->setEnabled(false);
        Q_EMIT bar->item("mHelp")->menu()->aboutToShow();
        for (const QString &name : kItems)
            QVERIFY2(bar->item(name)->isEnabled(), qPrintable(name));
    }

    void commandsGoToTheWindowThenTheApplication()
    {
        QStringList calls;
        MenuBar bar;
        MenuBar::addApplicationHandler("mHelpWith", [&] {
            calls << "app help";
            return false;
        });
        MenuBar::addApplicationHandler("FilePrint", [&] {
            calls << "app print";
            return false;
        });
        bar.addMenuHandler("FilePrint", [&] {
            calls << "window print";
            return true;
        });
        bar.addMenuHandler("HelpAbout", [&] {
            calls << "window about";
            return false;
        });
        bar.choose("FilePrint");
        bar.choose("mHelpWith");
        bar.choose("HelpAbout");
        bar.choose("EditPreferences");
        QCOMPARE(calls, (QStringList { "window print", "app help", "window about" }));
        QCOMPARE(m_quits, 0);
        bar.choose("FileQuit");
        QCOMPARE(m_quits, 1);
    }

    void shortcutsInTheColouringWindow()
    {
        QStringList calls;
        MenuBar::addApplicationHandler("mHelpWith", [&] {
            calls << "help";
            return false;
        });
        const auto w = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        bar->addMenuHandler("FilePrint", [&] {
            calls << "print";
            return false;
        });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_H, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(calls, (QStringList { "help", "print" }));
        QCOMPARE(m_quits, 1);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
