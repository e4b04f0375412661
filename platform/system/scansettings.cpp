/*
 * Reads the scanning settings through the kKeys table, where each key pairs a reader that checks
 * and stores a value in Settings with a shower that prints it back. parseFrom walks the lines and,
 * when a value is refused, feeds the default's shown text back to the same reader. load parses
 * only the first file it can read, user folder before shared ones, then lets the command line
 * override it. Every complaint goes through Problems, which prefixes the program name and caps the
 * count.
 */
#include "platform/system/scansettings.h"

#include "platform/system/files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <type_traits>

namespace scansettings {

namespace {

constexpr char kProgram[] = "VUX Coloring Book: ";
// A file of garbage would otherwise bury the terminal in lines.
constexpr int kMaxProblems = 20;
constexpr int kMaxShown = 40; // characters of a bad value or line shown

// Problems gathered for standard error, at most kMaxProblems of them and one line to say that
// more were left out.
class Problems
{
public:
    // A null list is allowed: add then drops every line.
    explicit Problems(QStringList *list)
        : m_list(list)
    {
    }
    void add(const QString &line)
    {
        if (!m_list)
            return;
        ++m_count;
        // With kMaxProblems at 20, problems 1 to 20 are appended, the 21st appends the single note
        // instead, and the 22nd on append nothing.
        if (m_count <= kMaxProblems)
            m_list->append(QLatin1String(kProgram) + line);
        else if (m_count == kMaxProblems + 1)
            m_list->append(QLatin1String(kProgram)
                + QStringLiteral("more problems in the scanning settings "
                                 "were found and are not shown."));
    }

private:
    QStringList *m_list;
    int m_count = 0;
};

// Outside text as it may be shown on a terminal: no control characters, and not too long.
QString shown(const QByteArray &text)
{
    // A UTF-8 character takes at most four bytes, so kMaxShown * 4 bytes of valid UTF-8 hold at
    // least kMaxShown characters, and a huge value is never decoded whole.
    QString result = QString::fromUtf8(text.left(kMaxShown * 4));
    for (QChar &c : result)
        if (!c.isPrint())
            c = QLatin1Char('?');
    // A 50-character value shows its first 40 characters followed by "...".
    if (result.size() > kMaxShown)
        result = result.left(kMaxShown) + QStringLiteral("...");
    return result;
}

bool readKind(const QByteArray &value, Settings &s, std::span<const quint32>)
{
    static constexpr std::pair<const char *, Kind> kKinds[]
        = { { "off", Kind::Off }, { "step", Kind::Step }, { "auto", Kind::Auto } };
    for (const auto &[name, kind] : kKinds)
        if (value.toLower() == name) {
            s.kind = kind;
            return true;
        }
    return false;
}

QString showKind(const Settings &s)
{
    return s.kind == Kind::Step ? QStringLiteral("step")
        : s.kind == Kind::Auto  ? QStringLiteral("auto")
                                : QStringLiteral("off");
}

// A number within [Least, Most], stored times Scale: seconds in the file, milliseconds held.
template <double Least, double Most, double Scale, auto Member>
bool readNumber(const QByteArray &value, Settings &s, std::span<const quint32>)
{
    using T = std::remove_reference_t<decltype(s.*Member)>;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A NaN fails neither comparison, so isfinite is what turns it away, along with infinities.
    if (!ok || !std::isfinite(number) || number < Least || number > Most)
        return false;
    // With Scale 1 only whole numbers pass, so rounds-before-rest=2.5 is refused; seconds become
    // milliseconds, so stop-seconds=1.25 stores 1250 and ignore-repeat-seconds=0.0004 rounds to 0.
    if constexpr (std::is_integral_v<T>) {
        // A count of rounds is whole; milliseconds are rounded.
        if (Scale == 1 && number != std::floor(number))
            return false;
        s.*Member = T(std::lround(number * Scale));
    } else {
        s.*Member = number * Scale;
    }
    return true;
}

template <double Scale, auto Member> QString showNumber(const Settings &s)
{
    // Undoes the scale for display and for the default read-back: stopMs 1500 prints "1.5", which
    // readNumber turns back into 1500.
    return QString::number(double(s.*Member) / Scale);
}

bool readColour(const QByteArray &value, Settings &s, std::span<const quint32> refused)
{
    // Accepts "#ff00ff" and "FF00FF" alike; "#fff", or any non-hex character, fails the six-digit
    // check.
    const QByteArray digits = value.startsWith('#') ? value.mid(1) : value;
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(uchar(c));
        }))
        return false;
    const auto colour = quint32(digits.toUInt(nullptr, 16));
    // A colour listed in refused is rejected like a malformed one, so the caller falls back to the
    // default.
    if (std::find(refused.begin(), refused.end(), colour) != refused.end())
        return false;
    s.highlightColour = colour;
    return true;
}

