#include "webpage.h"

#include "controls.h"
#include "files.h"
#include "webpageaddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace info {

QString productWebPage()
{
    const QString configured = QString::fromUtf8(kConfiguredWebPage);
    if (!configured.isEmpty())
        return configured;
    // The guide's first page lets the reader choose the language, as the help window is the same
    // in every language. The path is made even where the bundle is broken, so that the link
    // still says where the guide belongs.
    const platform::FolderItem guide = platform::resourcesPlace()
                                           .child(QStringLiteral("guide"))
                                           .child(QStringLiteral("index.html"));
    return QUrl::fromLocalFile(guide.path()).toString();
}

void openProductWebPage() { QDesktopServices::openUrl(QUrl(productWebPage())); }

void showProductWebPage(platform::Label *label)
{
    label->setText(
        label->fontMetrics().elidedText(productWebPage(), Qt::ElideMiddle, label->width()));
    // Assistive technology names the link by where it leads, and gives the address uncut.
    label->setAccessibleName(QStringLiteral("VUX Coloring Book web page"));
    label->setAccessibleDescription(productWebPage());
}

} // namespace info
