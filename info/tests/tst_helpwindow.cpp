#include "info/helptexts.h"
#include "info/helpwindow.h"
#include "info/hintwindows.h"
#include "info/webpage.h"
#include "menus/menubar.h"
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
#include <QScopeGuard>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTest>
#include <QTextEdit>

using namespace mGlobals;

namespace {

QString topicFile(int file) { return QStringLiteral("ReadMeFirstMac%1.txt").arg(file); }

QByteArray topicText(int file)
{
    return QStringLiteral("Text of topic %1: é, ¿, ¡, ç.\nSecond line.").arg(file).toUtf8();
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT
    fixtures::UrlCatcher m_urls;

    info::wHelp *open()
    {
        info::showHelpWindow();
        info::wHelp *w = info::wHelp::instance();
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
        iTheFontSize = 12;
        // Topics 1 to 4 and 6 are there from the start; 7 and 8 are missing at first.
        for (int file : { 0, 1, 2, 3, 4, 6 })
            QVERIFY(fixtures::writeFile(topicFile(file), topicText(file)));
        for (int file : { 7, 8 })
            QFile::remove(fixtures::resourcePath(topicFile(file)));
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void cleanup()
    {
        if (info::wHelp *w = info::wHelp::instance())
            w->close();
        info::closeHint(info::Hint::Print);
        settle();
        platform::setWindowScale(1);
        sLanguage = QStringLiteral("English");
        bPrintOK = false;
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
        info::wHelp *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Help"));
        // A dialog, which the window manager keeps above the book, with a title and a close box.
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(w->windowFlags() & Qt::WindowTitleHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w->content()->size(), QSize(700, 500));
        QCOMPARE(layoutchecks::misplaced(w->content(), info::kHelpPlaces), QStringList());
        QCOMPARE(layoutchecks::unplaced(w->content(), info::kHelpPlaces), QStringList());
        QCOMPARE(layoutchecks::outside(w->content(), info::kHelpPlaces), QStringList());
        QCOMPARE(layoutchecks::overlapping(w->content(), info::kHelpPlaces), QStringList());
        QVERIFY(w->EditField1()->isReadOnly());
        QCOMPARE(w->EditField1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w->EditField1()->font().pixelSize(), 12);
        // The guide's address, cut in the middle where the label is too narrow for it.
        QCOMPARE(w->StaticText1()->text(),
            w->StaticText1()->fontMetrics().elidedText(
                info::productWebPage(), Qt::ElideMiddle, w->StaticText1()->width()));
        QVERIFY(w->StaticText1()->font().underline());
        QCOMPARE(w->StaticText1()->palette().color(QPalette::WindowText), QColor(0xff, 0x00, 0x00));

        const QStringList texts
            = { "General Information", "System Requirements", "What's new in this version?",
                  "Frequently Asked Questions", "Support", "Use and Distribution", "Other Titles" };
        for (int i = 0; i < info::wHelp::kTopicCount; ++i) {
            platform::Label *topic = w->topic(i);
            QCOMPARE(topic->text(), texts.at(i));
            QCOMPARE(topic->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xff));
            QVERIFY(topic->font().underline());
            QCOMPARE(topic->cursor().shape(), Qt::PointingHandCursor);
        }
        // The topics fit their labels at each scale the window is shown at, and so does the
        // address, cut to the label's width at the design's size.
        QCOMPARE(layoutchecks::overflow(w->StaticText1()), QString());
        QCOMPARE(layoutchecks::overflowsAtEachScale({ w->StaticText1(), w->topic(0), w->topic(1),
                     w->topic(2), w->topic(3), w->topic(4), w->topic(5), w->topic(6) }),
            QStringList());
        QCOMPARE(w->StaticText1()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(0)));
    }

