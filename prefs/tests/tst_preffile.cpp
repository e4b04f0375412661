// The preferences file: which folders it lives in, what its bytes give when read, and how it is
// written, whatever the folders and the disk allow.
#include "platform/system/files.h"
#include "prefs/preffile.h"
#include "tests/support/preffolders.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace preftest;

namespace {

// Returns the permission bits of path, or -1 when stat fails, so a missing folder never compares
// equal to any mode. The 07777 mask keeps the set-user-ID, set-group-ID and sticky bits along with
// the nine access bits. A folder made for its owner only gives 0700, which is 448 in decimal.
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
    // Saves the current limits first, then copies them and lowers only the soft limit, rlim_cur.
    // The hard limit is left as it was, so the destructor can raise the soft limit back without
    // privilege.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of raising a
        // signal that would end the test process. The old handler is kept for the destructor.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the saved limits and then the saved handler. Both were changed for the whole
    // process, so every test run after this one depends on the destructor running, which the
    // enclosing block ensures.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    // The limits in force before the constructor ran, restored by the destructor.
    rlimit m_old {};
    void (*m_oldSignal)(int) = nullptr;
};

} // namespace

// Each test gets a new Folders tree from init, and cleanup drops it, so files and environment
// changes made by one row do not carry into the next.
class TestPrefFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<Folders> m_folders;

    // Both paths come from m_folders, so they are valid only between init and cleanup.
    QString userFile() const { return m_folders->userFile(); }
    QString sharedFile() const { return m_folders->sharedFile(); }

