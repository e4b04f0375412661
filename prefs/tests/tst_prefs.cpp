/*
 * Tests the preferences file and the Preferences window together: where the file is looked for,
 * what its bytes read as, how and where it is written, and how the window's check boxes and
 * language buttons change the global settings. Before each test, init names a fresh temporary tree
 * in XDG_CONFIG_HOME and XDG_CONFIG_DIRS, resets the globals and writes a colouring page fixture;
 * cleanup closes any Preferences window before the tree is removed. Window tests open the single
 * Preferences window, click its controls and close it, because closing is what writes the file and
 * refreshes the colouring window and menus. FileSizeLimit and ModesApplyToRoot change a process or
 * thread limit only while they live, so that a write fails on purpose.
 */
#include "accessible.h"
#include "captions.h"
#include "coloringwindow.h"
#include "effects.h"
#include "files.h"
#include "menubar.h"
#include "mglobals.h"
#include "pagelibrary.h"
#include "preferenceswindow.h"
#include "preffile.h"
#include "system.h"

#include "../../coloring/tests/fixtures.h"
#include "../../platform/tests/listen.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <linux/capability.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace mGlobals;

namespace {

// The language names as the globals and preffile::Settings hold them.
const QString kEnglish = QStringLiteral("English");
const QString kSpanish = QStringLiteral("Spanish");
const QString kFrench = QStringLiteral("French");

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so that a missing
// file compares as a value. An existing empty file gives an empty array instead.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, then truncates and writes the file. It returns true only when
// every byte was written. mkpath's result is not checked, so a folder that cannot be made shows up
// as a failed open.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The permission bits, including the three special bits, or -1 when the path cannot be stat'ed.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Reading such a file whole would take more memory than there is; on disk it takes none.
constexpr qint64 kBeyondMemory = (qint64(1) << 40) + 1;

// Lets no process write more than `bytes` bytes into any file while it lives.
class FileSizeLimit
{
public:
    // Lowers the soft file-size limit only, keeping the saved hard limit, and ignores SIGXFSZ. A
    // write past the limit then returns an error and does not stop the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limits first and the old SIGXFSZ handler after. Both settings are process-wide,
    // so they must be restored before the next test.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old {};
    void (*m_oldSignal)(int) = nullptr;
};

// Root writes into a folder whatever its mode says. While this lives, the calling thread gives up
// that override and meets the modes as an ordinary user does.
class ModesApplyToRoot
{
public:
    // Does nothing for a user who is not root, since modes already apply there. A failing capget
    // also leaves both flags false, so failed() reports false and nothing is restored.
    ModesApplyToRoot()
    {
        if (::geteuid() != 0)
            return;
        // A pid of 0 in the header means the calling thread. Version 3 fills two data structs of
        // 32 capabilities each.
        if (::syscall(SYS_capget, &m_header, m_old) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_old, sizeof lowered);
        // CAP_DAC_OVERRIDE is capability 1, so 1 / 32 = 0 picks the first struct and the mask
        // clears bit 1 of its effective set. The permitted set still holds the capability, which
        // lets the destructor raise it again.
        lowered[CAP_DAC_OVERRIDE / 32].effective &= ~(1U << (CAP_DAC_OVERRIDE % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        // failed() is true only when root tried to lower the capability and capset refused.
        m_failed = !m_lowered;
    }
    ~ModesApplyToRoot()
    {
        // Restores the saved sets only after a successful lowering.
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_old);
    }
    bool failed() const { return m_failed; }

private:
    // Version 3 header for the calling thread, used by both capget and capset.
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    // The capability sets before lowering, read by capget and written back by the destructor.
    __user_cap_data_struct m_old[2] {};
    bool m_lowered = false;
    bool m_failed = false;
};

} // namespace

class TestPrefs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // A new library is made by init for each test and handed to every colouring window the test
    // opens.
    std::unique_ptr<pages::PageLibrary> m_library;
    // The checks table from the colouring fixtures, set by init and passed to the colouring window
    // by address.
    pagechecks::Table m_checks;
    // Counts calls to the quit handler installed in initTestCase; init sets it back to zero.
    int m_quits = 0;

    // These paths match what init puts in XDG_CONFIG_HOME and in the first entry of
    // XDG_CONFIG_DIRS.
    QString userFile() const { return m_dir->filePath(QStringLiteral("home/config/VUXCB1Pref")); }
    QString sharedFile() const { return m_dir->filePath(QStringLiteral("xdg/VUXCB1Pref")); }