    void topics_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("file");
        const int files[] = { 1, 2, 3, 4, 6 };
        for (int i = 0; i < 5; ++i)
            QTest::newRow(qPrintable(topicFile(files[i]))) << i << files[i];
    }
    void topics()
    {
        QFETCH(int, index);
        QFETCH(int, file);
        info::wHelp *w = open();
        QVERIFY(w);
        // Passing over a label changes nothing but the pointer.
        QTest::mouseMove(w->topic(index));
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(0)));
        QTest::mouseClick(w->topic(index), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(file)));
        // The same topic again: the same text.
        QTest::mouseClick(w->topic(index), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(file)));
        QVERIFY(!info::bPrintWinOpen());
    }

    // From the keyboard alone: the window opens in the text, which reads like a page, without a
    // caret, unless a screen reader listens, which reads by the caret; Tab goes on to the link,
    // down the topics and back into the text; Space and Enter open what a click opens; Escape
    // closes the window as its close box does.
    void keyboard()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTextEdit *text = w->EditField1();
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keyClick(text, Qt::Key_X);
        QCOMPARE(text->toPlainText(), QString::fromUtf8(topicText(0)));

        text->setPlainText(QStringLiteral("A line of the page.\n").repeated(200));
        QVERIFY(!(text->textInteractionFlags() & Qt::TextSelectableByKeyboard));
        QScrollBar *scroll = text->verticalScrollBar();
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(scroll->value(), scroll->singleStep());
        QTest::keyClick(text, Qt::Key_Space);
        QCOMPARE(scroll->value(), scroll->singleStep() + scroll->pageStep());
        QTest::keyClick(text, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(text->textCursor().blockNumber(), 0);
        QAccessible::setActive(true);
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(text->textCursor().blockNumber(), 1);
        QAccessible::setActive(false);
        QVERIFY(!(text->textInteractionFlags() & Qt::TextSelectableByKeyboard));

        QList<QWidget *> order { w->StaticText1() };
        for (int i = 0; i < info::wHelp::kTopicCount; ++i)
            order << w->topic(i);
        order << text;
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->topic(6));

        const std::pair<int, Qt::Key> presses[] = { { 1, Qt::Key_Space }, { 4, Qt::Key_Return } };
        const int files[] = { 1, 2, 3, 4, 6 };
        for (const auto &[index, key] : presses) {
            w->topic(index)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->topic(index), key);
            QCOMPARE(text->toPlainText(), QString::fromUtf8(topicText(files[index])));
        }
        m_urls.opened.clear();
        w->StaticText1()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->StaticText1(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_urls.opened.size(), 1);

        QTest::keyClick(w->StaticText1(), Qt::Key_Escape);
        QVERIFY(!info::wHelp::instance());
        QVERIFY(!w->isVisible());
    }

    // Every text is read once per run: what the first request found stays.
    void textsAreReadOncePerRun()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        QTest::mouseClick(w->topic(0), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(1)));
        // Gone or changed after the first reading: still the text first read, in a new window too.
        QVERIFY(QFile::remove(fixtures::resourcePath(topicFile(1))));
        QVERIFY(fixtures::writeFile(topicFile(0), "changed"));
        w->close();
        settle();
        w = open();
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(0)));
        QTest::mouseClick(w->topic(0), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(1)));

        // Missing at the first request: empty for the rest of the run, even once it turns up.
        QTest::mouseClick(w->topic(5), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString());
        QVERIFY(fixtures::writeFile(topicFile(7), topicText(7)));
        QTest::mouseClick(w->topic(6), Qt::LeftButton);
        QTest::mouseClick(w->topic(5), Qt::LeftButton);
        QCOMPARE(w->EditField1()->toPlainText(), QString());
        QCOMPARE(info::ReadMeFirstMac(7), QString());
    }

    // Topics no window asks for, each read once: line ends as text mode gives them, and the size
    // limit. The largest file would need more memory than there is to be read whole.
    void textFiles_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        const QByteArray start("Start\n");
        const QString padded = QStringLiteral("Start\n")
            + QString(int(info::kMaxHelpTextBytes) - start.size(), QChar(0));
        QTest::newRow("carriage returns dropped")
            << 5 << QByteArray("One\r\nTwo\rThree \xc3\xa9") << qint64(-1)
            << QStringLiteral("One\nTwoThree é");
        QTest::newRow("at the limit") << 9 << start << info::kMaxHelpTextBytes << padded;
        QTest::newRow("one byte over") << 10 << start << info::kMaxHelpTextBytes + 1 << QString();
        QTest::newRow("beyond memory") << 11 << start << (qint64(1) << 40) + 1 << QString();
    }
    void textFiles()
    {
        QFETCH(int, file);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, text);
        const QString path = fixtures::resourcePath(topicFile(file));
        QVERIFY(fixtures::writeFile(topicFile(file), bytes));
        const auto remove = qScopeGuard([&path] { QFile::remove(path); });
        if (size >= 0)
            QVERIFY2(QFile(path).resize(size), "the file system takes no file of that size");
        QCOMPARE(info::ReadMeFirstMac(file), text);
    }

    void secondCommandKeepsTheWindowAndItsTopic()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        QTest::mouseClick(w->topic(2), Qt::LeftButton);
        info::showHelpWindow();
        QCOMPARE(info::wHelp::instance(), w);
        int helpWindows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            helpWindows += top->isVisible() && top->objectName() == QLatin1String("wHelp");
        QCOMPARE(helpWindows, 1);
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(3)));
        // Left minimised, it comes back.
        w->showMinimized();
        info::showHelpWindow();
        QVERIFY(!w->isMinimized());
        QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(3)));
    }

    void webLinkOpensThePageAndStays()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        m_urls.opened.clear();
        QTest::mouseMove(w->StaticText1());
        QVERIFY(m_urls.opened.isEmpty());
        QTest::mouseClick(w->StaticText1(), Qt::LeftButton);
        // The whole address, whatever the label shows: the guide in this bundle, which the
        // program's bundle carries.
        QCOMPARE(m_urls.opened,
            QList<QUrl> {
                QUrl::fromLocalFile(fixtures::resourcePath(QStringLiteral("guide/index.html"))) });
        QVERIFY(QFileInfo(fixtures::shippedResource(QStringLiteral("guide/index.html"))).isFile());
        QVERIFY(w->isVisible());
    }

    // Each topic is pressed as it is clicked, and the text is named after the topic it shows.
    void topicsThroughAssistiveTechnology()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        QCOMPARE(accessible::role(w), QAccessible::Dialog);
        QCOMPARE(accessible::name(w), QStringLiteral("Help"));
        QCOMPARE(accessible::name(w->EditField1()), QStringLiteral("Help"));
        QCOMPARE(accessible::role(w->StaticText1()), QAccessible::PushButton);
        const int files[] = { 1, 2, 3, 4, 6 };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(accessible::name(w->topic(i)), w->topic(i)->text());
            QCOMPARE(accessible::role(w->topic(i)), QAccessible::PushButton);
            QVERIFY(accessible::press(w->topic(i)));
            QCOMPARE(w->EditField1()->toPlainText(), QString::fromUtf8(topicText(files[i])));
            QCOMPARE(accessible::name(w->EditField1()), w->topic(i)->text());
        }
        QCOMPARE(accessible::name(w->topic(4)), QStringLiteral("Support"));
    }

    // The link is named by what it opens and where, not by its address.
    void webLinkThroughAssistiveTechnology()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        QCOMPARE(
            accessible::name(w->StaticText1()), QStringLiteral("VUX Coloring Book user guide"));
        QCOMPARE(
            accessible::description(w->StaticText1()), QStringLiteral("Opens in the web browser"));
        m_urls.opened.clear();
        QVERIFY(accessible::press(w->StaticText1()));
        QCOMPARE(m_urls.opened, QList<QUrl> { QUrl(info::productWebPage()) });
    }

    void printWithPrintingOffShowsTheHint()
    {
        info::wHelp *w = open();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        info::showHint(info::Hint::Darker);

        // The Print command of the help window's own menu bar, by its shortcut.
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        QVERIFY(bar);
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(info::bPrintWinOpen());
        QVERIFY(QTest::qWaitForWindowActive(info::hintWindow(info::Hint::Print)));
        // Back in the help window: the printing hint closes, the others are not its business.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(!info::bPrintWinOpen());
        QVERIFY(!info::hintWindow(info::Hint::Print));
        QVERIFY(info::bDarkerWinOpen());
        info::closeHint(info::Hint::Darker);

        // With printing on the help window has nothing to print and shows nothing.
        bPrintOK = true;
        QCOMPARE(w->_FilePrint_Action(), false);
        QVERIFY(!info::bPrintWinOpen());
    }

    void menusInFront()
    {
        // A help window opened later shows the menus in the language the others show.
        MenuBar colouringWindowBar;
        sLanguage = QStringLiteral("French");
        mMenusLanguageUpdate();
        info::wHelp *w = open();
        QVERIFY(w);
        auto *bar = qobject_cast<MenuBar *>(w->menuWidget());
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), QStringLiteral("Fichier"));
        QCOMPARE(bar->item(QStringLiteral("mHelpWith"))->text(),
            QStringLiteral("Aide pour VUX Coloring Book"));
        // In front, it enables Print.
        bar->item(QStringLiteral("FilePrint"))->setEnabled(false);
        Q_EMIT bar->item(QStringLiteral("FileMenu"))->menu()->aboutToShow();
        QVERIFY(bar->item(QStringLiteral("FilePrint"))->isEnabled());
    }

    // "Ctrl+H for more info": the shortcut works in the hint window itself.
    void helpShortcutInThePrintingHint()
    {
        int helpCommands = 0;
        MenuBar::addApplicationHandler(QStringLiteral("mHelpWith"), [&] {
            ++helpCommands;
            info::showHelpWindow();
            return false;
        });
        info::showHint(info::Hint::Print);
        info::HintWindow *hint = info::hintWindow(info::Hint::Print);
        QVERIFY(QTest::qWaitForWindowActive(hint));
        QTest::keyClick(hint, Qt::Key_P, Qt::ControlModifier); // Print is not the hint's
        QTest::keyClick(hint, Qt::Key_H, Qt::ControlModifier);
        MenuBar::removeApplicationHandlers();
        QCOMPARE(helpCommands, 1);
        QVERIFY(info::wHelp::instance());
        // The help window in front closes the printing hint.
        QVERIFY(QTest::qWaitForWindowActive(info::wHelp::instance()));
        QVERIFY(!info::bPrintWinOpen());
    }

    // The texts that ship with the program: all eight, in UTF-8.
    void shippedTexts()
    {
        for (int file : { 0, 1, 2, 3, 4, 6, 7, 8 }) {
            QFile text(fixtures::shippedResource(topicFile(file)));
            QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(text.fileName()));
            const QByteArray bytes = text.readAll();
            QVERIFY(bytes.size() > 100);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8(bytes);
            QVERIFY2(!utf8.hasError(), qPrintable(text.fileName()));
            QVERIFY(!decoded.contains(QLatin1String("Mac")));
            QVERIFY(!decoded.contains(QLatin1String("Cmd")));
        }
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
