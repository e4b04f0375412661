/*
 * Wraps a path in FolderItem, where an empty path means invalid and every query on an invalid item
 * gives false or another invalid item, so chains such as executable().parent().child() simply end
 * invalid. Free functions build the preference folders from the XDG variables, with fixed
 * fallbacks, and the resource and application folders from the executable's own location.
 */
#include "platform/system/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

FolderItem FolderItem::executable() { return FolderItem(QCoreApplication::applicationFilePath()); }

bool FolderItem::exists() const { return isValid() && QFileInfo::exists(m_path); }

bool FolderItem::isFolder() const { return isValid() && QFileInfo(m_path).isDir(); }

FolderItem FolderItem::parent() const
{
    if (!isValid())
        return {};
    const QString dir = QFileInfo(m_path).absolutePath();
    // absolutePath of the root is the root itself, so "/a" gives "/" and "/" gives "/", which ends
    // the climb with an invalid item.
    if (dir == m_path)
        return {}; // the root has no parent
    return FolderItem(dir);
}

FolderItem FolderItem::child(const QString &name) const
{
    // Rejects empty names, this folder, its parent, and names holding a separator or a NUL, so the
    // child sits directly inside this folder.
    if (!isValid() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    return FolderItem(QDir(m_path).filePath(name));
}

bool FolderItem::createFolder() const
{
    if (!isValid())
        return false;
    if (isFolder())
        return true;
    const FolderItem up = parent();
    // Parents are made first, by recursion; the root's parent is invalid, which ends the
    // recursion.
    if (up.isValid() && !up.createFolder())
        return false;
    // Someone else may make it at the same moment; it only has to be there.
    return ::mkdir(QFile::encodeName(m_path).constData(), 0700) == 0
        || (errno == EEXIST && isFolder());
}

namespace {
// A folder named by an environment variable counts only when it is an absolute path.
QString absoluteFolder(const QString &path)
{
    // For example "cfg" gives an empty string and "/home/u//cfg/" gives "/home/u/cfg".
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}
} // namespace

FolderItem preferencesFolder()
{
    const QString configHome = absoluteFolder(qEnvironmentVariable("XDG_CONFIG_HOME"));
    return FolderItem(
        !configHome.isEmpty() ? configHome : QDir::homePath() + QStringLiteral("/.config"));
}

QList<FolderItem> sharedPreferencesFolders()
{
    // Some desktops put a folder of their own first (/etc/xdg/xdg-ubuntu:/etc/xdg): the
    // administrator's /etc/xdg file must still be found behind it.
    QList<FolderItem> folders;
    const QStringList dirs
        = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // "/a::b:/c" yields /a and /c: empty parts are skipped and the relative b is dropped.
    for (const QString &dir : dirs)
        if (const QString folder = absoluteFolder(dir); !folder.isEmpty())
            folders.append(FolderItem(folder));
    if (folders.isEmpty())
        folders.append(FolderItem(QStringLiteral("/etc/xdg")));
    return folders;
}

// The /etc/xdg fallback leaves the list at least one item long, so constFirst has an item to
// return.
FolderItem sharedPreferencesFolder() { return sharedPreferencesFolders().constFirst(); }

QStringList soundFontFiles()
{
    return { QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2") };
}

FolderItem resourcesPlace()
{
    return FolderItem::executable().parent().parent().child(QStringLiteral("Resources"));
}

FolderItem resourcesFolder()
{
    const FolderItem folder = resourcesPlace();
    return folder.exists() ? folder : FolderItem();
}

FolderItem applicationFolder()
{
    return FolderItem::executable().parent().parent().parent().parent();
}

FolderItem bundleIn(const FolderItem &folder)
{
    FolderItem bundle;
    for (int attempt = 0; attempt < kBundleAttempts && !bundle.exists(); ++attempt)
        bundle = folder.child(QLatin1String(kBundleName));
    return bundle;
}

} // namespace platform
