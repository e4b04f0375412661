// A long random session on the real windows and the shipped pages, sounds and texts: clicks on
// the swatches, the canvas, the page buttons and the caption, the L and D keys, the help, about,
// hint and preferences windows, language, sound and printing changes. Under the sanitizers any
// fault stops it; in a session of more than 10,000 events the program's resident memory must not
// grow by more than 5% after the first 10,000 (see programKiB).
//
// VUX_SESSION_EVENTS sets the number of events (2000 by default), VUX_SESSION_SEED replays a
// session; the seed is printed at the start. VUX_SESSION_ONLY limits the kinds of events.

#include "app/app.h"
#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "info/hintwindows.h"
#include "menus/menubar.h"
#include "platform/audio/audio.h"
#include "platform/system/messagebox.h"
#include "platform/system/printing.h"
#include "platform/system/quitting.h"
#include "platform/ui/windows.h"
#include "prefs/preferenceswindow.h"
#include "state/mglobals.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own figures (g++ ships no header that declares them).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_heap_size();
#endif

using namespace mGlobals;

namespace {

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Resident memory less what AddressSanitizer's allocator keeps that the program does not hold:
// freed blocks waiting in its quarantine, and free blocks it keeps for reuse, each for one size
// only. That share creeps up over a long session as the sizes freed vary (some 15 MB in 100,000
// events) while the program's own heap stays level; without the sanitizer the program's resident
// memory is level too. Elsewhere, resident memory as it is.
long programKiB()
{
#if defined(__SANITIZE_ADDRESS__)
    const std::size_t kept
        = __sanitizer_get_heap_size() - __sanitizer_get_current_allocated_bytes();
    return residentKiB() - long(kept / 1024);
#else
    return residentKiB();
#endif
}

// Start-up finds its sounds through the bundle's name, beside its own bundle, and its pages,
// texts and pictures in its own Resources folder: both lead to the real bundle.
QString besideUs(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../..")).absolutePath()
        + QLatin1Char('/') + name;
}
QString ourResources()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath()
        + QStringLiteral("/Resources");
}

void click(QWidget *w, QPoint at = {})
{
    if (w && w->isVisible())
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    int opened = 0;
public Q_SLOTS:
    void open(const QUrl &) { ++opened; }
};

} // namespace

namespace {
QtMessageHandler g_qtHandler = nullptr;
// The offscreen platform says for every window brought forward that it cannot raise it; over a
// long session that line would drown the figures (and Qt Test stops printing after 2,000 lines).
// Installed over Qt Test's own handler, which it passes the rest to.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        g_qtHandler(type, context, text);
}
} // namespace

