// Files laid into the test's own bundle, where the information windows look for theirs.
#pragma once

#include "tests/support/testbundle.h"

#include <QFile>
#include <QUrl>

namespace fixtures {

inline bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(resourcePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The program's real bundle, built beside the tests.
inline QString shippedResource(const QString &name)
{
    return qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/") + name;
}

inline bool copyShipped(const QString &name)
{
    QFile::remove(resourcePath(name));
    return QFile::copy(shippedResource(name), resourcePath(name));
}

// Catches the web addresses the program hands to the desktop instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url);
};

} // namespace fixtures
