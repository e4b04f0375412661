// The texts that tell a user the keys (the README, the guide in three languages, the manual page)
// held to the keys the program handles, through one table: each key in it is shown to do something
// in the program, every shortcut the windows bind is in it, every text names each key in it, and
// the guide names no key outside it. A key added, dropped or renamed fails here until the texts
// follow.
#include "coloring/coloringwindow.h"
#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "state/mglobals.h"

#include "tests/support/coloringfixtures.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>

#include <array>
#include <memory>

using namespace mGlobals;

namespace {

struct Key
{
    const char *name; // as the README and the manual page write it, and Qt's portable text
    std::array<const char *, 3> guide; // as the guide writes it, in English, Spanish and French
    QKeyCombination combination;
    // A key of the colouring window's play, which its key handler takes; otherwise a shortcut.
    bool play;
};

const Key kKeys[] = {
    { "Tab", { "Tab", "Tab", "Tab" }, Qt::Key_Tab, true },
    { "Shift+Tab", { "Shift+Tab", "Mayús+Tab", "Maj+Tab" }, Qt::ShiftModifier | Qt::Key_Backtab,
        true },
    { "Up", { "↑", "↑", "↑" }, Qt::Key_Up, true },
    { "Down", { "↓", "↓", "↓" }, Qt::Key_Down, true },
    { "Left", { "←", "←", "←" }, Qt::Key_Left, true },
    { "Right", { "→", "→", "→" }, Qt::Key_Right, true },
    { "Space", { "Space", "Espacio", "Espace" }, Qt::Key_Space, true },
    { "Enter", { "Enter", "Intro", "Entrée" }, Qt::Key_Return, true },
    { "L", { "L", "L", "L" }, Qt::Key_L, true },
    { "D", { "D", "D", "D" }, Qt::Key_D, true },
    { "Ctrl+H", { "Ctrl+H", "Ctrl+H", "Ctrl+H" }, Qt::ControlModifier | Qt::Key_H, false },
    { "Ctrl+P", { "Ctrl+P", "Ctrl+P", "Ctrl+P" }, Qt::ControlModifier | Qt::Key_P, false },
    { "Ctrl+Q", { "Ctrl+Q", "Ctrl+Q", "Ctrl+Q" }, Qt::ControlModifier | Qt::Key_Q, false },
    { "Ctrl+Z", { "Ctrl+Z", "Ctrl+Z", "Ctrl+Z" }, Qt::ControlModifier | Qt::Key_Z, false },
    { "F10", { "F10", "F10", "F10" }, Qt::Key_F10, false },
    { "F11", { "F11", "F11", "F11" }, Qt::Key_F11, false },
    { "Esc", { "Esc", "Esc", "Échap" }, Qt::Key_Escape, false },
};

QString source(const QString &path)
{
    QFile file(qEnvironmentVariable("VUX_SOURCE_DIR") + QLatin1Char('/') + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The keys the shortcuts of `window` and its children bind, as Qt's portable text.
QStringList shortcutsOf(QWidget *window)
{
    QStringList keys;
    for (const QAction *action : window->findChildren<QAction *>())
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
    for (const QAction *action : window->actions())
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        keys << shortcut->key().toString(QKeySequence::PortableText);
    return keys;
}

} // namespace

class TestKeyTexts : public QObject
{
    Q_OBJECT
    fixtures::BookWithMenus m_book;

    std::unique_ptr<wColoringPages> openBook() { return m_book.open(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_book.setUp()); }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase()
    {
        fixtures::removePages();
        platform::audio::shutdown();
    }

    // Each key of the play does something in the colouring window: with the ring on the second
    // swatch and a grey chosen, it moves the ring or changes the colour.
    void eachPlayKeyActs_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        for (const Key &k : kKeys)
            if (k.play)
                QTest::newRow(k.name) << k.combination;
    }
    void eachPlayKeyActs()
    {
        QFETCH(QKeyCombination, key);
        const auto book = openBook();
        QVERIFY(book);
        QTest::keyClick(book.get(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        book->cSelectedColor = 0x808080;
        QWidget *const before = QApplication::focusWidget();
        QVERIFY(before);
        QTest::keyClick(before, key.key(), key.keyboardModifiers());
        QVERIFY2(QApplication::focusWidget() != before || book->cSelectedColor != 0x808080,
            "the key did nothing");
    }

    // Every shortcut the windows bind is in the table, and every shortcut in the table is bound.
    void shortcutsAreTheTables()
    {
        const auto book = openBook();
        QVERIFY(book);
        QStringList bound = shortcutsOf(book.get());
        info::showAboutWindow();
        info::showHelpWindow();
        for (QWidget *window : { static_cast<QWidget *>(info::wAbout::instance()),
                 static_cast<QWidget *>(info::wHelp::instance()) }) {
            QVERIFY(window);
            bound << shortcutsOf(window);
        }
        bound.removeDuplicates();
        bound.sort();
        QStringList table;
        for (const Key &k : kKeys)
            if (!k.play)
                table << QString::fromUtf8(k.name);
        table.sort();
        QCOMPARE(bound, table);
    }

    // The guide names the table's keys, each as its language writes it, and no other.
    void theGuideNamesTheKeys_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Spanish") << 1;
        QTest::newRow("French") << 2;
    }
    void theGuideNamesTheKeys()
    {
        QFETCH(int, language);
        static const char *const kFolders[] = { "en", "es", "fr" };
        const QString guide
            = source(QStringLiteral("resources/guide/%1/index.html").arg(kFolders[language]));
        QVERIFY(!guide.isEmpty());
        // "<kbd>Shift</kbd>+<kbd>Tab</kbd>" is one key, "Shift+Tab".
        static const QRegularExpression kKbd(
            QStringLiteral("<kbd>[^<]*</kbd>(\\+<kbd>[^<]*</kbd>)*"));
        QStringList named;
        for (const QRegularExpressionMatch &m : kKbd.globalMatch(guide)) {
            QString key = m.captured();
            key.remove(QStringLiteral("<kbd>")).remove(QStringLiteral("</kbd>"));
            named << key;
        }
        named.removeDuplicates();
        named.sort();
        QStringList table;
        for (const Key &k : kKeys)
            table << QString::fromUtf8(k.guide[std::size_t(language)]);
        table.sort();
        QCOMPARE(named, table);
    }

    // The README and the manual page name each key of the table, as a word of its own.
    void theReadmeAndManualPageNameTheKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("README") << "README.md";
        QTest::newRow("manual page") << "dist/vux-coloring-book.6";
    }
    void theReadmeAndManualPageNameTheKeys()
    {
        QFETCH(QString, path);
        const QString text = source(path);
        QVERIFY(!text.isEmpty());
        QStringList missing;
        for (const Key &k : kKeys) {
            // "Tab" in "Shift+Tab" is not Tab.
            const QRegularExpression word(
                QStringLiteral("(?<![\\w+])%1(?![\\w+])").arg(QRegularExpression::escape(k.name)));
            if (!word.match(text).hasMatch())
                missing << QString::fromUtf8(k.name);
        }
        QCOMPARE(missing, QStringList());
    }
};

QTEST_MAIN(TestKeyTexts)
#include "tst_keytexts.moc"
