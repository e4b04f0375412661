// The product web page, shown and opened by the help and about windows: the user guide that comes
// in the bundle, unless the build names an address of its own (VUX_PRODUCT_WEB_PAGE).
#pragma once

#include <QString>

namespace platform {
class Label;
}

namespace info {

// The page's full address.
QString productWebPage();

// Hands the page to the user's default browser. Where the desktop has nothing to open it with, a
// message box in the interface language gives the address instead.
void openProductWebPage();

// What a link to the page is called: the guide, or the web page a build names instead.
QString linkName();

// Shows the address on a link label in the label's present font and width: whole where it fits,
// otherwise cut in the middle, so that both where it is and which page it names stay readable.
void showProductWebPage(platform::Label *label);

} // namespace info
