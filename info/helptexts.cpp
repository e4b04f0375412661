/*
 * Reads the numbered help text files once each, turning their bytes into text without carriage
 * returns.
 */
#include "info/helptexts.h"

#include "platform/system/files.h"

#include <QFile>

#include <map>

namespace info {

QString helpText(const QByteArray &bytes)
{
    QByteArray text = bytes;
    // Every carriage return goes, not only those before a newline: "a\r\nb\rc" becomes "a\nbc".
    text.replace('\r', QByteArray());
    return QString::fromUtf8(text);
}

QString ReadMeFirstMac(int n)
{
    // Empty results are cached too, so a missing file is never looked for again.
    static std::map<int, QString> items;
    const auto known = items.find(n);
    if (known != items.end())
        return known->second;

    QString text;
    const platform::FolderItem folder = platform::resourcesFolder();
    if (folder.isValid()) {
        QFile file(folder.child(QStringLiteral("ReadMeFirstMac%1.txt").arg(n)).path());
        if (file.open(QIODevice::ReadOnly)) {
            // One byte more than allowed tells an oversized file, whatever size it claims.
            const QByteArray bytes = file.read(kMaxHelpTextBytes + 1);
            // A read error or more than kMaxHelpTextBytes bytes leaves the text empty.
            if (bytes.size() <= kMaxHelpTextBytes && file.error() == QFileDevice::NoError)
                text = helpText(bytes);
        }
    }
    items.emplace(n, text);
    return text;
}

} // namespace info
