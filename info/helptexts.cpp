#include "helptexts.h"

#include "files.h"

#include <QFile>

#include <map>

namespace info {

QString ReadMeFirstMac(int n)
{
    static std::map<int, QString> items;
    const auto known = items.find(n);
    if (known != items.end())
        return known->second;

    QString text;
    const platform::FolderItem folder = platform::resourcesFolder();
    if (folder.isValid()) {
        QFile file(folder.child(QStringLiteral("ReadMeFirstMac%1.txt").arg(n)).path());
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            text = QString::fromUtf8(file.readAll());
    }
    items.emplace(n, text);
    return text;
}

} // namespace info