QString showColour(const Settings &s)
{
    // Pads to six lowercase hex digits: 0x00FF00 prints as "#00ff00".
    return QStringLiteral("#%1").arg(s.highlightColour, 6, 16, QLatin1Char('0'));
}

bool readYesNo(const QByteArray &value, Settings &s, std::span<const quint32>)
{
    static constexpr std::pair<const char *, bool> kWords[]
        = { { "yes", true }, { "no", false }, { "on", true }, { "off", false }, { "true", true },
              { "false", false }, { "1", true }, { "0", false } };
    // Matched without regard to case, so "YES" and "On" turn speaking on.
    for (const auto &[word, on] : kWords)
        if (value.toLower() == word) {
            s.speakStops = on;
            return true;
        }
    return false;
}

QString showYesNo(const Settings &s)
{
    return s.speakStops ? QStringLiteral("yes") : QStringLiteral("no");
}

// One row of kKeys: read returns false, leaving the setting as it was, when the value is bad or
// refused; show prints a setting in a form read accepts.
struct Key
{
    const char *name;
    const char *expected; // what a good value is, after "is not"
    bool (*read)(const QByteArray &value, Settings &settings, std::span<const quint32> refused);
    QString (*show)(const Settings &settings);
};

// The file's keys; a key's default is what Settings holds before the file is read.
const Key kKeys[] = {
    { "scanning", "off, step or auto", readKind, showKind },
    { "stop-seconds", "a number of seconds from 0.5 to 10",
        readNumber<0.5, 10.0, 1000.0, &Settings::stopMs>, showNumber<1000.0, &Settings::stopMs> },
    { "first-stop-factor", "a number from 1 to 3",
        readNumber<1.0, 3.0, 1.0, &Settings::firstStopFactor>,
        showNumber<1.0, &Settings::firstStopFactor> },
    { "rounds-before-rest", "a whole number from 1 to 20",
        readNumber<1.0, 20.0, 1.0, &Settings::roundsBeforeRest>,
        showNumber<1.0, &Settings::roundsBeforeRest> },
    { "ignore-repeat-seconds", "a number of seconds from 0 to 2",
        readNumber<0.0, 2.0, 1000.0, &Settings::ignoreRepeatMs>,
        showNumber<1000.0, &Settings::ignoreRepeatMs> },
    { "highlight-colour", "a colour #RRGGBB other than the palette's", readColour, showColour },
    { "highlight-width", "a number of pixels from 2 to 20",
        readNumber<2.0, 20.0, 1.0, &Settings::highlightWidth>,
        showNumber<1.0, &Settings::highlightWidth> },
    { "speak-stops", "yes or no", readYesNo, showYesNo },
};

const Key &keyNamed(const char *name)
{
    // The callers here pass "scanning" and "stop-seconds", both rows of kKeys, so the search finds
    // a row.
    return *std::find_if(std::begin(kKeys), std::end(kKeys),
        [&](const Key &k) { return qstrcmp(k.name, name) == 0; });
}

Settings parseFrom(const QByteArray &contents, Problems &problems, std::span<const quint32> refused,
    const QString &source)
{
    Settings settings;
    const Settings defaults;
    QByteArray text = contents;
    if (text.startsWith("\xEF\xBB\xBF")) // the mark some editors put before UTF-8
        text.remove(0, 3);
    // Splitting on '\n' alone leaves a '\r' at the end of CRLF lines; trimmed() below removes it
    // with the other whitespace.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString where = QStringLiteral("%1 line %2: ").arg(source).arg(n + 1);
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals).trimmed().toLower();
        // A line such as "=5" has an empty name and is reported like a line with no '='.
        if (equals < 0 || name.isEmpty()) {
            problems.add(where
                + QStringLiteral("\"%1\" is no key=value line; it is left out.").arg(shown(line)));
            continue;
        }
        const QByteArray value = line.mid(equals + 1).trimmed();
        // The name was lower-cased, so "Stop-Seconds" finds stop-seconds; a repeated key is read
        // again and its last value wins.
        const auto key = std::find_if(
            std::begin(kKeys), std::end(kKeys), [&](const Key &k) { return name == k.name; });
        if (key == std::end(kKeys)) {
            problems.add(where
                + QStringLiteral("\"%1\" is no setting of the book; the line is left out.")
                      .arg(shown(name)));
            continue;
        }
        if (!key->read(value, settings, refused)) {
            // The default, not an earlier line's value: one bad line reads the same wherever it
            // stands.
            key->read(key->show(defaults).toLatin1(), settings, {});
            // The default was read back with no refused list, so it is never refused itself.
            // Example: stop-seconds=99 puts 1500 ms back and the message names 99 and 1.5.
            problems.add(where
                + QStringLiteral("%1=%2 is not %3; using the default, %4.")
                      .arg(QLatin1String(key->name), shown(value), QLatin1String(key->expected),
                          key->show(defaults)));
        }
    }
    return settings;
}

