#include "files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

FolderItem FolderItem::executable()
{
    return FolderItem(QCoreApplication::applicationFilePath());
}

bool FolderItem::exists() const
{
    return isValid() && QFileInfo::exists(m_path);
}

bool FolderItem::isFolder() const
{
    return isValid() && QFileInfo(m_path).isDir();
}

FolderItem FolderItem::parent() const
{
    if (!isValid())
        return {};
    const QString dir = QFileInfo(m_path).absolutePath();
    if (dir == m_path)
        return {}; // the root has no parent
    return FolderItem(dir);
}

FolderItem FolderItem::child(const QString &name) const
{
    if (!isValid() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    return FolderItem(QDir(m_path).filePath(name));
}

FolderItem resourcesFolder()
{
    const FolderItem folder = FolderItem::executable().parent().parent().child(QStringLiteral("Resources"));
    return folder.exists() ? folder : FolderItem();
}

} // namespace platform
