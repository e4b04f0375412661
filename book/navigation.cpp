#include "book/navigation.h"

#include "book/pagelibrary.h"

namespace navigation {

int previous(int page) { return page - 1 < 1 ? pages::kPageCount : page - 1; }

int next(int page) { return page + 1 > pages::kPageCount ? 1 : page + 1; }

int random(int page, const Draw &draw)
{
    int drawn = draw(1, pages::kPageCount);
    while (drawn == page)
        drawn = draw(1, pages::kPageCount);
    return drawn;
}

} // namespace navigation
