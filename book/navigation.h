// Turning the pages: back and on wrap around the book, and a random turn always leaves the page.
#pragma once

#include <functional>

namespace navigation {

// The page before `page`; before the first comes the last.
int previous(int page);
// The page after `page`; after the last comes the first.
int next(int page);

// A random page: `draw(1, 100)` is asked again and again until it gives a page other than `page`.
using Draw = std::function<int(int lo, int hi)>;
int random(int page, const Draw &draw);

} // namespace navigation