// The file's bytes, or nothing when it cannot be read or is oversized (a problem) or is not there.
std::optional<QByteArray> readFile(const platform::FolderItem &folder, Problems &problems)
{
    if (!folder.isValid())
        return std::nullopt;
    const QString path = folder.child(QLatin1String(kFileName)).path();
    // A missing file, or a folder by that name, is no problem; load just moves on to the next
    // folder.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.add(QStringLiteral("%1 cannot be read (%2); it is left out.")
                         .arg(path, file.errorString()));
        return std::nullopt;
    }
    // One byte more than allowed tells an oversized file, whatever size it claims to have.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    // A 70000-byte file yields 65537 bytes here, one over kMaxFileBytes, and is refused; a read
    // error is refused the same way.
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError) {
        problems.add(QStringLiteral("%1 is larger than %2 bytes or cannot be read; it is left out.")
                         .arg(path)
                         .arg(kMaxFileBytes));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

Settings parse(const QByteArray &contents, QStringList *problems, std::span<const quint32> refused)
{
    Problems list(problems);
    // The file name alone stands as the source in each problem's "line n" prefix, since no folder
    // is involved.
    return parseFrom(contents, list, refused, QLatin1String(kFileName));
}

Settings load(const QStringList &arguments, QStringList *problems, std::span<const quint32> refused)
{
    Problems list(problems);
    Settings settings;
    const QList<platform::FolderItem> folders
        = QList { platform::preferencesFolder() } + platform::sharedPreferencesFolders();
    for (const platform::FolderItem &folder : folders)
        if (const std::optional<QByteArray> bytes = readFile(folder, list)) {
            const QString path = folder.child(QLatin1String(kFileName)).path();
            settings = parseFrom(*bytes, list, refused, path);
            break;
        }

    const QString scanPrefix = QStringLiteral("--scan=");
    const QString secondsPrefix = QStringLiteral("--scan-seconds");
    // mid(1) skips the program's own name; arguments matching none of the forms below are passed
    // over without a problem.
    for (const QString &argument : arguments.mid(1)) {
        // --scan is compared whole first; --scan-seconds=2 does not start with "--scan=" and falls
        // through to the last test.
        if (argument == QLatin1String("--scan")) {
            // The desktop entry's action: scanning as the file sets it, auto when it says none.
            if (settings.kind == Kind::Off)
                settings.kind = Kind::Auto;
        } else if (argument.startsWith(scanPrefix)) {
            const QString value = argument.mid(scanPrefix.size());
            // Unlike the file, these values are matched case-sensitively: --scan=Step is reported
            // and the kind stays as it was.
            if (value == QLatin1String("step"))
                settings.kind = Kind::Step;
            else if (value == QLatin1String("auto"))
                settings.kind = Kind::Auto;
            else
                list.add(QStringLiteral("%1 is not --scan=step or --scan=auto; using %2.")
                             .arg(shown(argument.toUtf8()), keyNamed("scanning").show(settings)));
        } else if (argument.startsWith(secondsPrefix)) {
            const Key &key = keyNamed("stop-seconds");
            // A bare --scan-seconds or one like --scan-secondsX has no '=' and is reported; a bad
            // number leaves stopMs unchanged, so the message shows the value still in use.
            const bool hasValue = argument.startsWith(secondsPrefix + QLatin1Char('='));
            if (!hasValue
                || !key.read(argument.mid(secondsPrefix.size() + 1).toUtf8(), settings, refused))
                list.add(QStringLiteral("%1 is not --scan-seconds=S with S %2; using %3 seconds.")
                             .arg(shown(argument.toUtf8()), QStringLiteral("from 0.5 to 10"),
                                 key.show(settings)));
        }
    }
    return settings;
}

} // namespace scansettings
