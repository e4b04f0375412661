// What the preferences tests share: a private pair of preferences folders and the bytes of files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace preftest {

inline const QString kEnglish = QStringLiteral("English");
inline const QString kSpanish = QStringLiteral("Spanish");
inline const QString kFrench = QStringLiteral("French");

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The user's folder home/config does not exist yet, so that writing has to make it; the shared
// folder xdg does, with xdg2 behind it as a desktop's second folder.
class Folders
{
public:
    Folders()
    {
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("home/config")).toLocal8Bit());
        QDir().mkpath(path(QStringLiteral("xdg")));
        qputenv("XDG_CONFIG_DIRS",
            (path(QStringLiteral("xdg")) + ':' + path(QStringLiteral("xdg2"))).toLocal8Bit());
    }

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString userFile() const { return path(QStringLiteral("home/config/VUXCB1Pref")); }
    QString sharedFile() const { return path(QStringLiteral("xdg/VUXCB1Pref")); }

private:
    QTemporaryDir m_dir;
};

} // namespace preftest
