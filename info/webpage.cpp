#include "info/webpage.h"

#include "platform/system/files.h"
#include "platform/system/messagebox.h"
#include "platform/ui/controls.h"
#include "state/languages.h"
#include "state/mglobals.h"
#include "webpageaddress.h"

#include <QDesktopServices>
#include <QUrl>

#include <array>

namespace info {

namespace {
// Told when the desktop has nothing to open the page with (no browser, no launcher): where the
// page is, whole, to be typed into a browser elsewhere. The window stays open.
constexpr std::array<const char *, kLanguages.size()> kNoBrowserTexts = {
    "The web page could not be opened: no web browser was found.\n\nIts address is:\n%1",
    "No se ha podido abrir la página web: no se ha encontrado ningún navegador.\n\n"
    "Su dirección es:\n%1",
    "La page web n’a pas pu être ouverte : aucun navigateur n’a été trouvé.\n\n"
    "Son adresse est :\n%1",
};
} // namespace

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

QString linkName()
{
    return QString::fromUtf8(kConfiguredWebPage).isEmpty()
        ? QStringLiteral("VUX Coloring Book user guide")
        : QStringLiteral("VUX Coloring Book web page");
}

void openProductWebPage()
{
    const QString address = productWebPage();
    if (QDesktopServices::openUrl(QUrl(address)))
        return;
    // A failure the program goes on from: told, and nothing quits.
    platform::messageBox(
        QString::fromUtf8(kNoBrowserTexts[column(languageOf(mGlobals::sLanguage))]).arg(address));
}

void showProductWebPage(platform::Label *label)
{
    label->setText(
        label->fontMetrics().elidedText(productWebPage(), Qt::ElideMiddle, label->width()));
    // Assistive technology names the link by what it opens and where: a screen reader would read
    // out the address letter by letter, the build's folders and all.
    label->setAccessibleName(linkName());
    label->setAccessibleDescription(QStringLiteral("Opens in the web browser"));
}

} // namespace info