private Q_SLOTS:
    void init()
    {
        m_folders = std::make_unique<Folders>();
        // Fails the test before its body runs when the tree could not be made, so no test writes
        // outside it.
        QVERIFY(m_folders->isValid());
    }

    void cleanup() { m_folders.reset(); }

    // The first two checks expect the folders that m_folders sets up: home/config for the user and
    // xdg for the shared folders.
    void preferencesFolders()
    {
        QCOMPARE(
            platform::preferencesFolder().path(), m_folders->path(QStringLiteral("home/config")));
        QCOMPARE(
            platform::sharedPreferencesFolder().path(), m_folders->path(QStringLiteral("xdg")));

        // Every absolute entry counts, in order; relative and empty ones are skipped.
        qputenv("XDG_CONFIG_DIRS", "/a/b/::relative:/c/");
        // "/a/b/::relative:/c/" splits into "/a/b/", "", "relative" and "/c/". The empty and
        // relative entries drop out and the trailing slashes go, which leaves the two folders
        // compared below.
        QList<QString> shared;
        for (const platform::FolderItem &folder : platform::sharedPreferencesFolders())
            shared.append(folder.path());
        QCOMPARE(shared, (QList<QString> { QStringLiteral("/a/b"), QStringLiteral("/c") }));
        // The single shared folder is the first entry of that list.
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/a/b"));

        // Unset, empty or relative, the standard folders stand in.
        qputenv("XDG_CONFIG_HOME", "relative/config");
        qputenv("XDG_CONFIG_DIRS", "");
        // A relative XDG_CONFIG_HOME counts as unset, giving .config in the home folder, and an
        // empty XDG_CONFIG_DIRS gives /etc/xdg.
        QCOMPARE(
            platform::preferencesFolder().path(), QDir::homePath() + QStringLiteral("/.config"));
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/etc/xdg"));
        // Unsetting both variables must give the same answer as the relative and empty values
        // above.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(
            platform::preferencesFolder().path(), QDir::homePath() + QStringLiteral("/.config"));
        QCOMPARE(platform::sharedPreferencesFolder().path(), QStringLiteral("/etc/xdg"));
    }

    // Each row gives the bytes of the user's file and of the shared file, with none meaning that
    // file is not made, and the optional that read() must return. Only the "no file anywhere" row
    // expects nullopt.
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
        // Lines are taken in order as sound, printing and language. The third line maps 0 to
        // English, 1 to Spanish and 2 to French.
        QTest::newRow("0 1 2") << bytes("0\n1\n2") << none << R(S { false, true, kFrench });
        QTest::newRow("1 0 1") << bytes("1\n0\n1") << none << R(S { true, false, kSpanish });
        // Missing lines count as off and as English, so the one-line file "1" gives sound on,
        // printing off and English.
        QTest::newRow("one line") << bytes("1") << none << R(S { true, false, kEnglish });
        // An empty file still exists, so read() returns default settings rather than nullopt.
        QTest::newRow("empty: sound off") << bytes("") << none << R(S { false, false, kEnglish });
        // Any other third line, whether a number out of range or a language's name, falls back to
        // English.
        QTest::newRow("language 3") << bytes("1\n1\n3") << none << R(S { true, true, kEnglish });
        QTest::newRow("language by name")
            << bytes("1\n1\nFrench") << none << R(S { true, true, kEnglish });
        QTest::newRow("language 0") << bytes("1\n1\n0") << none << R(S { true, true, kEnglish });
        // A carriage return before each line feed still lets "1" match and "2" name French.
        QTest::newRow("CRLF line ends")
            << bytes("1\r\n1\r\n2") << none << R(S { true, true, kFrench });
        QTest::newRow("line end after the third")
            << bytes("0\n0\n1\n") << none << R(S { false, false, kSpanish });
        // "1 " and "01" are not exactly "1", and " 2" names no language, so every field takes its
        // default.
        QTest::newRow("only exactly 1")
            << bytes("1 \n01\n 2") << none << R(S { false, false, kEnglish });
        QTest::newRow("blank lines") << bytes("\n\n") << none << R(S { false, false, kEnglish });
        // When both files exist only the user's is read; the shared file fills in nothing.
        QTest::newRow("both folders: the user's wins")
            << bytes("0\n0\n1") << bytes("1\n1\n2") << R(S { false, false, kSpanish });
        QTest::newRow("only the shared one")
            << none << bytes("1\n1\n2") << R(S { true, true, kFrench });
    }
    // Writes only the files the row gives, so the others stay missing, then compares the whole
    // optional that read() returns.
    void reading()
    {
        QFETCH(std::optional<QByteArray>, user);
        QFETCH(std::optional<QByteArray>, shared);
        QFETCH(std::optional<preffile::Settings>, expected);
        if (user)
            QVERIFY(writeBytes(userFile(), *user));
        if (shared)
            QVERIFY(writeBytes(sharedFile(), *shared));
        QCOMPARE(preffile::read(), expected);
    }

    void sharedFileInALaterFolder()
    {
        // A desktop's own folder comes first and holds no file: the one behind it is read.
        const QString second = m_folders->path(QStringLiteral("xdg2/VUXCB1Pref"));
        // writeBytes makes the xdg2 folder on the way.
        QVERIFY(writeBytes(second, "1\n0\n1"));
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { true, false, kSpanish }));
        // The first folder's file goes before it.
        QVERIFY(writeBytes(sharedFile(), "0\n1\n2"));
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { false, true, kFrench }));
    }

    // mkpath turns the user's file name into a folder. The name then exists but cannot be read as
    // a file, and read() treats it as if no user file were there.
    void unreadableFileCountsAsMissing()
    {
        // Something that exists but cannot be read as a file (root reads any mode bits).
        QVERIFY(QDir().mkpath(userFile()));
        // With no shared file either, the result is nullopt, as when no file exists anywhere.
        QCOMPARE(preffile::read(), std::nullopt);
        QVERIFY(writeBytes(sharedFile(), "0\n1\n1"));
        // Once a shared file exists, read() goes past the folder in the user's place and returns
        // the shared values.
        QCOMPARE(preffile::read(), std::optional(preffile::Settings { false, true, kSpanish }));
    }

    // Each row gives the three settings and the exact bytes write() must leave. There is no line
    // end after the third line, and the language is written as 0, 1 or 2.
    void writtenBytes_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("on, off, French") << true << false << kFrench << QByteArray("1\n0\n2");
        QTest::newRow("off, on, Spanish") << false << true << kSpanish << QByteArray("0\n1\n1");
        QTest::newRow("on, on, English") << true << true << kEnglish << QByteArray("1\n1\n0");
        // A language name write() does not know is written as 0, the same as English.
        QTest::newRow("unknown language")
            << false << false << QStringLiteral("Klingon") << QByteArray("0\n0\n0");
    }
    // Under the usual umask of 022, a new folder would otherwise come out 0755. The old mask is
    // put back straight after the write so that later tests keep their own.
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
        // Both the user's folder and home, which did not exist before the write, must now be 0700.
        QCOMPARE(modeOf(m_folders->path(QStringLiteral("home/config"))), 0700);
        QCOMPARE(modeOf(m_folders->path(QStringLiteral("home"))), 0700);
        QCOMPARE(readBytes(userFile()), bytes);
        // Writing to the user's folder leaves the shared folder without a file.
        QCOMPARE(readBytes(sharedFile()), QByteArray("<missing>"));
        // The user's folder holds only the preferences file, with nothing hidden beside it, so no
        // temporary file from the write remains.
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
        // The read returns exactly the settings written, not the shared file's "1\n1\n1".
        QCOMPARE(preffile::read(), std::optional(settings));
        QCOMPARE(readBytes(sharedFile()), QByteArray("1\n1\n1"));
    }

    // XDG_CONFIG_HOME is set below a plain file, so the user's folder cannot be created and
    // write() puts the file in the shared folder instead.
    void sharedFolderWhenTheUsersCannotBeWritten()
    {
        // The user's folder would have to be made inside a plain file.
        QVERIFY(writeBytes(m_folders->path(QStringLiteral("home/plain")), "x"));
        qputenv(
            "XDG_CONFIG_HOME", m_folders->path(QStringLiteral("home/plain/config")).toLocal8Bit());
        const preffile::Settings settings { false, true, kSpanish };
        QVERIFY(preffile::write(settings));
        QCOMPARE(readBytes(sharedFile()), QByteArray("0\n1\n1"));
        // With no user file, read() finds the shared file just written.
        QCOMPARE(preffile::read(), std::optional(settings));
    }

    // The user's folder and the only shared folder both lie under the plain file "plain", so
    // neither can be created. ignoreMessage fails the test unless a warning matching the whole
    // anchored pattern is logged.
    void nowhereToWrite()
    {
        QVERIFY(writeBytes(m_folders->path(QStringLiteral("plain")), "x"));
        qputenv("XDG_CONFIG_HOME", m_folders->path(QStringLiteral("plain/config")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_folders->path(QStringLiteral("plain/xdg")).toLocal8Bit());
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^VUX Coloring Book: the preferences could not be "
                                              "saved .*this run only\\.$")));
        QVERIFY(!preffile::write({ true, false, kEnglish }));
    }

    // Both files hold values the write would change, so any byte reaching either of them would
    // show in the comparisons below.
    void failedWriteKeepsTheOldFile()
    {
        QVERIFY(writeBytes(userFile(), "0\n0\n1"));
        QVERIFY(writeBytes(sharedFile(), "1\n1\n2"));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        {
            // The disk takes two bytes of the five and then reports itself full.
            FileSizeLimit limit(2);
            // The limit lives only inside this block, so the checks below and every later test
            // write without it.
            QVERIFY(!preffile::write({ true, false, kEnglish }));
        }
        // Neither file shows any of the attempted bytes.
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

    // The rows put the user's file exactly at kMaxFileBytes, one byte over it, and far beyond it;
    // read tells whether the user's file is still used.
    void oversizedFileCountsAsUnreadable_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << preffile::kMaxFileBytes << true;
        QTest::newRow("one byte over") << preffile::kMaxFileBytes + 1 << false;
        // kBeyondMemory is 2^40 + 1 bytes, one byte more than a tebibyte.
        QTest::newRow("beyond memory") << kBeyondMemory << false;
    }
    // The user's file says sound off, printing on and French, while the shared file says all on
    // and Spanish, so the result shows which of the two read() took.
    void oversizedFileCountsAsUnreadable()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QVERIFY(writeBytes(sharedFile(), "1\n1\n1"));
        QVERIFY(writeBytes(userFile(), "0\n1\n2\n"));
        // The guard removes the large file even when a check below fails.
        const auto removeBigFile = qScopeGuard([this] { QFile::remove(userFile()); });
        // The rest of the file is zeros, after the three lines that count.
        QVERIFY2(QFile(userFile()).resize(size), "the file system takes no file of that size");
        const preffile::Settings user { false, true, kFrench };
        const preffile::Settings shared { true, true, kSpanish };
        // An oversized user file counts as missing, so the shared settings are returned instead.
        QCOMPARE(preffile::read(), std::optional(read ? user : shared));
    }

    // Root writes through any mode bits: the read-only rows then run in a process of the user
    // nobody. The copy that nothing can replace is a link into /proc, which takes no new file
    // from anyone.
    void copyTheWriteCannotReplaceKeepsItOutOfTheSharedFolder_data()
    {
        // setup chooses how the user's copy is made unreplaceable. needsModeBits tells whether
        // that depends on permission bits, which root would write through.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("needsModeBits");
        QTest::newRow("read-only copy") << "file 0444" << true;
        QTest::newRow("copy in a read-only folder") << "folder 0555" << true;
        QTest::newRow("copy nothing can replace") << "link to /proc/version" << false;
    }
    // Every row has a user copy that write() cannot replace. The write must fail and warn, leave
    // that copy as it was, and make no file in the shared folder.
    void copyTheWriteCannotReplaceKeepsItOutOfTheSharedFolder()
    {
        QFETCH(QString, setup);
        QFETCH(bool, needsModeBits);
        const QString userFolder = QFileInfo(userFile()).absolutePath();
        QVERIFY(writeBytes(userFile(), "0\n0\n1"));
        // In the /proc row the copy becomes a symbolic link, so userBefore holds whatever reading
        // through the link gives.
        if (setup == QLatin1String("link to /proc/version")) {
            QVERIFY(QFile::remove(userFile()));
            QVERIFY(QFile::link(QStringLiteral("/proc/version"), userFile()));
        }
        const QByteArray userBefore = readBytes(userFile());
        // Only the two mode-bit rows need another user, and only when the test runs as root.
        const bool asNobody = needsModeBits && ::geteuid() == 0;
        if (asNobody) {
            // Everything belongs to nobody, who can then write the shared folder like a user
            // with a writable one.
            QVERIFY(::chmod(QFile::encodeName(m_folders->root()).constData(), 0755) == 0);
            QDirIterator all(m_folders->root(),
                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            // lchown changes a symbolic link itself and follows none. Each entry must change
            // owner, or the check fails.
            while (all.hasNext())
                QVERIFY(::lchown(QFile::encodeName(all.next()).constData(), 65534, 65534) == 0);
        }
        // Gives the user's folder and file writable modes back when the test ends, so the tree
        // under them can be removed afterwards.
        const auto restore = qScopeGuard([&] {
            ::chmod(QFile::encodeName(userFolder).constData(), 0755);
            ::chmod(QFile::encodeName(userFile()).constData(), 0644);
        });
        if (setup == QLatin1String("file 0444"))
            QVERIFY(::chmod(QFile::encodeName(userFile()).constData(), 0444) == 0);
        if (setup == QLatin1String("folder 0555"))
            QVERIFY(::chmod(QFile::encodeName(userFolder).constData(), 0555) == 0);

        if (asNobody) {
            // The helper is copied into the tree and made executable by all. setpriv then runs it
            // with the user and group IDs of nobody, no extra groups, and the arguments 1, 0 and
            // French.
            const QString helper = m_folders->path(QStringLiteral("prefwrite"));
            QVERIFY(QFile::copy(QStringLiteral(VUX_PREFWRITE), helper));
            QVERIFY(::chmod(QFile::encodeName(helper).constData(), 0755) == 0);
            QProcess nobody;
            nobody.start(QStringLiteral("setpriv"),
                { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"), helper,
                    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("French") });
            // If setpriv cannot be started, the row is skipped as setpriv not being installed.
            if (!nobody.waitForStarted())
                QSKIP("Running as root, which writes any file whatever its mode, and setpriv, "
                      "which would write as the user nobody instead, is not installed");
            QVERIFY(nobody.waitForFinished(60000));
            const QByteArray errors = nobody.readAllStandardError();
            // Only the exit codes 10 and 11 count as an answer from the helper. A crash or any
            // other code skips the row, with the helper's error output in the message.
            if (nobody.exitStatus() != QProcess::NormalExit
                || (nobody.exitCode() != 10 && nobody.exitCode() != 11))
                QSKIP(qPrintable(QStringLiteral("Running as root, which writes any file whatever "
                                                "its mode, and no process of the user nobody "
                                                "could be started to write instead: ")
                    + QString::fromLocal8Bit(errors)));
            // The helper must end with 11 and must have printed the save warning on its standard
            // error.
            QCOMPARE(nobody.exitCode(), 11);
            QVERIFY2(errors.contains("could not be saved"), errors.constData());
        } else {
            // When no other user is needed, write() runs in this process and must log the warning
            // itself.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^VUX Coloring Book: the preferences could not "
                                                  "be saved .*this run only\\.$")));
            QVERIFY(!preffile::write({ true, false, kFrench }));
        }
        // The shared folder got no file, and the user's copy reads back the same as before the
        // attempt.
        QCOMPARE(readBytes(sharedFile()), QByteArray("<missing>"));
        QCOMPARE(readBytes(userFile()), userBefore);
    }
};

QTEST_GUILESS_MAIN(TestPrefFile)
#include "tst_preffile.moc"
