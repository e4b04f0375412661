// The Preferences window: its layout and texts in each language, the settings it changes at once,
// and what closing it saves, refreshes and tells.
#include "book/captions.h"
#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound.h"
#include "platform/audio/testing.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/ui/scaling.h"
#include "prefs/preferenceswindow.h"
#include "sound/effects.h"
#include "state/mglobals.h"
#include "tests/support/accessible.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/preffolders.h"

#include "tests/support/coloringfixtures.h"
#include "tests/support/listen.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <cstring>
#include <linux/capability.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace mGlobals;
using namespace preftest;

namespace {

// Root writes into a folder whatever its mode says. While this lives, the calling thread gives up
// that override and meets the modes as an ordinary user does.
class ModesApplyToRoot
{
public:
    // Only a process whose effective user is root changes anything. It reads the thread's
    // capability sets into m_old, copies them, and clears CAP_DAC_OVERRIDE from the effective set
    // of the copy. For any other user, the object does nothing and failed() stays false.
    ModesApplyToRoot()
    {
        if (::geteuid() != 0)
            return;
        // If the sets cannot be read, nothing is lowered, the destructor restores nothing and
        // failed() reports false.
        if (::syscall(SYS_capget, &m_header, m_old) != 0)
            return;
        // Version 3 capability data is two 32-bit words, so the capability's word is its number
        // divided by 32 and its bit is the remainder. CAP_DAC_OVERRIDE is capability 1, which is
        // bit 1 of word 0.
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_old, sizeof lowered);
        // Only the effective set loses the bit. The permitted set keeps it, which is what lets the
        // destructor raise it again with capset.
        lowered[CAP_DAC_OVERRIDE / 32].effective &= ~(1U << (CAP_DAC_OVERRIDE % 32));
        // capset with pid 0 in the header acts on the calling thread alone. A refusal sets
        // m_failed, and the test uses that to skip rather than run with the override still on.
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        m_failed = !m_lowered;
    }
    // The saved sets go back only when they were actually lowered, so a non-root run never calls
    // capset.
    ~ModesApplyToRoot()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_old);
    }
    bool failed() const { return m_failed; }

private:
    // A pid of 0 names the calling thread for both capget and capset.
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    // Starts zeroed and is filled by capget; the destructor writes it back unchanged.
    __user_cap_data_struct m_old[2] {};
    bool m_lowered = false;
    bool m_failed = false;
};

} // namespace

