#include "prefs/preffile.h"

#include "platform/system/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace preffile {

namespace {

std::optional<QByteArray> readFile(const platform::FolderItem &folder)
{
    QFile file(folder.child(QLatin1String(kFileName)).path());
    // A folder of that name, or a file that cannot be opened, counts as no file.
    if (!folder.isValid() || !QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed tells an oversized file, whatever size it claims to have.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeFile(const platform::FolderItem &folder, const QByteArray &bytes, bool createFolder)
{
    if (!folder.isValid() || (createFolder && !folder.createFolder()))
        return false;
    // The new text goes to a temporary file beside the old one and replaces it only when it is
    // complete and on disk.
    QSaveFile file(folder.child(QLatin1String(kFileName)).path());
    // Unbuffered, so that a short write (a full disk) shows here: through the buffer, Qt would
    // commit the truncated file as complete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // An uncommitted save file is thrown away when it goes out of scope.
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

Settings parse(const QByteArray &contents)
{
    QList<QByteArray> lines = contents.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    lines.resize(3);

    Settings settings;
    settings.soundOn = lines[0] == "1";
    settings.printOK = lines[1] == "1";
    // Anything but a known language's digit stands for English.
    settings.language = languageName(Language::English);
    for (const LanguageInfo &l : kLanguages)
        if (lines[2] == QByteArray(1, l.prefDigit))
            settings.language = QLatin1String(l.name);
    return settings;
}

QByteArray contents(const Settings &settings)
{
    const char digit
        = languageInfo(languageNamed(settings.language).value_or(Language::English)).prefDigit;
    return QByteArray(settings.soundOn ? "1" : "0") + '\n' + (settings.printOK ? "1" : "0") + '\n'
        + digit;
}

std::optional<Settings> read()
{
    const QList<platform::FolderItem> folders
        = QList { platform::preferencesFolder() } + platform::sharedPreferencesFolders();
    for (const platform::FolderItem &folder : folders)
        if (const std::optional<QByteArray> bytes = readFile(folder))
            return parse(*bytes);
    return std::nullopt;
}

WriteResult write(const Settings &settings)
{
    const QByteArray bytes = contents(settings);
    const platform::FolderItem user = platform::preferencesFolder();
    if (writeFile(user, bytes, true))
        return { true, { user.path() } };
    // The user's own copy, read-only or in a read-only folder, is what the next start reads: the
    // shared file would be written only to be hidden by it.
    if (readFile(user)) {
        qWarning("VUX Coloring Book: the preferences could not be saved in %s; they hold for this "
                 "run only.",
            qPrintable(user.path()));
        return { false, { user.path() } };
    }
    const platform::FolderItem shared = platform::sharedPreferencesFolder();
    if (writeFile(shared, bytes, false))
        return { true, { user.path(), shared.path() } };
    qWarning("VUX Coloring Book: the preferences could not be saved in %s or in %s; they hold for "
             "this run only.",
        qPrintable(user.path()), qPrintable(shared.path()));
    return { false, { user.path(), shared.path() } };
}

} // namespace preffile
