// The help texts: one item per file "ReadMeFirstMac<n>.txt" in the bundle's Resources folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace info {

// The longest help text read: the texts hold a few kilobytes; a larger file is no help text and
// counts as missing.
inline constexpr qint64 kMaxHelpTextBytes = 1024 * 1024;

// The whole text of "ReadMeFirstMac<n>.txt". The file is read at the item's first request only:
// its text, or an empty string when it was missing, unreadable or oversized then, is the item's
// value for the rest of the run, whatever happens to the file afterwards.
QString ReadMeFirstMac(int n);

// A help text file's bytes as text: UTF-8, with every carriage return dropped, as a file read in
// text mode gives it.
QString helpText(const QByteArray &bytes);

} // namespace info
