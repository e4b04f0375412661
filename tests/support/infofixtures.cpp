/*
 * Records each web address handed to the catcher, in arrival order.
 */
#include "tests/support/infofixtures.h"

namespace fixtures {

// Duplicates stay in the list, so a test can count repeated opens.
void UrlCatcher::open(const QUrl &url) { opened << url; }

} // namespace fixtures