class TestSession : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_messages;
    int m_quits = 0;
    UrlCatcher m_urls;
    std::mt19937 m_random;
    std::unique_ptr<wColoringPages> m_window;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    MenuBar *bar() const { return qobject_cast<MenuBar *>(m_window->menuBar()); }

    struct Action
    {
        const char *name;
        int weight;
        std::function<void(TestSession &)> run;
        long count = 0;
    };

    std::vector<Action> actions()
    {
        using T = TestSession;
        return {
            { "swatch", 20, [](T &t) { click(t.m_window->Rectangle(t.pick(1, 20))); } },
            { "canvas", 20,
                [](T &t) {
                    click(t.m_window->Canvas1(), QPoint(t.pick(0, 799), t.pick(0, 599)));
                } },
            { "L or D key", 10,
                [](T &t) { QTest::keyClick(t.m_window.get(), t.pick(0, 1) ? 'L' : 'D'); } },
            { "previous page", 3, [](T &t) { click(t.m_window->bbPrevious()); } },
            { "next page", 3, [](T &t) { click(t.m_window->bbNext()); } },
            { "random page", 3, [](T &t) { click(t.m_window->BevelButton1()); } },
            { "caption", 4,
                [](T &t) {
                    bSoundOn = true;
                    click(t.m_window->stCaption());
                } },
            { "hint", 4,
                [](T &t) {
                    const int which = t.pick(0, 2);
                    click(which == 0     ? static_cast<QWidget *>(t.m_window->ovlCurrentColor())
                            : which == 1 ? t.m_window->StaticText1()
                                         : t.m_window->StaticText2());
                } },
            { "close hints", 4,
                [](T &t) {
                    for (info::Hint h : { info::Hint::CurrentColor, info::Hint::Darker,
                             info::Hint::Lighter, info::Hint::Print })
                        if (info::HintWindow *w = info::hintWindow(h))
                            t.pick(0, 1) ? click(w->PushButton1()) : void(w->close());
                } },
            { "help", 1, [](T &t) { t.bar()->choose(QStringLiteral("mHelpWith")); } },
            { "help topic", 2,
                [](T &t) {
                    if (info::wHelp *w = info::wHelp::instance())
                        click(w->topic(t.pick(0, info::wHelp::kTopicCount - 1)));
                } },
            { "close help", 1,
                [](T &) {
                    if (info::wHelp *w = info::wHelp::instance())
                        w->close();
                } },
            { "about", 1, [](T &t) { t.bar()->choose(QStringLiteral("HelpAbout")); } },
            { "about link", 1,
                [](T &) {
                    if (info::wAbout *w = info::wAbout::instance())
                        click(w->StaticText4());
                } },
            { "close about", 1,
                [](T &) {
                    if (info::wAbout *w = info::wAbout::instance())
                        w->close();
                } },
            { "preferences", 2, [](T &t) { t.bar()->choose(QStringLiteral("EditPreferences")); } },
            { "preference change", 4,
                [](T &t) {
                    wPreferences *w = wPreferences::instance();
                    if (!w)
                        return;
                    const std::array<QAbstractButton *, 5> controls = { w->CheckBox1(),
                        w->CheckBox2(), w->rbEnglish(), w->rbSpanish(), w->rbFrench() };
                    click(controls[std::size_t(t.pick(0, 4))]);
                } },
            { "close preferences", 2,
                [](T &) {
                    if (wPreferences *w = wPreferences::instance())
                        w->close();
                } },
            { "print", 1, [](T &t) { t.bar()->choose(QStringLiteral("FilePrint")); } },
            { "back to the page", 2, [](T &t) { platform::bringToFront(t.m_window.get()); } },
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        g_qtHandler = qInstallMessageHandler(quietHandler);
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("user")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("shared")).toLocal8Bit());
        const QString bundle = qEnvironmentVariable("VUX_BUNDLE");
        const QString beside = besideUs(QStringLiteral("VUX Coloring Book.app"));
        QFile::remove(beside);
        QVERIFY(QFile::link(bundle, beside));
        // What an interrupted run left: its link goes, never what the link leads to (the
        // bundle's own files); a real folder goes whole.
        const QFileInfo left(ourResources());
        if (left.isSymLink() || left.isFile())
            QFile::remove(ourResources());
        else if (left.isDir())
            QDir(ourResources()).removeRecursively();
        QVERIFY(QFile::link(bundle + QStringLiteral("/Contents/Resources"), ourResources()));

        platform::setMessageHandler([this](const QString &text) { m_messages << text; });
        platform::setQuitHandler([this] { ++m_quits; });
        // The product web page is the guide in the bundle unless the build names a site.
        for (const char *scheme : { "file", "https" })
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
        // Both dialogs answer at once; half the confirmed jobs go to a PDF file.
        const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
        platform::setPrintDialogs([](QPrinter &) { return true; },
            [this, pdf](QPrinter &printer) {
                if (pick(0, 1))
                    return false;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            });
    }
    void cleanupTestCase()
    {
        m_window.reset();
        qInstallMessageHandler(g_qtHandler);
        for (const char *scheme : { "file", "https" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        platform::setPrintDialogs({}, {});
        QFile::remove(besideUs(QStringLiteral("VUX Coloring Book.app")));
        platform::audio::shutdown();
        QFile::remove(ourResources());
    }

    void randomSession()
    {
        const long events = qEnvironmentVariableIsSet("VUX_SESSION_EVENTS")
            ? qEnvironmentVariable("VUX_SESSION_EVENTS").toLong()
            : 2000;
        const unsigned seed = qEnvironmentVariableIsSet("VUX_SESSION_SEED")
            ? qEnvironmentVariable("VUX_SESSION_SEED").toUInt()
            : std::random_device {}();
        m_random.seed(seed);
        // Memory counts from event 10,000 on: by then every window, language and voice has been
        // met, and every page was read before the first event. Shorter sessions only report it.
        const long settled = events > 10000 ? 10000 : events / 10;
        const bool bounded = events > 10000;
        qInfo(
            "session of %ld events, seed %u (VUX_SESSION_SEED=%u replays it)", events, seed, seed);

        static_cast<App *>(qApp)->Event_Open();
        QVERIFY(m_messages.isEmpty());
        m_window = std::make_unique<wColoringPages>(newMenuBar());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Every page once first: the book keeps each page it has read for the run, and random
        // turns alone take some 20,000 events to meet them all, which would count as growth.
        for (int page = 1; page <= pages::kPageCount; ++page)
            click(m_window->bbNext());
        QVERIFY(m_messages.isEmpty());

        std::vector<Action> table = actions();
        std::vector<int> weights;
        // VUX_SESSION_ONLY="swatch,canvas" narrows a session down to some events.
        const QStringList only
            = qEnvironmentVariable("VUX_SESSION_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const Action &a : table)
            weights.push_back(
                only.isEmpty() || only.contains(QLatin1String(a.name)) ? a.weight : 0);
        std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());

        QElapsedTimer clock;
        clock.start();
        long settledKiB = 0, peakKiB = 0;
        QString curve; // the program's memory at each tenth of the session
        QString resident; // resident memory as it is, when that differs
        for (long e = 1; e <= events; ++e) {
            Action &a = table[choose(m_random)];
            a.run(*this);
            ++a.count;
            QCoreApplication::processEvents();
            if (e % 16 == 0)
                QTest::qWait(1); // timers (the note player, the hints' activation) get their turn
            QVERIFY2(m_messages.isEmpty(),
                qPrintable(QStringLiteral("event %1 (%2): %3")
                               .arg(e)
                               .arg(QLatin1String(a.name), m_messages.join(QLatin1Char('|')))));
            QVERIFY2(m_quits == 0, a.name);
            if (e == settled)
                settledKiB = programKiB();
            if (e >= settled)
                peakKiB = std::max(peakKiB, programKiB());
            if (e % std::max(1L, events / 10) == 0) {
                curve += QStringLiteral(" %1").arg(programKiB());
                resident += QStringLiteral(" %1").arg(residentKiB());
            }
        }
        const long endKiB = programKiB();
        QString counts;
        for (const Action &a : table)
            counts += QStringLiteral(" %1 %2,").arg(QLatin1String(a.name)).arg(a.count);
        counts.chop(1);
        qInfo("events:%s", qPrintable(counts));
        qInfo("the program's memory (KiB) at each tenth of the session:%s", qPrintable(curve));
        if (resident != curve)
            qInfo("resident memory with the sanitizer's share (KiB):%s", qPrintable(resident));
        QTest::qWait(1);
        qInfo("widgets alive at the end: %lld, of them top-level windows: %lld",
            qlonglong(QApplication::allWidgets().size()),
            qlonglong(QApplication::topLevelWidgets().size()));
        qInfo("%ld events in %.1f s; the program's memory after %ld events %ld KiB, at the end %ld "
              "KiB "
              "(%+.1f%%), highest %ld KiB; seed %u",
            events, double(clock.elapsed()) / 1000.0, settled, settledKiB, endKiB,
            100.0 * double(endKiB - settledKiB) / double(settledKiB), peakKiB, seed);
        if (!bounded)
            return;
        QVERIFY2(double(endKiB) <= double(settledKiB) * 1.05,
            qPrintable(QStringLiteral("the program's memory grew from %1 KiB to %2 KiB; seed %3")
                           .arg(settledKiB)
                           .arg(endKiB)
                           .arg(seed)));
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    TestSession test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_session.moc"
