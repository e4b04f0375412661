/*
 * Looks up the check for `page` by a linear search of the table, giving the first match or
 * nullptr.
 */
#include "pagechecks.h"

#include <algorithm>

namespace pagechecks {

const PageCheck *find(const Table &table, int page)
{
    const auto it = std::find_if(
        table.begin(), table.end(), [page](const PageCheck &c) { return c.page == page; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace pagechecks
