// The help texts: one item per file "ReadMeFirstMac<n>.txt" in the bundle's Resources folder.
#pragma once

#include <QString>

namespace info {

// The whole text of "ReadMeFirstMac<n>.txt". The file is read at the item's first request only:
// its text, or an empty string when it was missing or unreadable then, is the item's value for
// the rest of the run, whatever happens to the file afterwards.
QString ReadMeFirstMac(int n);

} // namespace info
