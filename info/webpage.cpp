#include "webpage.h"

#include <QDesktopServices>
#include <QUrl>

namespace info {

void openProductWebPage() { QDesktopServices::openUrl(QUrl(productWebPage())); }

} // namespace info