    // The menu bar and the colouring window, as start-up leaves them.
    std::unique_ptr<wColoringPages> openColoringWindow()
    {
        // The caller owns the window, so it goes when the test's local unique_ptr does.
        return std::make_unique<wColoringPages>(newMenuBar(), m_library.get(), &m_checks);
    }

    wPreferences *openPreferences()
    {
        // showWindow returns the one Preferences window. This helper gives nullptr when the window
        // is never exposed, which callers turn into a failure with QVERIFY.
        wPreferences *w = wPreferences::showWindow();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    // Closes the window with its close box and waits until it is gone.
    void closePreferences()
    {
        // A QPointer clears itself when the window is deleted, so QTRY_VERIFY waits for the
        // deletion, not only for the window to be hidden.
        QPointer<wPreferences> w = wPreferences::instance();
        QVERIFY(w);
        QVERIFY(w->close());
        QTRY_VERIFY(!w);
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::installFontSubstitutions();
        // Messages for the user go nowhere, and a quit only raises m_quits, so no test ends the
        // run. The last test removes the quit handler on purpose.
        platform::setMessageHandler([](const QString &) {});
        platform::setQuitHandler([this] { ++m_quits; });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The user's folder does not exist yet; the shared one does, behind a second one.
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("home/config")).toLocal8Bit());
        QDir().mkpath(m_dir->filePath(QStringLiteral("xdg")));
        qputenv("XDG_CONFIG_DIRS",
            (m_dir->filePath(QStringLiteral("xdg")) + ':' + m_dir->filePath(QStringLiteral("xdg2")))
                .toLocal8Bit());
        // Windows open from these globals. For example, windowLayout expects the font set here on
        // CheckBox1, and most tests expect sound on, printing off and English.
        sTheFont = QStringLiteral("Geneva");
        sLanguage = kEnglish;
        bSoundOn = true;
        bPrintOK = false;
        m_quits = 0;
        m_library = std::make_unique<pages::PageLibrary>();
        // Page 1 in the checks table and its page file give the colouring window a page to show.
        m_checks = fixtures::table({ 1 });
        QVERIFY(fixtures::writePage(1, fixtures::page()));
    }

    void cleanup()
    {
        // cleanup also runs after a failed test, so a window left open is closed and awaited here.
        // The next test's showWindow then makes a new one.
        if (wPreferences *w = wPreferences::instance()) {
            w->close();
            QTRY_VERIFY(!wPreferences::instance());
        }
        fixtures::removePages();
        // Removes the tree. The tests' scope guards have already given writable modes back to any
        // folders they locked.
        m_dir.reset();
    }

    void preferencesFolders()
    {
        QCOMPARE(
            platform::preferencesFolder().path(), m_dir->filePath(QStringLiteral("home/config")));
        QCOMPARE(
            platform::sharedPreferencesFolder().path(), m_dir->filePath(QStringLiteral("xdg")));

        // Every absolute entry counts, in order; relative and empty ones are skipped.
        qputenv("XDG_CONFIG_DIRS", "/a/b/::relative:/c/");
        QList<QString> shared;
        for (const platform::FolderItem &folder : platform::sharedPreferencesFolders())
            shared.append(folder.path());
        QCOMPARE(shared, (QList<QString> { QStringLiteral("/a/b"), QStringLiteral("/c") }));
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/a/b"));

        // Unset, empty or relative, the standard folders stand in.
        qputenv("XDG_CONFIG_HOME", "relative/config");
        // A relative XDG_CONFIG_HOME and an empty XDG_CONFIG_DIRS give the same defaults as unset
        // ones.
        qputenv("XDG_CONFIG_DIRS", "");
        QCOMPARE(
            platform::preferencesFolder().path(), QDir::homePath() + QStringLiteral("/.config"));
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/etc/xdg"));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(
            platform::preferencesFolder().path(), QDir::homePath() + QStringLiteral("/.config"));
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/etc/xdg"));
    }

    // Rows give the user's and shared bytes, with none for no file, and the optional read() must
    // return.
    void reading_data()
    {
        using S = preffile::Settings;
        using R = std::optional<S>;
        QTest::addColumn<std::optional<QByteArray>>("user");
        QTest::addColumn<std::optional<QByteArray>>("shared");
        QTest::addColumn<R>("expected");
        const std::optional<QByteArray> none;
        auto bytes = [](const char *b) { return std::optional<QByteArray>(QByteArray(b)); };

        QTest::newRow("no file anywhere") << none << none << R();
        QTest::newRow("0 1 2") << bytes("0\n1\n2") << none << R(S { false, true, kFrench });
        QTest::newRow("1 0 1") << bytes("1\n0\n1") << none << R(S { true, false, kSpanish });
        // Missing lines count as off and English; only a line of exactly "1" turns sound or
        // printing on.
        QTest::newRow("one line") << bytes("1") << none << R(S { true, false, kEnglish });
        QTest::newRow("empty: sound off") << bytes("") << none << R(S { false, false, kEnglish });
        // Third lines other than 0, 1 and 2, including a language's name, give English.
        QTest::newRow("language 3") << bytes("1\n1\n3") << none << R(S { true, true, kEnglish });
        QTest::newRow("language by name")
            << bytes("1\n1\nFrench") << none << R(S { true, true, kEnglish });
        QTest::newRow("language 0") << bytes("1\n1\n0") << none << R(S { true, true, kEnglish });
        QTest::newRow("CRLF line ends")
            << bytes("1\r\n1\r\n2") << none << R(S { true, true, kFrench });
        QTest::newRow("line end after the third")
            << bytes("0\n0\n1\n") << none << R(S { false, false, kSpanish });
        // Spaces and a leading zero stop a match, so every field falls to its default.
        QTest::newRow("only exactly 1")
            << bytes("1 \n01\n 2") << none << R(S { false, false, kEnglish });
        QTest::newRow("blank lines") << bytes("\n\n") << none << R(S { false, false, kEnglish });
        // The user's file wins whole; nothing is taken from the shared one.
        QTest::newRow("both folders: the user's wins")
            << bytes("0\n0\n1") << bytes("1\n1\n2") << R(S { false, false, kSpanish });
        QTest::newRow("only the shared one")
            << none << bytes("1\n1\n2") << R(S { true, true, kFrench });
    }
    void reading()
    {
        QFETCH(std::optional<QByteArray>, user);
        QFETCH(std::optional<QByteArray>, shared);
        QFETCH(std::optional<preffile::Settings>, expected);
        // Files the row leaves as none are never made.
        if (user)
            QVERIFY(writeBytes(userFile(), *user));
        if (shared)
            QVERIFY(writeBytes(sharedFile(), *shared));
        QCOMPARE(preffile::read(), expected);
    }

    void sharedFileInALaterFolder()
    {
        // A desktop's own folder comes first and holds no file: the one behind it is read.
        const QString second = m_dir->filePath(QStringLiteral("xdg2/VUXCB1Pref"));
        QVERIFY(writeBytes(second, "1\n0\n1"));
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { true, false, kSpanish }));
        // The first folder's file goes before it.
        QVERIFY(writeBytes(sharedFile(), "0\n1\n2"));
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { false, true, kFrench }));
    }

    void unreadableFileCountsAsMissing()
    {
        // Something that exists but cannot be read as a file (root reads any mode bits).
        QVERIFY(QDir().mkpath(userFile()));
        QCOMPARE(preffile::read(), std::nullopt);
        QVERIFY(writeBytes(sharedFile(), "0\n1\n1"));
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { false, true, kSpanish }));
    }

    // The language goes out as 0, 1 or 2, with no line end after the third line; an unknown name
    // goes out as 0.
    void writtenBytes_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("on, off, French") << true << false << kFrench << QByteArray("1\n0\n2");
        QTest::newRow("off, on, Spanish") << false << true << kSpanish << QByteArray("0\n1\n1");
        QTest::newRow("on, on, English") << true << true << kEnglish << QByteArray("1\n1\n0");
        QTest::newRow("unknown language")
            << false << false << QStringLiteral("Klingon") << QByteArray("0\n0\n0");
    }
    void writtenBytes()
    {
        QFETCH(bool, sound);
        QFETCH(bool, printing);
        QFETCH(QString, language);
        QFETCH(QByteArray, bytes);
        // The user's folder is created on the way, and with the folder above it, for its owner
        // only, whatever the umask lets through.
        const mode_t oldMask = ::umask(022);
        const bool written = bool(preffile::write({ sound, printing, language }));
        ::umask(oldMask);
        QVERIFY(written);
        QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("home/config"))), 0700);
        QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("home"))), 0700);
        QCOMPARE(readBytes(userFile()), bytes);
        QCOMPARE(readBytes(sharedFile()), QByteArray("<missing>"));
        // Exactly one entry, hidden ones included, means no temporary file outlived the write.
        QCOMPARE(QDir(QFileInfo(userFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("VUXCB1Pref") });
    }

    void writtenSettingsReadBack()
    {
        // A writable shared copy does not take the write away from the user's folder, so the
        // next start reads what was written.
        QVERIFY(writeBytes(sharedFile(), "1\n1\n1"));
        QVERIFY(writeBytes(userFile(), "1\n1\n1"));
        const preffile::Settings settings { false, false, kFrench };
        QVERIFY(preffile::write(settings));
        QCOMPARE(preffile::read(), std::optional(settings));
        // The shared file keeps its bytes although it was writable.
        QCOMPARE(readBytes(sharedFile()), QByteArray("1\n1\n1"));
    }

    void sharedFolderWhenTheUsersCannotBeWritten()
    {
        // The user's folder would have to be made inside a plain file.
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("home/plain")), "x"));
        // The user's folder would lie below the plain file home/plain, so write() goes to xdg
        // instead.
        qputenv(
            "XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("home/plain/config")).toLocal8Bit());
        const preffile::Settings settings { false, true, kSpanish };
        QVERIFY(preffile::write(settings));
        QCOMPARE(readBytes(sharedFile()), QByteArray("0\n1\n1"));
        QCOMPARE(preffile::read(), std::optional(settings));
    }

    void nowhereToWrite()
    {
        // Every folder write() could use lies under a plain file, so it fails. The anchored
        // pattern must match the whole warning.
        QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("plain")), "x"));
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("plain/config")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_dir->filePath(QStringLiteral("plain/xdg")).toLocal8Bit());
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^VUX Coloring Book: the preferences could not be "
                                              "saved .*this run only\\.$")));
        QVERIFY(!preffile::write({ true, false, kEnglish }));
    }

    void failedWriteKeepsTheOldFile()
    {
        QVERIFY(writeBytes(userFile(), "0\n0\n1"));
        QVERIFY(writeBytes(sharedFile(), "1\n1\n2"));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        {
            // The disk takes two bytes of the five and then reports itself full.
            FileSizeLimit limit(2);
            QVERIFY(!preffile::write({ true, false, kEnglish }));
        }
        QCOMPARE(readBytes(userFile()), QByteArray("0\n0\n1"));
        QCOMPARE(readBytes(sharedFile()), QByteArray("1\n1\n2"));
        // No half-written temporary file is left beside them.
        QCOMPARE(
            QDir(QFileInfo(userFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(),
            1);
        QCOMPARE(QDir(QFileInfo(sharedFile()).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden)
                     .size(),
            1);
    }

    void oversizedFileCountsAsUnreadable_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        // kMaxFileBytes itself is still accepted, and one byte more is not.
        QTest::newRow("at the limit") << preffile::kMaxFileBytes << true;
        QTest::newRow("one byte over") << preffile::kMaxFileBytes + 1 << false;
        QTest::newRow("beyond memory") << kBeyondMemory << false;
    }
    void oversizedFileCountsAsUnreadable()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QVERIFY(writeBytes(sharedFile(), "1\n1\n1"));
        // resize pads the file with zeros after these three lines, which keeps their values
        // readable at the limit.
        QVERIFY(writeBytes(userFile(), "0\n1\n2\n"));
        const auto removeBigFile = qScopeGuard([this] { QFile::remove(userFile()); });
        // The rest of the file is zeros, after the three lines that count.
        QVERIFY2(QFile(userFile()).resize(size), "the file system takes no file of that size");
        const preffile::Settings user { false, true, kFrench };
        const preffile::Settings shared { true, true, kSpanish };
        QCOMPARE(preffile::read(), std::optional(read ? user : shared));
    }

    // Root writes through any mode bits: the read-only rows then run in a process of the user
    // nobody. The copy that nothing can replace is a link into /proc, which takes no new file
    // from anyone.
    void copyTheWriteCannotReplaceKeepsItOutOfTheSharedFolder_data()
    {
        // setup names how the user's copy is locked. needsModeBits is false only for the /proc
        // link, which root cannot replace either.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("needsModeBits");
        QTest::newRow("read-only copy") << "file 0444" << true;
        QTest::newRow("copy in a read-only folder") << "folder 0555" << true;
        QTest::newRow("copy nothing can replace") << "link to /proc/version" << false;
    }
    void copyTheWriteCannotReplaceKeepsItOutOfTheSharedFolder()
    {
        QFETCH(QString, setup);
        QFETCH(bool, needsModeBits);
        const QString userFolder = QFileInfo(userFile()).absolutePath();
        QVERIFY(writeBytes(userFile(), "0\n0\n1"));
        if (setup == QLatin1String("link to /proc/version")) {
            QVERIFY(QFile::remove(userFile()));
            QVERIFY(QFile::link(QStringLiteral("/proc/version"), userFile()));
        }
        const QByteArray userBefore = readBytes(userFile());
        // Root ignores 0444 and 0555, so only in that case do those rows run the write as nobody.
        const bool asNobody = needsModeBits && ::geteuid() == 0;
        if (asNobody) {
            // Everything belongs to nobody, who can then write the shared folder like a user
            // with a writable one.
            QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
            QDirIterator all(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (all.hasNext())
                QVERIFY(::lchown(QFile::encodeName(all.next()).constData(), 65534, 65534) == 0);
        }
        // Restores writable modes at the end so the tree can be removed in cleanup.
        const auto restore = qScopeGuard([&] {
            ::chmod(QFile::encodeName(userFolder).constData(), 0755);
            ::chmod(QFile::encodeName(userFile()).constData(), 0644);
        });
        if (setup == QLatin1String("file 0444"))
            QVERIFY(::chmod(QFile::encodeName(userFile()).constData(), 0444) == 0);
        if (setup == QLatin1String("folder 0555"))
            QVERIFY(::chmod(QFile::encodeName(userFolder).constData(), 0555) == 0);

        if (asNobody) {
            // A copy of the helper inside the tree, executable by all, runs through setpriv as
            // nobody with no extra groups.
            const QString helper = m_dir->filePath(QStringLiteral("prefwrite"));
            QVERIFY(QFile::copy(QStringLiteral(VUX_PREFWRITE), helper));
            QVERIFY(::chmod(QFile::encodeName(helper).constData(), 0755) == 0);
            QProcess nobody;
            nobody.start(QStringLiteral("setpriv"),
                { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"), helper,
                    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("French") });
            // If setpriv never starts, waitForFinished returns false and the check fails.
            QVERIFY(nobody.waitForFinished(60000));
            const QByteArray errors = nobody.readAllStandardError();
            // Any exit code but 10 or 11, or a crash, is taken as nobody's process not having run,
            // and the row is skipped.
            if (nobody.exitStatus() != QProcess::NormalExit
                || (nobody.exitCode() != 10 && nobody.exitCode() != 11))
                QSKIP(qPrintable(QStringLiteral("Running as root, which writes any file whatever "
                                                "its mode, and no process of the user nobody "
                                                "could be started to write instead: ")
                    + QString::fromLocal8Bit(errors)));
            // Only 11, together with the save warning on standard error, passes.
            QCOMPARE(nobody.exitCode(), 11);
            QVERIFY2(errors.contains("could not be saved"), errors.constData());
        } else {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^VUX Coloring Book: the preferences could not "
                                                  "be saved .*this run only\\.$")));
            QVERIFY(!preffile::write({ true, false, kFrench }));
        }
        // The write neither fell back to the shared folder nor changed the user's copy.
        QCOMPARE(readBytes(sharedFile()), QByteArray("<missing>"));
        QCOMPARE(readBytes(userFile()), userBefore);
    }

    void windowLayout()
    {
        wPreferences *w = openPreferences();
        QVERIFY(w);
        // Minimum and maximum sizes are equal, so the 320 by 236 window cannot be resized.
        QCOMPARE(w->size(), QSize(320, 236));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(w->Rectangle1()->geometry(), QRect(0, 0, 45, 286));
        QCOMPARE(w->Rectangle1()->fillColor(), QColor(0xff, 0, 0));
        QCOMPARE(w->CheckBox1()->geometry(), QRect(124, 24, 100, 20));
        QCOMPARE(w->CheckBox2()->geometry(), QRect(124, 57, 153, 20));
        QCOMPARE(w->gbLanguage()->geometry(), QRect(60, 95, 247, 121));
        // The radio buttons are children of gbLanguage, so their positions are mapped into window
        // coordinates: English at y 124 lies 29 pixels below the group's top at 95.
        auto inWindow = [w](QWidget *c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
        QCOMPARE(inWindow(w->rbEnglish()), QRect(77, 124, 214, 20));
        QCOMPARE(inWindow(w->rbFrench()), QRect(77, 154, 214, 20));
        QCOMPARE(inWindow(w->rbSpanish()), QRect(77, 185, 214, 20));
        QCOMPARE(w->rbFrench()->text(), QStringLiteral("French - French"));
        // Tab order English, Spanish, French although French is shown in the middle.
        QCOMPARE(w->rbEnglish()->nextInFocusChain(), w->rbSpanish());
        QCOMPARE(w->rbSpanish()->nextInFocusChain(), w->rbFrench());
        // The family comes from sTheFont, which init sets to Geneva.
        QCOMPARE(w->CheckBox1()->font().family(), QStringLiteral("Geneva"));
    }

    void windowTexts_data()
    {
        // Each row gives the sLanguage the window opens with, the buttons clicked in order, the
        // button then expected checked, and six texts.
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
        // An empty sLanguage opens the window in English.
        QTest::newRow("unknown language opens English")
            << QString() << QStringList() << "rbEnglish"
            << QStringList { "Preferences", "Sound", "Enable Printing", "Language",
                   "English - Inglés", "Spanish- Español" };
        // Chosen by its button, French gives "Anglais - Inglés", while opening in French gives
        // "Anglais - English": the two paths label the buttons differently, and the rows pin both.
        QTest::newRow("French chosen by its button")
            << kEnglish << QStringList { "rbFrench" } << "rbFrench"
            << QStringList { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés",
                   "Espagnol- Español" };
        // Ending on the language the window opened in still counts as a change.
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
    void windowTexts()
    {
        QFETCH(QString, opensIn);
        QFETCH(QStringList, clicks);
        QFETCH(QString, checked);
        QFETCH(QStringList, texts);
        // Set before opening, because the window reads it when it opens.
        sLanguage = opensIn;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        for (const QString &name : clicks)
            QTest::mouseClick(
                w->findChild<QRadioButton *>(name), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(w->findChild<QRadioButton *>(checked)->isChecked());
        const QStringList shown { w->windowTitle(), w->CheckBox1()->text(), w->CheckBox2()->text(),
            w->gbLanguage()->title(), w->rbEnglish()->text(), w->rbSpanish()->text() };
        QCOMPARE(shown, texts);
        QCOMPARE(w->rbFrench()->text(), QStringLiteral("French - French"));
        // The button in front names the language.
        const std::map<QString, QString> languages { { "rbEnglish", kEnglish },
            { "rbSpanish", kSpanish }, { "rbFrench", kFrench } };
        // sLanguage follows the chosen button at once, before the window closes.
        QCOMPARE(sLanguage, languages.at(checked));
        // Only a language the user chose counts as a change, not the opening's selection.
        QCOMPARE(w->bChanged, !clicks.isEmpty());
    }

    void checkBoxesActAtOnce()
    {
        // Set before opening so the check boxes start checked and unchecked as the first two
        // checks expect.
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
        // Clicks change the globals straight away, but nothing is on disk before closing.
        QCOMPARE(readBytes(userFile()), QByteArray("<missing>"));
        // Changes made with the check boxes only are saved too.
        closePreferences();
        // Sound off, printing on and English, written when the window closes.
        QCOMPARE(readBytes(userFile()), QByteArray("0\n1\n0"));
    }

    void switchingSoundOffSilencesTheWaitingDirectionSound()
    {
        QTemporaryDir dir;
        QVERIFY(listen::write(dir.filePath("random.wav"), listen::wav(0.25, 1600)));
        QVERIFY(listen::write(dir.filePath("back.wav"), listen::wav(2.0, 400)));
        // Both sounds go into the globals that playPageTurnSound uses. The capture starts before
        // playback so its frame count covers the whole test.
        sndRandom = platform::Sound::open(dir.filePath("random.wav"));
        sndPageBack = platform::Sound::open(dir.filePath("back.wav"));
        QVERIFY(sndRandom && sndPageBack);
        bSoundOn = true;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        platform::audio::Capture capture;
        playPageTurnSound(PageTurn::Random, 40, 12);
        QVERIFY(sndRandom->isPlaying());
        QTest::mouseClick(w->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(!bSoundOn);
        // Switching sound off must stop the random sound within three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!sndRandom->isPlaying(), 3000);
        // A tenth of a second on, the long page-back sound would still be playing had it started.
        QVERIFY(listen::waitForFrames(capture, listen::played(capture) + 4800));
        QVERIFY(!sndPageBack->isPlaying());
        closePreferences();
        // The sounds are released so that no later test meets them.
        sndRandom.reset();
        sndPageBack.reset();
    }

    void oneWindowAtATime()
    {
        sLanguage = kSpanish;
        wPreferences *first = openPreferences();
        QVERIFY(first);
        QTest::mouseClick(first->rbEnglish(), Qt::LeftButton, {}, QPoint(8, 10));
        // A second showWindow while the window is open returns the same window and does not rerun
        // its opening, so the title keeps the English chosen by the click.
        QCOMPARE(wPreferences::showWindow(), first);
        QCOMPARE(first->windowTitle(), QStringLiteral("Preferences"));
        closePreferences();
        // After closing, no instance remains.
        QCOMPARE(wPreferences::instance(), nullptr);
        // A new window runs its opening again.
        sLanguage = kFrench;
        wPreferences *second = openPreferences();
        QVERIFY(second);
        QCOMPARE(second->windowTitle(), QStringLiteral("Préférences"));
    }

    void closingRefreshesTheColouringWindowAndTheMenus_data()
    {
        // Each row gives the buttons clicked and what the colouring window, its caption, the File
        // menu and the file must show after closing.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("pageLabel");
        QTest::addColumn<QString>("random");
        QTest::addColumn<Language>("captionLanguage");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QByteArray>("file");
        // In "1\n0\n1", sound on and printing off come from init and Spanish is 1.
        QTest::newRow("Spanish") << QStringList { "rbSpanish" } << "Página 37 de 100"
                                 << "Azar" << Language::Spanish << "Arhivo"
                                 << QByteArray("1\n0\n1");
        QTest::newRow("French") << QStringList { "rbFrench" } << "Page 37 de 100"
                                << "Aléatoire" << Language::French << "Fichier"
                                << QByteArray("1\n0\n2");
        // Returning to English still writes the file, with 0 as its language.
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
        // Setting iPageNumber directly does not refresh the label, so it only shows 37 once
        // closing refreshes the window.
        coloring->iPageNumber = 37;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        for (const QString &name : clicks)
            QTest::mouseClick(
                w->findChild<QRadioButton *>(name), Qt::LeftButton, {}, QPoint(8, 10));

        // Until the window closes, what is shown stays as it was.
        QCOMPARE(coloring->stPage()->text(), QStringLiteral("Page 1 of 100"));
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), QStringLiteral("File"));
        QCOMPARE(bar->item(QStringLiteral("mHelp"))->text(), QStringLiteral("Help"));

        closePreferences();
        QCOMPARE(coloring->stPage()->text(), pageLabel);
        QCOMPARE(coloring->BevelButton1()->text(), random);
        // The caption must match the one captions::text gives for page 37 in the chosen language.
        QCOMPARE(coloring->stCaption()->text(), captions::text(37, captionLanguage));
        QCOMPARE(bar->item(QStringLiteral("FileMenu"))->text(), fileMenu);
        QCOMPARE(readBytes(userFile()), file);
    }

    void closingLeavesAClosedColouringWindowAlone()
    {
        const auto coloring = openColoringWindow();
        auto *bar = qobject_cast<MenuBar *>(coloring->menuWidget());
        // With the colouring window counted as closed, its texts stay English, while the menu bar
        // still changes and the file is still written.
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

    // What assistive technology reads follows the language: the Preferences window's own
    // controls as soon as a language is chosen, the colouring window's when the window closes.
    void accessibleNamesFollowTheLanguage_data()
    {
        // Each row gives the language button and the names expected in both windows after closing.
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
                                        "Color actual", "Página siguiente" };
        QTest::newRow("French")
            << "rbFrench"
            << QStringList { "Préférences", "Audio", "Imprimer", "Langue", "Anglais - Inglés" }
            << QStringList { "Rouge", "Page 37 : " + captions::text(37, Language::French).trimmed(),
                   "Couleur actuelle", "Page suivante" };
    }
    void accessibleNamesFollowTheLanguage()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, preferences);
        QFETCH(QStringList, coloring);
        const auto c = openColoringWindow();
        // Set directly, without a refresh, so the names change only when closing refreshes the
        // colouring window.
        c->iPageNumber = 37;
        auto colouringNames = [&c] {
            return QStringList { accessible::name(c->Rectangle(1)), accessible::name(c->Canvas1()),
                accessible::name(c->ovlCurrentColor()), accessible::name(c->bbNext()) };
        };
        // Taken before the Preferences window opens; the colouring window's names must not change
        // until it closes.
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
        // The picture's name is the page number and the trimmed caption, with French writing a
        // space before the colon.
        QCOMPARE(colouringNames(), coloring);
        // After the refresh, the button and the page label are named by their own texts.
        QCOMPARE(accessible::name(c->BevelButton1()), c->BevelButton1()->text());
        QCOMPARE(accessible::name(c->stPage()), c->stPage()->text());
    }

    // Closing writes the file when something in it changed, and only then; only a language
    // chosen refreshes the other windows' texts.
    void closingWritesOnlyAChange_data()
    {
        // Each row gives the control clicked, or none, and the bytes the file holds after closing.
        QTest::addColumn<QString>("click");
        QTest::addColumn<QByteArray>("file");
        // When nothing changed, closing writes no file.
        QTest::newRow("nothing changed") << QString() << QByteArray("<missing>");
        QTest::newRow("sound flipped") << "CheckBox1" << QByteArray("0\n0\n0");
        QTest::newRow("printing flipped") << "CheckBox2" << QByteArray("1\n1\n0");
        QTest::newRow("Spanish chosen") << "rbSpanish" << QByteArray("1\n0\n1");
    }
    void closingWritesOnlyAChange()
    {
        QFETCH(QString, click);
        QFETCH(QByteArray, file);
        const auto coloring = openColoringWindow();
        wPreferences *w = openPreferences();
        QVERIFY(w);
        if (!click.isEmpty())
            QTest::mouseClick(w->findChild<QWidget *>(click), Qt::LeftButton, {}, QPoint(8, 10));
        // bChanged is set only by the language buttons, yet closing still saves a flipped check
        // box.
        QCOMPARE(w->bChanged, click.startsWith(QLatin1String("rb")));
        closePreferences();
        QCOMPARE(readBytes(userFile()), file);
    }

    void unsavedChoicesAreTold_data()
    {
        // readOnly locks both folders, userCopy makes a user file first, and message is how the
        // warning to the user must begin, or empty when nothing is to be told.
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("userCopy");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved: nothing to tell") << false << false << kEnglish << QString();
        QTest::newRow("read-only, with the user's copy")
            << true << true << kEnglish << QStringLiteral("Your preferences could not be saved.");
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
        const QString user = m_dir->filePath(QStringLiteral("home/config"));
        const QString shared = m_dir->filePath(QStringLiteral("xdg"));
        QVERIFY(QDir().mkpath(user));
        // A user copy exists, so the write stays with the user's folder, and the message names
        // only that folder.
        if (userCopy)
            QVERIFY(writeBytes(userFile(), "0\n0\n0"));
        if (readOnly) {
            // 0500 on both folders stops either of them from taking a new or replaced file.
            QVERIFY(::chmod(QFile::encodeName(user).constData(), 0500) == 0);
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0500) == 0);
            // Only the read-only rows expect the logged warning.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not be saved")));
        }
        // Restores 0700 so the tree can be removed in cleanup.
        const auto restoreModes = qScopeGuard([&] {
            ::chmod(QFile::encodeName(user).constData(), 0700);
            ::chmod(QFile::encodeName(shared).constData(), 0700);
        });
        QStringList told;
        // Collects every message meant for the user. The guard restores a silent handler when the
        // test ends.
        platform::setMessageHandler([&told](const QString &text) { told.append(text); });
        const auto quiet = qScopeGuard([] { platform::setMessageHandler([](const QString &) {}); });

        sLanguage = language;
        wPreferences *w = openPreferences();
        QVERIFY(w);
        // Something to save.
        QTest::mouseClick(w->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        {
            // The capability is dropped only around closing, where the write happens. Root that
            // cannot drop it skips the row.
            const ModesApplyToRoot asAUser;
            if (asAUser.failed())
                QSKIP("Running as root without the right to give up overriding folder modes");
            closePreferences();
        }
        if (message.isEmpty()) {
            QCOMPARE(told, QStringList());
            return;
        }
        QCOMPARE(told.size(), 1);
        // Exactly one message, and it begins with the text in the chosen language.
        QVERIFY2(told[0].startsWith(message), qPrintable(told[0]));
        // The folders tried are named, the shared one only when it was tried.
        QVERIFY2(told[0].contains(user), qPrintable(told[0]));
        // The shared path is matched only before a line end or at the very end, because "xdg" is
        // also the start of "xdg2".
        QCOMPARE(
            told[0].contains(shared + QLatin1Char('\n')) || told[0].endsWith(shared), !userCopy);
        // The choices hold all the same.
        QCOMPARE(sLanguage, language);
    }

    // Last: the real quit leaves the program quitting for good.
    void quittingClosesThePreferencesWindowWhichSaves()
    {
        const auto coloring = openColoringWindow();
        wPreferences *w = openPreferences();
        QVERIFY(w);
        QTest::mouseClick(w->rbFrench(), Qt::LeftButton, {}, QPoint(8, 10));
        // The test's quit handler is removed, so choosing FileQuit quits for real.
        platform::setQuitHandler({});
        qobject_cast<MenuBar *>(coloring->menuWidget())->choose(QStringLiteral("FileQuit"));
        QVERIFY(platform::isQuitting());
        // Quitting closes the Preferences window, which saves the French choice with sound on and
        // printing off.
        QCOMPARE(readBytes(userFile()), QByteArray("1\n0\n2"));
        QVERIFY(!bColoringPagesIsOpen);
        // The window is deleted later, so the check waits for it.
        QTRY_COMPARE(wPreferences::instance(), nullptr);
    }
};

QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
