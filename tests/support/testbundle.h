// Each test runs inside a bundle of its own (NAME.app/Contents/MacOS), so the program finds its
// data files in NAME.app/Contents/Resources: the place where a test lays out its fixture files.
#pragma once

#include <QCoreApplication>
#include <QDir>

namespace fixtures {

inline QString resourcesDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

inline QString resourcePath(const QString &name)
{
    return resourcesDir() + QLatin1Char('/') + name;
}

} // namespace fixtures
