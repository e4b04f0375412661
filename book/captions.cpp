/*
 * Turns a page number and a language into that page's caption from the table.
 */
#include "book/captions.h"

namespace captions {

QString text(int page, Language language)
{
    if (page < 1 || page > pages::kPageCount)
        return {};
    return QString::fromUtf8(kCaptions[std::size_t(page - 1)][column(language)]);
}

} // namespace captions
