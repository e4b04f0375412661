#include "book/areagroups.h"

#include "book/pagelibrary.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace areagroups {

namespace {

constexpr int kChoices = kMaxStops - 1; // the stops a child may pick on one level
constexpr long long kNever = std::numeric_limits<long long>::max() / 4;
// The areas around the whole drawing taken out as stops of their own, at most.
constexpr int kAround = 2;

// How many areas each stop of a level holds, for every count of areas up to some largest: the
// counts that make the presses to reach every area once, added up, the fewest. The stop at
// place j (from 1) costs j presses (j - 1 moves and the choice), so the first stop holds the
// most; a stop of one area is that area itself.
class Shapes
{
public:
    explicit Shapes(int largest)
        : m_total(std::size_t(largest) + 1, 0)
        , m_first(std::size_t(largest) + 1, 0)
    {
        for (auto &row : m_rest) {
            row.assign(std::size_t(largest) + 1, kNever);
            row[0] = 0;
        }
        for (auto &row : m_take)
            row.assign(std::size_t(largest) + 1, 0);
        // m_rest[j][m]: the least cost of m areas spread over the stops from place j + 1 on.
        for (int m = 1; m <= largest; ++m) {
            const auto um = std::size_t(m);
            if (m >= 2) {
                // At least two stops: a group of one stop would only add a press.
                long long best = kNever;
                for (int a = m - 1; a >= 1; --a) {
                    const long long c
                        = a + m_total[std::size_t(a)] + m_rest[1][um - std::size_t(a)];
                    if (c < best) {
                        best = c;
                        m_first[um] = a;
                    }
                }
                m_total[um] = best;
            }
            for (int j = kChoices - 1; j >= 0; --j) {
                const auto uj = std::size_t(j);
                long long best = kNever;
                for (int a = m; a >= 1; --a) {
                    const long long next = j + 1 < kChoices ? m_rest[uj + 1][um - std::size_t(a)]
                                                            : (a == m ? 0 : kNever);
                    if (next >= kNever)
                        continue;
                    const long long c = (j + 1) * a + m_total[std::size_t(a)] + next;
                    if (c < best) {
                        best = c;
                        m_take[uj][um] = a;
                    }
                }
                m_rest[uj][um] = best;
            }
        }
    }

    // The count of each stop of a level of `count` areas (two or more), the first stop first.
    std::vector<int> counts(int count) const
    {
        std::vector<int> result { m_first[std::size_t(count)] };
        int left = count - result.front();
        for (std::size_t j = 1; left > 0; ++j) {
            result.push_back(m_take[j][std::size_t(left)]);
            left -= result.back();
        }
        return result;
    }

private:
    std::vector<long long> m_total; // the least cost of a group of m areas
    std::vector<int> m_first; // the first stop's count in that group
    std::array<std::vector<long long>, kChoices> m_rest;
    std::array<std::vector<int>, kChoices> m_take;
};

Node leaf(const pageareas::Areas &areas, int index)
{
    return { index, areas.area(index).bounds, { index }, {} };
}

// The areas `members` as a node with no stops yet: their box and their indices.
Node gather(const pageareas::Areas &areas, const std::vector<int> &members)
{
    Node node;
    for (int i : members)
        node.bounds |= areas.area(i).bounds;
    node.areas = members;
    std::sort(node.areas.begin(), node.areas.end());
    return node;
}

// Two or more areas as a group.
Node groupOf(const pageareas::Areas &areas, const Shapes &shapes, std::vector<int> members)
{
    Node node = gather(areas, members);
    // Bands across the longer side of where the areas' middles lie: a wide spread is cut into
    // columns, a tall one into rows, and each band across its own longer side on the next level.
    QRect middles;
    for (int i : members)
        middles |= QRect(areas.area(i).at, QSize(1, 1));
    const bool across = middles.width() >= middles.height();
    std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
        const QPoint pa = areas.area(a).at;
        const QPoint pb = areas.area(b).at;
        return across ? std::pair(pa.x(), pa.y()) < std::pair(pb.x(), pb.y())
                      : std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });

    auto from = members.begin();
    std::vector<int> singles;
    const std::vector<int> counts = shapes.counts(int(members.size()));
    for (std::size_t band = 0; band < counts.size(); ++band) {
        if (counts[band] == 1) {
            singles.push_back(*from);
        } else {
            // Named by its band among all of them, the single areas' too: where it lies.
            node.children.push_back(
                groupOf(areas, shapes, std::vector<int>(from, from + counts[band])));
            node.children.back().cut = across ? Cut::Columns : Cut::Rows;
            node.children.back().place = int(band);
            node.children.back().bands = int(counts.size());
        }
        from += counts[band];
    }
    // The single areas cost the same at any of the last places: the bigger, which a child more
    // likely wants, come first.
    std::stable_sort(singles.begin(), singles.end(),
        [&](int a, int b) { return areas.area(a).pixels > areas.area(b).pixels; });
    for (int i : singles)
        node.children.push_back(leaf(areas, i));
    return node;
}

} // namespace