// Each test starts from fresh preference folders, default globals and one written page, all set up
// in init. cleanup closes any preferences window that is still open, so the next showWindow
// creates a new one and runs its opening again.
class TestPreferencesWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Folders> m_folders;
    // The colouring window is built over these two, and it takes only their addresses, so they
    // must outlive any window a test opens.
    std::unique_ptr<pages::PageLibrary> m_library;
    pagechecks::Table m_checks;
    // Counts calls to the quit handler set in initTestCase; init puts it back to zero.
    int m_quits = 0;

    QString userFile() const { return m_folders->userFile(); }

    // The menu bar and the colouring window, as start-up leaves them.
    std::unique_ptr<wColoringPages> openColoringWindow()
    {
        // Each call builds a new menu bar. A test's colouring window is destroyed with its
        // unique_ptr at the end of that test.
        return std::make_unique<wColoringPages>(newMenuBar(), m_library.get(), &m_checks);
    }

    // Returns nullptr when the window never becomes exposed, so the caller's QVERIFY(w) fails the
    // test instead of going on with a hidden window.
    wPreferences *openPreferences()
    {
        wPreferences *w = wPreferences::showWindow();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    // Closes the window with its close box and waits until it is gone.
    void closePreferences()
    {
        // A QPointer becomes null once the window is deleted. WA_DeleteOnClose deletes it later
        // from the event loop, so the QTRY_VERIFY below waits for that.
        QPointer<wPreferences> w = wPreferences::instance();
        QVERIFY(w);
        // close() returns true only when the close event is accepted; wPreferences::closeEvent
        // accepts every one.
        QVERIFY(w->close());
        QTRY_VERIFY(!w);
    }

private Q_SLOTS:
    // The audio the test started ends before exit(), with the test.
    void cleanupTestCase() { platform::audio::shutdown(); }
    // Message boxes go to a handler that drops them, so a failed save cannot wait for an answer.
    // The quit handler only counts, so the menus' quit does not end the test run.
    void initTestCase()
    {
        platform::installFontSubstitutions();
        platform::setMessageHandler([](const QString &) {});
        platform::setQuitHandler([this] { ++m_quits; });
    }

    // The globals match preffile::Settings' defaults (sound on, printing off, English). Without
    // that, a file written on close would reflect the previous test.
    void init()
    {
        m_folders = std::make_unique<Folders>();
        QVERIFY(m_folders->isValid());
        sTheFont = QStringLiteral("Geneva");
        sLanguage = kEnglish;
        bSoundOn = true;
        bPrintOK = false;
        m_quits = 0;
        m_library = std::make_unique<pages::PageLibrary>();
        m_checks = fixtures::table({ 1 });
        // Page 1 must exist before a colouring window opens, because the window opens on page 1.
        QVERIFY(fixtures::writePage(1, fixtures::page()));
    }

    // Closing the leftover window runs its close step, which may write the preferences file. The
    // folders are therefore removed last, after the window is gone.
    void cleanup()
    {
        if (wPreferences *w = wPreferences::instance()) {
            w->close();
            QTRY_VERIFY(!wPreferences::instance());
        }
        platform::setWindowScale(1);
        fixtures::removePages();
        m_folders.reset();
    }

    // 320 by 236 are kWidth and kHeight. Equal minimum and maximum sizes show that setFixedSize
    // held.
    void windowLayout()
    {
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QCOMPARE(w->size(), QSize(320, 236));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
        // Each control named in kPreferencesPlaces must sit at its design rectangle, and no named
        // control may be left without one.
        QCOMPARE(layoutchecks::misplaced(w, kPreferencesPlaces), QStringList());
        QCOMPARE(layoutchecks::unplaced(w, kPreferencesPlaces), QStringList());
        // The red band runs off the window's bottom edge; nothing else leaves the window.
        QCOMPARE(layoutchecks::outside(w, kPreferencesPlaces), QStringList { "Rectangle1" });
        // The radio buttons lie inside the group box, so they are expected not to count as
        // overlapping it.
        QCOMPARE(layoutchecks::overlapping(w, kPreferencesPlaces), QStringList());
        QCOMPARE(w->Rectangle1()->fillColor(), QColor(0xff, 0, 0));
        // The French button's text never changes: Texts has no field for it, so applyTexts leaves
        // it as createControls set it.
        QCOMPARE(w->rbFrench()->text(), QStringLiteral("French - French"));
        // Tab order English, Spanish, French although French is shown in the middle.
        QCOMPARE(w->rbEnglish()->nextInFocusChain(), w->rbSpanish());
        // The focus chain follows creation order, which is English, Spanish, French, not the
        // screen order, which puts French between English and Spanish.
        QCOMPARE(w->rbSpanish()->nextInFocusChain(), w->rbFrench());
        QCOMPARE(w->CheckBox1()->font().family(), QStringLiteral("Geneva"));
        // A dialog named by its title; the red band means nothing to anyone who cannot see it.
        QCOMPARE(accessible::role(w), QAccessible::Dialog);
        // The red band is hidden from assistive technology. It must be neither a child of the
        // dialog's accessible interface nor the object of any of its children.
        QAccessibleInterface *dialog = accessible::of(w);
        QCOMPARE(dialog->indexOfChild(accessible::of(w->Rectangle1())), -1);
        for (int i = 0; i < dialog->childCount(); ++i)
            QVERIFY(dialog->child(i)->object() != w->Rectangle1());
        QVERIFY(dialog->indexOfChild(accessible::of(w->CheckBox1())) >= 0);
    }

    // Each row opens the window in one language, clicks some buttons, and lists the button
    // expected to be checked and the six texts applyTexts sets.
    void windowTexts_data()
    {
        QTest::addColumn<QString>("opensIn");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("checked");
        // Title, CheckBox1, CheckBox2, gbLanguage, rbEnglish, rbSpanish.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << kEnglish << QStringList() << "rbEnglish"
                                 << QStringList { "Preferences", "Sound", "Enable Printing",
                                        "Language", "English - Inglés", "Spanish- Español" };
        QTest::newRow("Spanish") << kSpanish << QStringList() << "rbSpanish"
                                 << QStringList { "Preferencias", "Sonido", "Impresión", "Lengua",
                                        "Inglés - English", "Español - Spanish" };
        QTest::newRow("French") << kFrench << QStringList() << "rbFrench"
                                << QStringList { "Préférences", "Audio", "Imprimer", "Langue",
                                       "Anglais - English", "Espagnol - Spanish" };
        // A null sLanguage is no known language name, so the window opens on English with the
        // English opening texts.
        QTest::newRow("unknown language opens English")
            << QString() << QStringList() << "rbEnglish"
            << QStringList { "Preferences", "Sound", "Enable Printing", "Language",
                   "English - Inglés", "Spanish- Español" };
        // A click applies kActionTexts, not the opening texts. The French row is the one that
        // differs: its language buttons read "Anglais - Inglés" and "Espagnol- Español".
        QTest::newRow("French chosen by its button")
            << kEnglish << QStringList { "rbFrench" } << "rbFrench"
            << QStringList { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés",
                   "Espagnol- Español" };
        // Opening in French shows the opening texts. The clicks on Spanish and then French end on
        // the action texts, so the same language reads differently after a click.
        QTest::newRow("French, Spanish, French again")
            << kFrench << QStringList { "rbSpanish", "rbFrench" } << "rbFrench"
            << QStringList { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés",
                   "Espagnol- Español" };
        QTest::newRow("Spanish chosen") << kFrench << QStringList { "rbSpanish" } << "rbSpanish"
                                        << QStringList { "Preferencias", "Sonido", "Impresión",
                                               "Lengua", "Inglés - English", "Español - Spanish" };
        QTest::newRow("English chosen") << kSpanish << QStringList { "rbEnglish" } << "rbEnglish"
                                        << QStringList { "Preferences", "Sound", "Enable Printing",
                                               "Language", "English - Inglés", "Spanish- Español" };
    }
    // Clicks reach the buttons' toggled signals, and only a button that is turned on runs its
    // action. That is why the last click decides the texts.
    void windowTexts()
    {
        QFETCH(QString, opensIn);
        QFETCH(QStringList, clicks);
        QFETCH(QString, checked);
        QFETCH(QStringList, texts);
        sLanguage = opensIn;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        for (const QString &name : clicks)
            QTest::mouseClick(
                w->findChild<QRadioButton *>(name), Qt::LeftButton, {}, QPoint(8, 10));
        // Each click must leave exactly the expected button checked, whatever the opening
        // selected.
        QVERIFY(w->findChild<QRadioButton *>(checked)->isChecked());
        const QStringList shown { w->windowTitle(), w->CheckBox1()->text(), w->CheckBox2()->text(),
            w->gbLanguage()->title(), w->rbEnglish()->text(), w->rbSpanish()->text() };
        QCOMPARE(shown, texts);
        QCOMPARE(w->rbFrench()->text(), QStringLiteral("French - French"));
        // Each text fits its control at each scale the window is shown at.
        QCOMPARE(layoutchecks::overflowsAtEachScale({ w->CheckBox1(), w->CheckBox2(),
                     w->gbLanguage(), w->rbEnglish(), w->rbSpanish(), w->rbFrench() }),
            QStringList());
        // The button in front names the language.
        const std::map<QString, QString> languages { { "rbEnglish", kEnglish },
            { "rbSpanish", kSpanish }, { "rbFrench", kFrench } };
        // Event_Open rewrites sLanguage to the name of the checked button's language, and
        // chooseLanguage rewrites it on each click. Either way it ends naming the button in front.
        QCOMPARE(sLanguage, languages.at(checked));
        // Only a language the user chose counts as a change, not the opening's selection.
        QCOMPARE(w->bChanged, !clicks.isEmpty());
    }

    // The check boxes set bSoundOn and bPrintOK as soon as they are toggled. The file is written
    // only when the window closes.
    void checkBoxesActAtOnce()
    {
        bSoundOn = true;
        bPrintOK = false;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QVERIFY(w->CheckBox1()->isChecked());
        QVERIFY(!w->CheckBox2()->isChecked());
        QTest::mouseClick(w->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(!bSoundOn);
        QTest::mouseClick(w->CheckBox2(), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(bPrintOK);
        // Nothing is on disk yet, because only closing writes the file.
        QCOMPARE(readBytes(userFile()), QByteArray("<missing>"));
        // Changes made with the check boxes only are saved too.
        closePreferences();
        // Sound off, printing on, English: contents() writes "0", "1" and English's digit "0", one
        // a line, with no newline at the end.
        QCOMPARE(readBytes(userFile()), QByteArray("0\n1\n0"));
    }

    // Two sounds are loaded from a temporary folder. The random page-turn sound is started, then
    // sound is switched off from the Preferences window while it plays.
    void switchingSoundOffSilencesTheWaitingDirectionSound()
    {
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("random.wav"), listen::wav(0.25, 1600)));
        QVERIFY(listen::write(dir.filePath("back.wav"), listen::wav(2.0, 400)));
        sndRandom = platform::Sound::open(dir.filePath("random.wav"));
        sndPageBack = platform::Sound::open(dir.filePath("back.wav"));
        QVERIFY(sndRandom && sndPageBack);
        bSoundOn = true;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        // The capture counts the audio frames actually played from here on; the wait below is
        // measured in those frames.
        platform::audio::testing::Capture capture;
        playPageTurnSound(PageTurn::Random, 40, 12);
        QVERIFY(sndRandom->isPlaying());
        QTest::mouseClick(w->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(!bSoundOn);
        QTRY_VERIFY_WITH_TIMEOUT(!sndRandom->isPlaying(), 3000);
        // A tenth of a second on, the long page-back sound would still be playing had it started.
        QVERIFY(listen::waitForFrames(capture, listen::played(capture) + 4800));
        // The page-back sound must never have started once sound was switched off.
        QVERIFY(!sndPageBack->isPlaying());
        closePreferences();
        // The sounds are released before the temporary folder holding their files is removed at
        // the end of the scope.
        sndRandom.reset();
        sndPageBack.reset();
    }

    // While a window is open, showWindow returns that same window and does not run its opening
    // again. So the English title chosen by the click stays.
    void oneWindowAtATime()
    {
        sLanguage = kSpanish;
        wPreferences *first = openPreferences();
        QVERIFY(first);
        QTest::mouseClick(first->rbEnglish(), Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(wPreferences::showWindow(), first);
        QCOMPARE(first->windowTitle(), QStringLiteral("Preferences"));
        closePreferences();
        // Closing deletes the window, and instance() returns nullptr once it is gone.
        QCOMPARE(wPreferences::instance(), nullptr);
        // A new window runs its opening again.
        sLanguage = kFrench;
        wPreferences *second = openPreferences();
        QVERIFY(second);
        // The new window opens in French because Event_Open reads sLanguage afresh.
        QCOMPARE(second->windowTitle(), QStringLiteral("Préférences"));
    }

    // Each row gives the colouring window's page label, its random button and caption language,
    // the File menu's title, and the file written after the clicks and a close. The last digit is
    // 1 for Spanish, 2 for French and 0 for English.
    void closingRefreshesTheColouringWindowAndTheMenus_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("pageLabel");
        QTest::addColumn<QString>("random");
        QTest::addColumn<Language>("captionLanguage");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Spanish") << QStringList { "rbSpanish" } << "Página 37 de 100"
                                 << "Azar" << Language::Spanish << "Arhivo"
                                 << QByteArray("1\n0\n1");
        QTest::newRow("French") << QStringList { "rbFrench" } << "Page 37 de 100"
                                << "Aléatoire" << Language::French << "Fichier"
                                << QByteArray("1\n0\n2");
        // The language ends where it started, but bChanged is still true. Closing therefore
        // commits the language and writes the file, "1\n0\n0".
        QTest::newRow("Spanish, then English again")
            << QStringList { "rbSpanish", "rbEnglish" } << "Page 37 of 100"
            << "Random" << Language::English << "File" << QByteArray("1\n0\n0");
    }
    void closingRefreshesTheColouringWindowAndTheMenus()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, pageLabel);
        QFETCH(QString, random);
        QFETCH(Language, captionLanguage);
        QFETCH(QString, fileMenu);
        QFETCH(QByteArray, file);

        const auto coloring = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(coloring->menuWidget());
        QVERIFY(bar);
        // The page number is changed without a refresh. The label still shows page 1 until closing
        // refreshes it from iPageNumber, and then it reads page 37.
        coloring->iPageNumber = 37;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        for (const QString &name : clicks)
            QTest::mouseClick(
                w->findChild<QRadioButton *>(name), Qt::LeftButton, {}, QPoint(8, 10));

        // Until the window closes, what is shown stays as it was.
        QCOMPARE(coloring->stPage()->text(), QStringLiteral("Page 1 of 100"));
        // The menus keep their English titles while the window is open; they follow the language
        // only when it closes.
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), QStringLiteral("File"));
        QCOMPARE(bar->item(QStringLiteral("mHelp"))->text(), QStringLiteral("Help"));

        closePreferences();
        QCOMPARE(coloring->stPage()->text(), pageLabel);
        QCOMPARE(coloring->BevelButton1()->text(), random);
        QCOMPARE(coloring->stCaption()->text(), captions::text(37, captionLanguage));
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), fileMenu);
        QCOMPARE(readBytes(userFile()), file);
    }

    // With bColoringPagesIsOpen false, the colouring window's page label and button keep their
    // English texts. The menu bar still follows the new language, and the file is still written.
    void closingLeavesAClosedColouringWindowAlone()
    {
        const auto coloring = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(coloring->menuWidget());
        bColoringPagesIsOpen = false;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QTest::mouseClick(w->rbSpanish(), Qt::LeftButton, {}, QPoint(8, 10));
        closePreferences();
        QCOMPARE(coloring->stPage()->text(), QStringLiteral("Page 1 of 100"));
        QCOMPARE(coloring->BevelButton1()->text(), QStringLiteral("Random"));
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), QStringLiteral("Arhivo"));
        QCOMPARE(readBytes(userFile()), QByteArray("1\n0\n1"));
    }

    // Closing on a new language: the colouring window's texts follow first, then its menus, and
    // only then is the file written.
    void closingRefreshesThePageBeforeTheMenusBeforeTheFile()
    {
        // The listener below records the page label, the caption and the file at the moment the
        // File menu's title turns Spanish. That shows which of the three changed first.
        const auto coloring = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(coloring->menuWidget());
        QVERIFY(bar);
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QTest::mouseClick(w->rbSpanish(), Qt::LeftButton, {}, QPoint(8, 10));
        // What the page and the file hold as the menus change.
        QStringList seen;
        QAction *fileMenu = bar->item(QStringLiteral("FileMenu"));
        // A connection made with this object as its context ends when the object goes out of
        // scope, so later changes to the File menu reach nothing.
        QObject listener;
        connect(fileMenu, &QAction::changed, &listener, [&] {
            if (seen.isEmpty() && fileMenu->text() == QStringLiteral("Arhivo"))
                seen = QStringList { coloring->stPage()->text(), coloring->stCaption()->text(),
                    QString::fromLatin1(readBytes(userFile())) };
        });
        closePreferences();
        // When the menu changed, the page and caption were already Spanish and the file was not
        // yet written.
        QCOMPARE(seen,
            (QStringList { QStringLiteral("Página 1 de 100"), captions::text(1, Language::Spanish),
                QStringLiteral("<missing>") }));
        // The file is written afterwards, in the same close.
        QCOMPARE(readBytes(userFile()), QByteArray("1\n0\n1"));
    }

    // What assistive technology reads follows the language: the Preferences window's own
    // controls as soon as a language is chosen, the colouring window's when the window closes.
    void accessibleNamesFollowTheLanguage_data()
    {
        // Names that assistive technology reads: the Preferences window's five names right after
        // the click, and the colouring window's four names after the close.
        QTest::addColumn<QString>("button");
        // Title, CheckBox1, CheckBox2, gbLanguage, rbEnglish.
        QTest::addColumn<QStringList>("preferences");
        // Swatch 1, the picture, the circle, the next-page button.
        QTest::addColumn<QStringList>("coloring");
        QTest::newRow("Spanish") << "rbSpanish"
                                 << QStringList { "Preferencias", "Sonido", "Impresión", "Lengua",
                                        "Inglés - English" }
                                 << QStringList { "Rojo",
                                        "Página 37: "
                                            + captions::text(37, Language::Spanish).trimmed(),
                                        "Color actual: blanco", "Página siguiente" };
        QTest::newRow("French")
            << "rbFrench"
            << QStringList { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés" }
            << QStringList { "Rouge", "Page 37 : " + captions::text(37, Language::French).trimmed(),
                   "Couleur actuelle : blanc", "Page suivante" };
    }
    // The colouring window's names are captured before the click and must stay unchanged until the
    // Preferences window closes.
    void accessibleNamesFollowTheLanguage()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, preferences);
        QFETCH(QStringList, coloring);
        const auto c = openColoringWindow();
        c->iPageNumber = 37;
        auto colouringNames = [&c] {
            return QStringList { accessible::name(c->Rectangle(1)), accessible::name(c->Canvas1()),
                accessible::name(c->ovlCurrentColor()), accessible::name(c->bbNext()) };
        };
        const QStringList before = colouringNames();
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QTest::mouseClick(w->findChild<QRadioButton *>(button), Qt::LeftButton, {}, QPoint(8, 10));
        const QStringList shown { accessible::name(w), accessible::name(w->CheckBox1()),
            accessible::name(w->CheckBox2()), accessible::name(w->gbLanguage()),
            accessible::name(w->rbEnglish()) };
        QCOMPARE(shown, preferences);
        QCOMPARE(colouringNames(), before);

        closePreferences();
        QCOMPARE(colouringNames(), coloring);
        // After the refresh, the random button and the page label are read by their own texts.
        QCOMPARE(accessible::name(c->BevelButton1()), c->BevelButton1()->text());
        QCOMPARE(accessible::name(c->stPage()), c->stPage()->text());
    }

    // Closing writes the file when something in it changed, and only then; only a language
    // chosen refreshes the other windows' texts.
    void closingWritesOnlyAChange_data()
    {
        // "click" names the control clicked, or is empty for none; "escape" closes with the Escape
        // key instead of the close box.
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QByteArray>("file");
        // An unchanged window writes nothing, so no file is created.
        QTest::newRow("nothing changed") << QString() << false << QByteArray("<missing>");
        QTest::newRow("sound flipped") << "CheckBox1" << false << QByteArray("0\n0\n0");
        QTest::newRow("printing flipped") << "CheckBox2" << false << QByteArray("1\n1\n0");
        QTest::newRow("Spanish chosen") << "rbSpanish" << false << QByteArray("1\n0\n1");
        // The keyboard's way to close the window, which has no button of its own for it.
        QTest::newRow("printing flipped, Escape") << "CheckBox2" << true << QByteArray("1\n1\n0");
        // Escape closes through the same close step, so an unchanged window still writes nothing.
        QTest::newRow("nothing changed, Escape") << QString() << true << QByteArray("<missing>");
    }
    // A flipped box writes the file without bChanged; only a language button sets bChanged.
    void closingWritesOnlyAChange()
    {
        QFETCH(QString, click);
        QFETCH(bool, escape);
        QFETCH(QByteArray, file);
        const auto coloring = openColoringWindow();
        wPreferences *w = openPreferences();
        QVERIFY(w);
        if (!click.isEmpty())
            QTest::mouseClick(w->findChild<QWidget *>(click), Qt::LeftButton, {}, QPoint(8, 10));
        // bChanged is set only by a radio button's action, and every radio button's name here
        // starts with "rb".
        QCOMPARE(w->bChanged, click.startsWith(QLatin1String("rb")));
        if (escape) {
            // Not qWaitForWindowActive: the window belongs to the colouring window, and Qt counts
            // it active while that one is.
            QTRY_COMPARE(QApplication::activeWindow(), w);
            // Escape deletes the window later; the QPointer tells when it is gone.
            QPointer<wPreferences> window = w;
            // Escape goes to whichever control has the focus. closeOnEscape must catch it from
            // there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The window is hidden at once, though its deletion comes later in the event loop.
            QVERIFY(!window->isVisible());
            QTRY_VERIFY(!window);
        } else {
            closePreferences();
        }
        QCOMPARE(readBytes(userFile()), file);
    }

    // Rows cover folders that can and cannot be written, with or without a copy in the user's
    // folder, and the language the message is expected in.
    void unsavedChoicesAreTold_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("userCopy");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // The save succeeds, so no message is shown.
        QTest::newRow("saved: nothing to tell") << false << false << kEnglish << QString();
        // The user's unwritable folder holds a copy that read() would take, so write() stops
        // there. The message names the user's folder alone.
        QTest::newRow("read-only, with the user's copy")
            << true << true << kEnglish << QStringLiteral("Your preferences could not be saved.");
        // Without a user copy, write() also tries the shared folder. The message, in Spanish,
        // names both folders.
        QTest::newRow("read-only, both folders tried")
            << true << false << kSpanish
            << QStringLiteral("No se han podido guardar sus preferencias.");
        QTest::newRow("French") << true << true << kFrench
                                << QStringLiteral(
                                       "Vos préférences n’ont pas pu être enregistrées.");
    }
    void unsavedChoicesAreTold()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, userCopy);
        QFETCH(QString, language);
        QFETCH(QString, message);
        // The user's preferences folder and the shared folder inside the test's folder tree; the
        // checks at the end look for their paths in the message.
        const QString user = m_folders->path(QStringLiteral("home/config"));
        const QString shared = m_folders->path(QStringLiteral("xdg"));
        QVERIFY(QDir().mkpath(user));
        if (userCopy)
            QVERIFY(writeBytes(userFile(), "0\n0\n0"));
        if (readOnly) {
            // Mode 0500 lets the owner read and enter the folder but not create or replace files
            // in it. QSaveFile needs that to write its temporary file.
            QVERIFY(::chmod(QFile::encodeName(user).constData(), 0500) == 0);
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0500) == 0);
            // write() logs one warning with "not be saved" when nothing is saved. The test fails
            // if an expected message never comes.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not be saved")));
        }
        // The modes are set back to 0700 whatever happens, so the folders can be removed in
        // cleanup.
        const auto restoreModes = qScopeGuard([&] {
            ::chmod(QFile::encodeName(user).constData(), 0700);
            ::chmod(QFile::encodeName(shared).constData(), 0700);
        });
        QStringList told;
        platform::setMessageHandler([&told](const QString &text) { told.append(text); });
        // Declared after told, so it is destroyed first: the handler capturing told is replaced
        // before told goes away.
        const auto quiet = qScopeGuard([] { platform::setMessageHandler([](const QString &) {}); });

        sLanguage = language;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        // Something to save.
        QTest::mouseClick(w->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        {
            // Only the close runs with folder modes applied. The setup above, and the mode reset,
            // run with the thread's usual rights.
            const ModesApplyToRoot asAUser;
            // capset refused for a root process: the modes could not bind it, so the test is
            // skipped rather than passed wrongly.
            if (asAUser.failed())
                QSKIP("Running as root without the right to give up overriding folder modes");
            closePreferences();
        }
        if (message.isEmpty()) {
            QCOMPARE(told, QStringList());
            return;
        }
        // One message for one failed save. A saved row returned earlier with an empty list.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(message), qPrintable(told[0]));
        // The folders tried are named, the shared one only when it was tried.
        QVERIFY2(told[0].contains(user), qPrintable(told[0]));
        // The folders tried follow the opening text, one a line. The shared path is followed by a
        // newline or ends the text, and it appears only when no user copy stopped write() first.
        QCOMPARE(
            told[0].contains(shared + QLatin1Char('\n')) || told[0].endsWith(shared), !userCopy);
        // The choices hold all the same.
        QCOMPARE(sLanguage, language);
    }

    // Last: the real quit leaves the program quitting for good.
    void quittingClosesThePreferencesWindowWhichSaves()
    {
        // Runs last, because after it isQuitting() stays true and a later test's failed save would
        // show no message.
        const auto coloring = openColoringWindow();
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QTest::mouseClick(w->rbFrench(), Qt::LeftButton, {}, QPoint(8, 10));
        // Clears the counting handler installed in initTestCase, so FileQuit below takes the quit
        // that isQuitting() then reports.
        platform::setQuitHandler({});
        qobject_cast<MenuBar *>(coloring->menuWidget())->choose(QStringLiteral("FileQuit"));
        QVERIFY(platform::isQuitting());
        // Quitting closes the Preferences window. Its close step commits French and writes its
        // digit "2" before the quit goes on.
        QCOMPARE(readBytes(userFile()), QByteArray("1\n0\n2"));
        QVERIFY(!bColoringPagesIsOpen);
        // The window is deleted later, from the event loop, after the quit has closed it.
        QTRY_COMPARE(wPreferences::instance(), nullptr);
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, with init and
// cleanup around each one.
QTEST_MAIN(TestPreferencesWindow)
#include "tst_preferenceswindow.moc"
