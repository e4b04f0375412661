// What the help texts, the user guide and the manual page tell a classroom's administrator. The
// example settings files: each one says in words which sound, printing and language it sets, and
// the reader must give exactly those for its lines; a wrong digit there starts a whole classroom
// in the wrong language. And when closing the preferences window writes a file of the child's
// own, which hides the classroom's from then on: only after a change, as the window does.
#include "platform/system/messagebox.h"
#include "prefs/preferenceswindow.h"
#include "prefs/preffile.h"
#include "state/mglobals.h"
#include "tests/support/preffolders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

QString sourceFile(const QString &path)
{
    return qEnvironmentVariable("VUX_SOURCE_DIR") + QLatin1Char('/') + path;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// How a text marks up the lines of its examples.
enum class Markup { Plain, Html, Man };

// The words by which a text in one language states an example's settings.
struct Words
{
    const char *lead; // how the sentence that states the settings begins
    const char *soundOn;
    const char *soundOff;
    const char *printingOn;
    const char *printingOff;
    const char *english;
    const char *spanish;
    const char *french;
    // Patterns for what a sentence about the preferences window speaks of: closing it, a file
    // saved or a copy of one's own, a change, and nothing.
    const char *closing;
    const char *saving;
    const char *change;
    const char *nothing;
};

constexpr Words kEnglish = { "For example", "sound on", "sound off", "printing on", "printing off",
    "English", "Spanish", "French", "\\bclos",
    "\\b(?:sav|writ|cop(?:y|ies) of their own|file of their own)", "\\bchang", "\\bnothing\\b" };
constexpr Words kSpanish = { "Por ejemplo", "sonido activado", "sonido desactivado",
    "impresión activada", "impresión desactivada", "inglés", "español", "francés",
    "\\b(?:cierr|cerr)", "\\b(?:guard|escrib|copia propia)", "\\bcambi", "\\bnada\\b" };
constexpr Words kFrench = { "Par exemple", "son activé", "son désactivé", "impression activée",
    "impression désactivée", "anglais", "espagnol", "français", "\\bferm",
    "(?:enregistr|écri|\\bexemplaire)", "\\b(?:chang|modifi)", "\\brien\\b" };
constexpr const Words *kWords[] = { &kEnglish, &kSpanish, &kFrench };

QRegularExpression phrase(const char *words)
{
    return QRegularExpression(
        QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(QString::fromUtf8(words))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Which of the phrases the sentence holds, by index; nothing unless exactly one of them.
std::optional<int> oneOf(const QString &sentence, std::initializer_list<const char *> phrases)
{
    std::optional<int> found;
    int index = 0;
    for (const char *p : phrases) {
        if (phrase(p).match(sentence).hasMatch()) {
            if (found)
                return std::nullopt;
            found = index;
        }
        ++index;
    }
    return found;
}

// The settings a sentence states in words, or nothing when it does not name exactly one choice
// of each.
std::optional<preffile::Settings> stated(const QString &sentence, const Words &w)
{
    const std::optional<int> sound = oneOf(sentence, { w.soundOn, w.soundOff });
    const std::optional<int> printing = oneOf(sentence, { w.printingOn, w.printingOff });
    const std::optional<int> language = oneOf(sentence, { w.english, w.spanish, w.french });
    if (!sound || !printing || !language)
        return std::nullopt;
    static const char *const kNames[] = { "English", "Spanish", "French" };
    preffile::Settings settings;
    settings.soundOn = *sound == 0;
    settings.printOK = *printing == 0;
    settings.language = QLatin1String(kNames[*language]);
    return settings;
}

QString describe(const preffile::Settings &s)
{
    return QStringLiteral("sound %1, printing %2, %3")
        .arg(s.soundOn ? "on" : "off", s.printOK ? "on" : "off", s.language);
}

// The text as a reader sees it: the markup's escapes for quotes, backslashes and angle brackets
// undone.
QString unescaped(QString text, Markup markup)
{
    if (markup == Markup::Html)
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    if (markup == Markup::Man)
        text.replace(QLatin1String("\\(aq"), QLatin1String("'"))
            .replace(QLatin1String("\\e"), QLatin1String("\\"));
    return text;
}

struct Example
{
    qsizetype at; // where its lines begin in the text
    QByteArray bytes; // the file it gives
    bool command; // written by a command, rather than shown line by line
};

// Every example file in the text: a printf command's argument (in a terminal's reading), or a
// run of indented lines of one word each, the file's lines as the plain help texts show them
// (a shell command's "name=value" is no such line).
QList<Example> examples(const QString &text)
{
    QList<Example> found;
    static const QRegularExpression printf(QStringLiteral("printf\\s+'([^']*)'"));
    for (const QRegularExpressionMatch &m : printf.globalMatch(text)) {
        QString bytes = m.captured(1);
        bytes.replace(QLatin1String("\\n"), QLatin1String("\n"));
        found.append({ m.capturedStart(), bytes.toUtf8(), true });
    }
    static const QRegularExpression lines(QStringLiteral("(?:^[ \\t]+[^\\s=]+[ \\t]*(?:\\n|$))+"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : lines.globalMatch(text)) {
        QStringList words = m.captured().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &w : words)
            w = w.trimmed();
        found.append({ m.capturedStart(), words.join(QLatin1Char('\n')).toUtf8(), false });
    }
    return found;
}

// The text's sentences as a reader meets them: the markup's tags, requests and comments dropped,
// its escapes undone, its lines joined.
QStringList sentences(QString text, Markup markup)
{
    if (markup == Markup::Html)
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    if (markup == Markup::Man) {
        text.remove(QRegularExpression(
            QStringLiteral("^\\.\\\\\".*$"), QRegularExpression::MultilineOption));
        text.remove(QRegularExpression(
            QStringLiteral("^\\.[A-Za-z]+[ \\t]*"), QRegularExpression::MultilineOption));
    }
    text = unescaped(text, markup);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.split(QRegularExpression(QStringLiteral("(?<=[.!?])\\s+")), Qt::SkipEmptyParts);
}

bool speaksOf(const QString &sentence, const char *pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption)
        .match(sentence)
        .hasMatch();
}

// An example's stating sentence lies just before it; further back it would be some other text's.
constexpr qsizetype kMaxSentence = 300;

} // namespace

class TestPrefExamples : public QObject
{
    Q_OBJECT

    // Every text that tells of the settings file, in its language; those that set up a classroom
    // carry an example file.
    static void addTexts()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("markup");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("carriesOne");

        // Every help text, as the help window shows it; the FAQ sets up a classroom.
        const QDir help(sourceFile(QStringLiteral("resources/help")));
        const QStringList names
            = help.entryList({ QStringLiteral("ReadMeFirstMac*.txt") }, QDir::Files, QDir::Name);
        QVERIFY(names.contains(QStringLiteral("ReadMeFirstMac4.txt")));
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << help.filePath(name) << int(Markup::Plain) << 0
                                            << (name == QLatin1String("ReadMeFirstMac4.txt"));

        const struct
        {
            const char *row;
            const char *path;
            Markup markup;
            int language;
        } kTexts[] = {
            { "guide, English", "resources/guide/en/index.html", Markup::Html, 0 },
            { "guide, Spanish", "resources/guide/es/index.html", Markup::Html, 1 },
            { "guide, French", "resources/guide/fr/index.html", Markup::Html, 2 },
            { "manual page", "dist/vux-coloring-book.6", Markup::Man, 0 },
        };
        for (const auto &t : kTexts)
            QTest::newRow(t.row) << sourceFile(QLatin1String(t.path)) << int(t.markup) << t.language
                                 << true;
    }

    QPointer<wPreferences> openPreferences()
    {
        QPointer<wPreferences> w = wPreferences::showWindow();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::setMessageHandler([](const QString &text) { QFAIL(qPrintable(text)); });
    }

    void examplesReadAsTheySay_data() { addTexts(); }

    void examplesReadAsTheySay()
    {
        QFETCH(QString, path);
        QFETCH(int, markup);
        QFETCH(int, language);
        QFETCH(bool, carriesOne);
        const Words &words = *kWords[language];

        const QString text = unescaped(readText(path), Markup(markup));
        QVERIFY2(!text.isEmpty(), qPrintable(path));
        const QList<Example> found = examples(text);
        // A text that sets up a classroom shows how: losing its example would end the check.
        if (carriesOne)
            QVERIFY2(!found.isEmpty(), "no example settings file found");

        for (const Example &example : found) {
            const qsizetype lead
                = text.lastIndexOf(QString::fromUtf8(words.lead), example.at, Qt::CaseInsensitive);
            QVERIFY2(lead >= 0 && example.at - lead <= kMaxSentence,
                qPrintable(QStringLiteral("no sentence states what this example sets:\n%1")
                               .arg(QString::fromUtf8(example.bytes))));
            const QString sentence = text.mid(lead, example.at - lead);
            const std::optional<preffile::Settings> says = stated(sentence, words);
            QVERIFY2(says, qPrintable(QStringLiteral("unclear settings in: %1").arg(sentence)));
            QCOMPARE(describe(preffile::parse(example.bytes)), describe(*says));
            // A file whose last line has no line end shows its prompt on that line with cat, and
            // editors add one.
            if (example.command)
                QVERIFY2(example.bytes.endsWith('\n'),
                    qPrintable(QStringLiteral("no line end after the last line of:\n%1")
                                   .arg(QString::fromUtf8(example.bytes))));
        }
    }

    void closingWritesAsTheTextsSay_data() { addTexts(); }

    // Every sentence that has closing the preferences window save a file names a change as the
    // condition, and a text that sets up a classroom says that closing with nothing changed writes
    // nothing. Then the classroom set up as the text says: a visit to Preferences that changes
    // nothing leaves the classroom's file the one read; a change gives the child a file of their
    // own, which is read from then on.
    void closingWritesAsTheTextsSay()
    {
        QFETCH(QString, path);
        QFETCH(int, markup);
        QFETCH(int, language);
        QFETCH(bool, carriesOne);
        const Words &w = *kWords[language];

        const QString text = readText(path);
        QVERIFY2(!text.isEmpty(), qPrintable(path));
        bool statesNoChange = false;
        for (const QString &sentence : sentences(text, Markup(markup))) {
            if (!speaksOf(sentence, w.closing) || !speaksOf(sentence, w.saving))
                continue;
            QVERIFY2(speaksOf(sentence, w.change),
                qPrintable(QStringLiteral("saving on closing without a change: %1").arg(sentence)));
            statesNoChange = statesNoChange || speaksOf(sentence, w.nothing);
        }
        if (!carriesOne)
            return;
        QVERIFY2(
            statesNoChange, "no sentence says that closing with nothing changed writes nothing");

        const QList<Example> found = examples(unescaped(text, Markup(markup)));
        QVERIFY(!found.isEmpty());
        const preftest::Folders folders;
        QVERIFY(folders.isValid());
        QVERIFY(preftest::writeBytes(folders.sharedFile(), found.first().bytes));
        const preffile::Settings classroom = preffile::parse(found.first().bytes);
        QCOMPARE(preffile::read(), classroom);
        // As start-up leaves the settings.
        mGlobals::bSoundOn = classroom.soundOn;
        mGlobals::bPrintOK = classroom.printOK;
        mGlobals::sLanguage = classroom.language;

        QPointer<wPreferences> window = openPreferences();
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY2(!QFileInfo::exists(folders.userFile()),
            "a visit that changed nothing wrote a file of the child's own");
        QCOMPARE(preffile::read(), classroom);

        window = openPreferences();
        QVERIFY(window);
        QTest::mouseClick(window->CheckBox1(), Qt::LeftButton, {}, QPoint(8, 10));
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY2(
            QFileInfo::exists(folders.userFile()), "a change wrote no file of the child's own");
        preffile::Settings changed = classroom;
        changed.soundOn = !classroom.soundOn;
        QCOMPARE(preffile::read(), changed);
        QCOMPARE(preftest::readBytes(folders.sharedFile()), found.first().bytes);
    }
};

QTEST_MAIN(TestPrefExamples)
#include "tst_prefexamples.moc"