int thirdAcross(const QRect &bounds)
{
    return std::clamp((bounds.left() + bounds.right() + 1) * 3 / (2 * pages::kWidth), 0, 2);
}

int thirdDown(const QRect &bounds)
{
    return std::clamp((bounds.top() + bounds.bottom() + 1) * 3 / (2 * pages::kHeight), 0, 2);
}

bool spansMost(const QRect &bounds)
{
    return bounds.width() >= kSpansMost * pages::kWidth
        && bounds.height() >= kSpansMost * pages::kHeight;
}

Node group(const pageareas::Areas &areas)
{
    // An area around the whole drawing lies in no one place: it is a stop of its own on the
    // picture's level, among its single areas the biggest and so the first; a group holding it
    // would be named after the whole page, not a place.
    std::vector<int> around, rest;
    for (int i = 0; i < areas.count(); ++i)
        (spansMost(areas.area(i).bounds) ? around : rest).push_back(i);
    std::stable_sort(around.begin(), around.end(),
        [&](int a, int b) { return areas.area(a).pixels > areas.area(b).pixels; });
    while (around.size() > std::size_t(kAround)) {
        rest.push_back(around.back());
        around.pop_back();
    }
    std::sort(rest.begin(), rest.end());

    const Shapes shapes(std::max(areas.count(), 1));
    // The first two levels are the picture's thirds: its columns, then the rows within each, so
    // that a group is where its name says and no two groups of a level share a name. Below a
    // third, bands cut as counts give the fewest presses.
    const auto third = [&](int i, bool across) {
        const QRect &b = areas.area(i).bounds;
        return across ? thirdAcross(b) : thirdDown(b);
    };
    // The stops of `members` cut into thirds; a third of one area is that area, and a cut that
    // leaves one third holds no level of its own. Rows within a column are the column's third
    // across (`column`); otherwise a group's other side is its box's middle.
    std::function<std::vector<Node>(const std::vector<int> &, bool, bool, int)> cut
        = [&](const std::vector<int> &members, bool across, bool rowsNext, int column) {
              std::array<std::vector<int>, 3> thirds;
              for (int i : members)
                  thirds[std::size_t(third(i, across))].push_back(i);
              const auto filled = std::count_if(
                  thirds.begin(), thirds.end(), [](const auto &t) { return !t.empty(); });
              if (filled < 2)
                  return rowsNext ? cut(members, false, false, column)
                                  : groupOf(areas, shapes, members).children;
              std::vector<Node> stops;
              for (std::size_t k = 0; k < thirds.size(); ++k) {
                  const std::vector<int> &t = thirds[k];
                  if (t.empty())
                      continue;
                  if (t.size() == 1) {
                      stops.push_back(leaf(areas, t.front()));
                      continue;
                  }
                  Node group = gather(areas, t);
                  if (rowsNext)
                      group.children = cut(t, false, false, int(k));
                  else
                      group.children = groupOf(areas, shapes, t).children;
                  const int across3 = across ? int(k)
                      : column >= 0          ? column
                                             : thirdAcross(group.bounds);
                  const int down3 = across ? thirdDown(group.bounds) : int(k);
                  group.place = 3 * down3 + across3;
                  if (rowsNext)
                      group.cut = Cut::PictureColumns;
                  stops.push_back(std::move(group));
              }
              return stops;
          };
    std::vector<int> all = rest;
    all.insert(all.end(), around.begin(), around.end());
    Node root = gather(areas, all);
    if (rest.size() >= 2)
        root.children = cut(rest, true, true, -1);
    else if (rest.size() == 1)
        root.children.push_back(leaf(areas, rest.front()));
    for (int i : around)
        root.children.push_back(leaf(areas, i));
    // The single areas after the last group, the areas around the drawing among them, the
    // biggest first.
    const auto lastGroup = std::find_if(
        root.children.rbegin(), root.children.rend(), [](const Node &n) { return n.area < 0; });
    std::stable_sort(lastGroup.base(), root.children.end(), [&](const Node &a, const Node &b) {
        return areas.area(a.area).pixels > areas.area(b.area).pixels;
    });
    return root;
}

} // namespace areagroups
