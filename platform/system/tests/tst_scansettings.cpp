// The switch scanning settings: the file's lines, what a bad value gives, which file is read, and
// the command line over it.
#include "book/palette.h"
#include "platform/system/scansettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>

using scansettings::Kind;
using scansettings::Settings;

Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(Kind)

namespace {

Settings with(const std::function<void(Settings &)> &change)
{
    Settings s;
    change(s);
    return s;
}

// The colours a fill can give: every swatch, and every shade L and D make of one.
std::set<QRgb> fillColours()
{
    std::set<QRgb> colours;
    for (QRgb swatch : palette::kSwatches)
        for (QRgb (*step)(QRgb) : { palette::darker, palette::lighter })
            for (QRgb c = swatch, next = 0;; c = next) {
                colours.insert(c);
                if ((next = step(c)) == c)
                    break;
            }
    return colours;
}

} // namespace

class TestScanSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        QStringList problems;
        QCOMPARE(scansettings::parse(QByteArray(), &problems), Settings());
        QVERIFY(problems.isEmpty());
        const Settings s;
        QCOMPARE(s.stopMs, 1500);
        QCOMPARE(s.firstStopFactor, 1.5);
        QCOMPARE(s.roundsBeforeRest, 3);
        QCOMPARE(s.ignoreRepeatMs, 300);
        QCOMPARE(s.highlightWidth, 6.0);
        // The highlight is never taken for a fill: no swatch, and no shade of one.
        QVERIFY(std::find(palette::kSwatches.begin(), palette::kSwatches.end(), s.highlightColour)
            == palette::kSwatches.end());
        const std::set<QRgb> fills = fillColours();
        QVERIFY(fills.size() > 200);
        QVERIFY(!fills.count(s.highlightColour));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Settings>("expected");
        // Each problem line must hold these, in order; an empty list: no problem.
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("every key") << QByteArray(
            "# for Sam, one switch\n"
            "scanning=auto\n"
            "stop-seconds=2.5\n"
            "first-stop-factor=2\n"
            "rounds-before-rest=5\n"
            "ignore-repeat-seconds=0.5\n"
            "highlight-colour=#00ccff\n"
            "highlight-width=10\n"
            "speak-stops=yes\n") << with([](Settings &s) {
            s = { Kind::Auto, 2500, 2, 5, 500, 0x00ccff, 10, true };
        }) << QStringList();
        QTest::newRow("spaces, capitals, CR LF, a byte order mark, blank lines")
            << QByteArray("\xEF\xBB\xBF  Scanning = Step \r\n\r\n   # a comment\r\nSPEAK-STOPS=On")
            << with([](Settings &s) {
                   s.kind = Kind::Step;
                   s.speakStops = true;
               })
            << QStringList();
        QTest::newRow("the ranges' ends")
            << QByteArray("stop-seconds=0.5\nfirst-stop-factor=3\nrounds-before-rest=20\n"
                          "ignore-repeat-seconds=0\nhighlight-width=2\nhighlight-colour=ABCDEF")
            << with([](Settings &s) {
                   s.stopMs = 500;
                   s.firstStopFactor = 3;
                   s.roundsBeforeRest = 20;
                   s.ignoreRepeatMs = 0;
                   s.highlightWidth = 2;
                   s.highlightColour = 0xabcdef;
               })
            << QStringList();
        QTest::newRow("the last line counts")
            << QByteArray("stop-seconds=2\nstop-seconds=3")
            << with([](Settings &s) { s.stopMs = 3000; }) << QStringList();
        // Each bad value: its line, the value and the default used instead.
        const struct
        {
            const char *line;
            const char *defaultShown;
        } bad[] = {
            { "scanning=fast", "off" },
            { "stop-seconds=0.49", "1.5" },
            { "stop-seconds=10.01", "1.5" },
            { "stop-seconds=1,5", "1.5" },
            { "stop-seconds=nan", "1.5" },
            { "stop-seconds=inf", "1.5" },
            { "first-stop-factor=0.9", "1.5" },
            { "rounds-before-rest=2.5", "3" },
            { "rounds-before-rest=0", "3" },
            { "ignore-repeat-seconds=-0.1", "0.3" },
            { "highlight-colour=#12345", "#ff00ff" },
            { "highlight-colour=#1234567", "#ff00ff" },
            { "highlight-colour=#12345g", "#ff00ff" },
            { "highlight-width=21", "6" },
            { "speak-stops=maybe", "no" },
            { "speak-stops=", "no" },
        };
        for (const auto &b : bad)
            QTest::newRow(b.line) << "# a comment\n" + QByteArray(b.line) << Settings()
                                  << QStringList { QStringLiteral("VUX Coloring Book: ")
                                         + QLatin1String(scansettings::kFileName)
                                         + " line 2: " + b.line + " is not |; using the default, "
                                         + b.defaultShown + "." };
        QTest::newRow("a bad value after a good one: the default")
            << QByteArray("stop-seconds=3\nstop-seconds=x") << Settings()
            << QStringList { "line 2: stop-seconds=x is not a number of seconds from 0.5 to 10; "
                             "using the default, 1.5." };
        QTest::newRow("an unknown key, a line with no key, then good lines")
            << QByteArray("stop-secs=2\njust words\n=3\nscanning=step")
            << with([](Settings &s) { s.kind = Kind::Step; })
            << QStringList { "line 1: \"stop-secs\" is no setting of the book",
                   "line 2: \"just words\" is no key=value line",
                   "line 3: \"=3\" is no key=value line" };
        QTest::newRow("control characters and long values are not echoed")
            << QByteArray("scanning=\x1b[31m") + QByteArray(100, 'x') << Settings()
            << QStringList { "scanning=?[31m" + QString(35, 'x') + "... is not off" };
    }
    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Settings, expected);
        QFETCH(QStringList, problems);
        QStringList told;
        QCOMPARE(scansettings::parse(contents, &told), expected);
        QCOMPARE(told.size(), problems.size());
        for (qsizetype i = 0; i < told.size(); ++i) {
            QVERIFY(!told[i].contains(QLatin1Char('\n')));
            QVERIFY2(told[i].startsWith(QLatin1String("VUX Coloring Book: ")), qPrintable(told[i]));
            // The parts of an expected line, split at "|", appear in order.
            qsizetype from = 0;
            for (const QString &part : problems[i].split(QStringLiteral("|"))) {
                from = told[i].indexOf(part, from);
                QVERIFY2(from >= 0, qPrintable(told[i] + QStringLiteral(" lacks ") + part));
            }
        }
        // A teacher's choice of a palette colour would look like a fill: refused.
        QCOMPARE(
            scansettings::parse(QByteArray("highlight-colour=#ff0000"), nullptr, palette::kSwatches)
                .highlightColour,
            Settings().highlightColour);
    }

    // Garbage gives a few lines, not a terminal full.
    void problemsAreFew()
    {
        QStringList told;
        QByteArray garbage;
        for (int i = 0; i < 500; ++i)
            garbage += "no setting here\n";
        QCOMPARE(scansettings::parse(garbage, &told), Settings());
        QCOMPARE(told.size(), 21);
        QVERIFY(told.last().contains(QLatin1String("not shown")));
    }

    // The user's file first, then each shared folder in order; the first file found wins, one
    // that cannot be read counts as none.
    void whichFile_data()
    {
        QTest::addColumn<QStringList>("files"); // which of home, first, second hold a file
        QTest::addColumn<int>("stopMs");
        QTest::addColumn<int>("problemCount");
        QTest::newRow("none") << QStringList() << 1500 << 0;
        QTest::newRow("all three: the user's")
            << QStringList { "home", "first", "second" } << 1000 << 0;
        QTest::newRow("the shared ones: the first")
            << QStringList { "first", "second" } << 2000 << 0;
        QTest::newRow("the last shared one") << QStringList { "second" } << 3000 << 0;
        QTest::newRow("the user's too large: the shared one")
            << QStringList { "home-large", "second" } << 3000 << 1;
        QTest::newRow("the user's a folder: the shared one")
            << QStringList { "home-folder", "first" } << 2000 << 0;
    }
    void whichFile()
    {
        QFETCH(QStringList, files);
        QFETCH(int, stopMs);
        QFETCH(int, problemCount);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString first = dir.filePath(QStringLiteral("first"));
        const QString second = dir.filePath(QStringLiteral("second"));
        for (const QString &folder : { home, first, second })
            QVERIFY(QDir().mkpath(folder));
        const auto write = [](const QString &folder, const QByteArray &bytes) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(scansettings::kFileName));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const std::pair<const char *, std::function<bool()>> kinds[] = {
            { "home", [&] { return write(home, "stop-seconds=1"); } },
            { "first", [&] { return write(first, "stop-seconds=2"); } },
            { "second", [&] { return write(second, "stop-seconds=3"); } },
            { "home-large",
                [&] {
                    return write(
                        home, "stop-seconds=1\n" + QByteArray(scansettings::kMaxFileBytes, '#'));
                } },
            { "home-folder",
                [&] { return QDir(home).mkdir(QLatin1String(scansettings::kFileName)); } },
        };
        for (const auto &[name, make] : kinds)
            if (files.contains(QLatin1String(name)))
                QVERIFY(make());
        qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
        // A relative entry is no folder of the rules: passed over.
        qputenv("XDG_CONFIG_DIRS", (first + ":relative:" + second).toLocal8Bit());
        QStringList told;
        QCOMPARE(scansettings::load({ QStringLiteral("book") }, &told).stopMs, stopMs);
        QCOMPARE(told.size(), problemCount);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // The command line over the file.
    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("stopMs");
        QTest::addColumn<QString>("problem"); // part of the one problem line, or empty
        const QByteArray none;
        const QByteArray stepTwo("scanning=step\nstop-seconds=2");
        QTest::newRow("the file's") << stepTwo << QStringList() << Kind::Step << 2000 << "";
        QTest::newRow("--scan=auto over step")
            << stepTwo << QStringList { "--scan=auto" } << Kind::Auto << 2000 << "";
        QTest::newRow("--scan=step")
            << none << QStringList { "--scan=step" } << Kind::Step << 1500 << "";
        QTest::newRow("--scan: the file's kind")
            << stepTwo << QStringList { "--scan" } << Kind::Step << 2000 << "";
        QTest::newRow("--scan: auto when the file names none")
            << QByteArray("stop-seconds=2") << QStringList { "--scan" } << Kind::Auto << 2000 << "";
        QTest::newRow("--scan: auto when the file says off")
            << QByteArray("scanning=off") << QStringList { "--scan" } << Kind::Auto << 1500 << "";
        QTest::newRow("--scan-seconds over the file")
            << stepTwo << QStringList { "--scan-seconds=0.75" } << Kind::Step << 750 << "";
        QTest::newRow("--scan-seconds=10")
            << none << QStringList { "--scan-seconds=10" } << Kind::Off << 10000 << "";
        QTest::newRow("--scan-seconds out of range: the file's")
            << stepTwo << QStringList { "--scan-seconds=11" } << Kind::Step << 2000
            << "--scan-seconds=11 is not --scan-seconds=S with S from 0.5 to 10; using 2 seconds.";
        QTest::newRow("--scan-seconds with no value")
            << none << QStringList { "--scan-seconds" } << Kind::Off << 1500
            << "--scan-seconds is not";
        QTest::newRow("--scan=fast: the file's kind")
            << stepTwo << QStringList { "--scan=fast" } << Kind::Step << 2000
            << "--scan=fast is not --scan=step or --scan=auto; using step.";
        QTest::newRow("others left alone")
            << none << QStringList { "--fullscreen", "-scan=step" } << Kind::Off << 1500 << "";
    }
    void commandLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, arguments);
        QFETCH(Kind, kind);
        QFETCH(int, stopMs);
        QFETCH(QString, problem);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (!file.isEmpty()) {
            QFile f(home.filePath(QLatin1String(scansettings::kFileName)));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        }
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("none")).toLocal8Bit());
        QStringList told;
        const Settings s
            = scansettings::load(QStringList { QStringLiteral("book") } + arguments, &told);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(s.kind, kind);
        QCOMPARE(s.stopMs, stopMs);
        QCOMPARE(told.size(), problem.isEmpty() ? 0 : 1);
        if (!problem.isEmpty())
            QVERIFY2(told.first().contains(problem), qPrintable(told.first()));
    }
};

QTEST_GUILESS_MAIN(TestScanSettings)
#include "tst_scansettings.moc"
