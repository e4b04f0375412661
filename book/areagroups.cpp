#include "book/areagroups.h"

#include <algorithm>
#include <array>
#include <limits>

namespace areagroups {

namespace {

constexpr int kChoices = kMaxStops - 1; // the stops a child may pick on one level
constexpr long long kNever = std::numeric_limits<long long>::max() / 4;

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

Node groupOf(const pageareas::Areas &areas, const Shapes &shapes, std::vector<int> members)
{
    Node node;
    for (int i : members)
        node.bounds |= areas.area(i).bounds;
    node.areas = members;
    std::sort(node.areas.begin(), node.areas.end());
    if (members.size() < 2) {
        if (!members.empty())
            node.children.push_back(leaf(areas, members.front()));
        return node;
    }

    // Bands across the longer side of where the areas' middles lie: a wide spread is cut into
    // columns, a tall one into rows, and each band the other way on the next level.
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
    for (const int count : shapes.counts(int(members.size()))) {
        if (count == 1)
            singles.push_back(*from);
        else
            node.children.push_back(groupOf(areas, shapes, std::vector<int>(from, from + count)));
        from += count;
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

Node group(const pageareas::Areas &areas)
{
    std::vector<int> all(std::size_t(areas.count()));
    for (int i = 0; i < areas.count(); ++i)
        all[std::size_t(i)] = i;
    return groupOf(areas, Shapes(std::max(areas.count(), 1)), std::move(all));
}

} // namespace areagroups
