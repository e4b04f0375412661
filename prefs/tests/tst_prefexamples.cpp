// The example settings files the help texts, the user guide and the manual page give: each one
// says in words which sound, printing and language it sets, and the reader must give exactly
// those for its lines. A wrong digit there starts a whole classroom in the wrong language.
#include "preffile.h"

#include <QDir>
#include <QFile>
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
};

constexpr Words kEnglish = { "For example", "sound on", "sound off", "printing on", "printing off",
    "English", "Spanish", "French" };
constexpr Words kSpanish = { "Por ejemplo", "sonido activado", "sonido desactivado",
    "impresión activada", "impresión desactivada", "inglés", "español", "francés" };
constexpr Words kFrench = { "Par exemple", "son activé", "son désactivé", "impression activée",
    "impression désactivée", "anglais", "espagnol", "français" };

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

// An example's stating sentence lies just before it; further back it would be some other text's.
constexpr qsizetype kMaxSentence = 300;

} // namespace

class TestPrefExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void examplesReadAsTheySay_data()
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

    void examplesReadAsTheySay()
    {
        QFETCH(QString, path);
        QFETCH(int, markup);
        QFETCH(int, language);
        QFETCH(bool, carriesOne);
        static const Words *const kWords[] = { &kEnglish, &kSpanish, &kFrench };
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
};

QTEST_GUILESS_MAIN(TestPrefExamples)
#include "tst_prefexamples.moc"
