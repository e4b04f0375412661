// Switch scanning measured on the pages this build ships: a simulated child colours every area of
// every page, a new colour for each fill, with two switches (step scanning), with one (auto
// scanning) and, as the baseline, with today's linear Tab.
//
// The rules the count follows are the window's:
// - A level's stops are lit one at a time. Coming to a level lights a stop: the first on entering
//   a group, the group's own stop on leaving it by its way back out, and where scanorder says
//   after a colour or a fill.
// - Step scanning: Tab lights the next stop, wrapping round; Space takes the lit stop. Taking a
//   stop costs the Tabs to it and one Space.
// - Auto scanning: the stop lit on coming to a level stays lit its time and half as long again
//   (1.5 s and 0.75 s), each next one 1.5 s, wrapping round. The child presses half-way through
//   the wanted stop's time. Taking a stop costs one press and the time until then.
// - Taking a group enters it; taking its way back out, its last stop, leads to the level above.
// - The first level (scanorder::kTopLevel) wraps and has no way back out. Colours holds the rows
//   of at most scanorder::kColoursPerRow colours; the picture holds areagroups::group's groups.
// - After a colour the scan goes to scanorder::kAfterColour, after a fill to kAfterFill.
// - A page's first fill starts on the first level with its first stop lit.
// - Baseline: the Tab order is the 20 swatches, the colour circle, D, L, the picture's areas one
//   by one, the three page buttons and the caption, wrapping; nothing has the focus until the
//   first Tab, which goes to the first swatch; Space presses what has the focus. Today nobody can
//   play with one switch: its seconds are those of auto scanning that order, for comparison.
#include "book/areagroups.h"
#include "book/pageareas.h"
#include "book/pagelibrary.h"
#include "book/palette.h"
#include "book/scanorder.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr double kStopSeconds = 1.5;
constexpr double kFirstStopSeconds = kStopSeconds * 1.5;
constexpr int kRows
    = (palette::kSwatchCount + scanorder::kColoursPerRow - 1) / scanorder::kColoursPerRow;

// What choosing one stop costs.
struct Cost
{
    int presses = 0;
    double seconds = 0;

    Cost &operator+=(const Cost &other)
    {
        presses += other.presses;
        seconds += other.seconds;
        return *this;
    }
};

// Taking stop `to` of a level of `stops`, with stop `lit` lit on coming to it.
Cost take(int lit, int to, int stops)
{
    const int moves = (to - lit + stops) % stops;
    return { moves + 1,
        moves == 0 ? kFirstStopSeconds / 2
                   : kFirstStopSeconds + (moves - 1) * kStopSeconds + kStopSeconds / 2 };
}

// Step and auto scanning counted apart: a step press and an auto press are different children.
struct Both
{
    int stepPresses = 0;
    int autoPresses = 0;
    double autoSeconds = 0;
};

void add(Both &total, const Cost &cost)
{
    total.stepPresses += cost.presses;
    total.autoPresses += 1;
    total.autoSeconds += cost.seconds;
}

constexpr int topIndex(scanorder::TopStop stop)
{
    return int(std::find(scanorder::kTopLevel.begin(), scanorder::kTopLevel.end(), stop)
        - scanorder::kTopLevel.begin());
}
constexpr int kTopStops = int(scanorder::kTopLevel.size());

// The stops from the picture's root down to area `area`: each level's stop count (the way back
// out included) and the index of the stop that holds the area.
struct Step
{
    int stops;
    int index;
};
std::vector<Step> pathTo(const areagroups::Node &root, int area)
{
    std::vector<Step> path;
    const areagroups::Node *node = &root;
    while (node->area < 0) {
        const auto &children = node->children;
        const auto at = std::find_if(children.begin(), children.end(), [&](const auto &child) {
            return std::binary_search(child.areas.begin(), child.areas.end(), area);
        });
        path.push_back({ int(children.size()) + 1, int(at - children.begin()) });
        node = &*at;
    }
    return path;
}

// The scan after a fill: where it is and which stop is lit, for the next choice.
class Scan
{
public:
    Scan(const areagroups::Node &root, scanorder::Resume afterFill)
        : m_root(root)
        , m_afterFill(afterFill)
    {
    }

    // One fill: the colour, then the area.
    void fill(int swatch, int area, Both &total)
    {
        toColours(total);
        const int row = swatch / scanorder::kColoursPerRow;
        const int inRow = std::min(
            scanorder::kColoursPerRow, palette::kSwatchCount - row * scanorder::kColoursPerRow);
        add(total, take(0, row, kRows + 1));
        add(total, take(0, swatch % scanorder::kColoursPerRow, inRow + 1));
        static_assert(scanorder::kAfterColour == scanorder::Resume::Picture,
            "the count goes from the colour straight into the picture");
        const std::vector<Step> path = pathTo(m_root, area);
        for (const Step &step : path)
            add(total, take(0, step.index, step.stops));
        m_where = m_afterFill;
        m_path = path;
        m_first = false;
    }

private:
    // From wherever the scan is to Colours' rows, Colours lit or taken.
    void toColours(Both &total)
    {
        using scanorder::Resume;
        const int colours = topIndex(scanorder::TopStop::Colours);
        const int picture = topIndex(scanorder::TopStop::Picture);
        int topLit = 0;
        if (m_first) {
            topLit = 0;
        } else {
            switch (m_where) {
            case Resume::ColourRows:
                return;
            case Resume::TopColours:
                topLit = colours;
                break;
            case Resume::TopPicture:
                topLit = picture;
                break;
            case Resume::Picture:
                add(total, take(0, m_path.front().stops - 1, m_path.front().stops));
                topLit = picture;
                break;
            case Resume::FilledGroup: {
                // Out of the group that held the area, then out of each around it; each
                // level above lights the stop of the group just left.
                int lit = 0;
                for (auto step = m_path.rbegin(); step != m_path.rend(); ++step) {
                    add(total, take(lit, step->stops - 1, step->stops));
                    lit = step + 1 != m_path.rend() ? (step + 1)->index : 0;
                }
                topLit = picture;
                break;
            }
            }
        }
        add(total, take(topLit, colours, kTopStops));
    }

    const areagroups::Node &m_root;
    scanorder::Resume m_afterFill;
    scanorder::Resume m_where = scanorder::Resume::TopColours;
    std::vector<Step> m_path;
    bool m_first = true;
};

// Today's linear Tab.
class Linear
{
public:
    explicit Linear(int areas)
        : m_areas(areas)
    {
    }

    void fill(int swatch, int area, Cost &total)
    {
        go(swatch, total);
        go(kFirstArea + area, total);
    }

private:
    static constexpr int kFirstArea = palette::kSwatchCount + 3; // the circle, D and L between
    void go(int to, Cost &total)
    {
        const int stops = kFirstArea + m_areas + 4; // the page buttons and the caption after
        if (m_focus < 0) {
            // The first Tab focuses the first swatch.
            total += { 1, 0 };
            m_focus = 0;
        }
        total += take(m_focus, to, stops);
        m_focus = to;
    }
    int m_areas;
    int m_focus = -1;
};

// A fixed random order: the same every run and on every standard library.
std::vector<int> shuffled(int count, unsigned seed)
{
    std::vector<int> order(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    std::mt19937 random(seed);
    for (int i = count - 1; i > 0; --i)
        std::swap(order[std::size_t(i)], order[random() % unsigned(i + 1)]);
    return order;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Page
{
    int number;
    pageareas::Areas areas;
    areagroups::Node root;
    std::vector<int> order; // the areas in the order the child colours them
};

// Each page's mean per fill, for one place to resume after a fill.
struct Means
{
    std::vector<double> stepPresses, autoPresses, autoSeconds;
};

Means measure(const std::vector<Page> &pages, scanorder::Resume afterFill)
{
    Means means;
    const std::vector<int> colours = shuffled(palette::kSwatchCount, 7);
    std::size_t nextColour = 0;
    for (const Page &page : pages) {
        Scan scan(page.root, afterFill);
        Both total;
        for (int area : page.order)
            scan.fill(colours[nextColour++ % colours.size()], area, total);
        const double fills = double(page.order.size());
        means.stepPresses.push_back(total.stepPresses / fills);
        means.autoPresses.push_back(total.autoPresses / fills);
        means.autoSeconds.push_back(total.autoSeconds / fills);
    }
    return means;
}

void target(const char *what, double value, double limit, const char *unit)
{
    std::printf("  %-58s %8.2f %-7s (target <= %g: %s)\n", what, value, unit, limit,
        value <= limit ? "met" : "MISSED");
}

void report(const char *what, double value, const char *unit)
{
    std::printf("  %-58s %8.2f %s\n", what, value, unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Page> pages;
    for (int n = 1; n <= pages::kPageCount; ++n)
        if (const pages::PageImage *image = pages::library().picture(n)) {
            Page page { n, pageareas::Areas::find(pages::newWorkingPicture(image)), {}, {} };
            if (page.areas.isEmpty())
                continue;
            page.root = areagroups::group(page.areas);
            page.order = shuffled(page.areas.count(), unsigned(n));
            pages.push_back(std::move(page));
        }
    std::printf("Switch scanning (%zu pages with areas; every area filled once, a new colour each "
                "time)\n",
        pages.size());
    if (pages.empty())
        return 0;

    // Today's linear Tab, and its check against figures counted by hand: red, then page 1's first
    // area, from no focus; red, then its area 17.
    std::vector<double> linearPresses, linearSeconds;
    const std::vector<int> colours = shuffled(palette::kSwatchCount, 7);
    std::size_t nextColour = 0;
    for (const Page &page : pages) {
        Linear linear(page.areas.count());
        Cost total;
        for (int area : page.order)
            linear.fill(colours[nextColour++ % colours.size()], area, total);
        linearPresses.push_back(total.presses / double(page.order.size()));
        linearSeconds.push_back(total.seconds / double(page.order.size()));
    }
    // The same in reading order, area after area, as a user of two switches goes through them.
    std::vector<double> readingPresses;
    for (const Page &page : pages) {
        Linear linear(page.areas.count());
        Cost total;
        for (int area = 0; area < page.areas.count(); ++area)
            linear.fill(colours[nextColour++ % colours.size()], area, total);
        readingPresses.push_back(total.presses / double(page.areas.count()));
    }
    const Page &first = pages.front();
    for (const int area : { 0, 16 }) {
        if (first.number != 1 || area >= first.areas.count())
            continue;
        Linear linear(first.areas.count());
        Cost cost;
        linear.fill(0, area, cost);
        Scan scan(first.root, scanorder::kAfterFill);
        Both both;
        scan.fill(0, area, both);
        std::printf("  page 1, red then area %d of %d, from the start: %d presses by Tab, %d by "
                    "step scanning, %.1f s by auto scanning\n",
            area + 1, first.areas.count(), cost.presses, both.stepPresses, both.autoSeconds);
    }

    // Where to resume after a fill: each place measured, the least presses chosen.
    using scanorder::Resume;
    constexpr std::pair<Resume, const char *> kPlaces[] = {
        { Resume::TopColours, "the first level, on Colours" },
        { Resume::ColourRows, "within Colours, on the first row" },
        { Resume::TopPicture, "the first level, on the Picture" },
        { Resume::Picture, "within the picture, on its first stop" },
        { Resume::FilledGroup, "the group of the area just filled" },
    };
    std::printf(" After a fill, resuming at ... (median / largest presses per fill by step "
                "scanning; median seconds by auto scanning)\n");
    for (const auto &[place, name] : kPlaces) {
        const Means m = measure(pages, place);
        std::printf("  %-50s %6.2f / %6.2f presses  %6.2f s%s\n", name, median(m.stepPresses),
            *std::max_element(m.stepPresses.begin(), m.stepPresses.end()), median(m.autoSeconds),
            place == scanorder::kAfterFill ? "  (chosen)" : "");
    }

    const Means chosen = measure(pages, scanorder::kAfterFill);
    std::printf(" Each page's mean per fill: page, areas, presses by Tab today, by step scanning, "
                "presses and seconds by auto scanning, seconds of auto scanning in Tab's order\n");
    for (std::size_t i = 0; i < pages.size(); ++i)
        std::printf("  page %3d %4d areas %7.2f %7.2f %7.2f %8.2f s %8.2f s\n", pages[i].number,
            pages[i].areas.count(), linearPresses[i], chosen.stepPresses[i], chosen.autoPresses[i],
            chosen.autoSeconds[i], linearSeconds[i]);

    const auto largest
        = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf(" Over the pages: the median of the pages' means, and the largest\n");
    target(
        "two switches: presses per fill, median page", median(chosen.stepPresses), 18, "presses");
    target(
        "two switches: presses per fill, worst page", largest(chosen.stepPresses), 24, "presses");
    target("one switch: seconds per fill, median page", median(chosen.autoSeconds), 30, "s");
    report("one switch: seconds per fill, worst page", largest(chosen.autoSeconds), "s");
    report("one switch: presses per fill, median page", median(chosen.autoPresses), "presses");
    report("today's Tab: presses per fill, median page", median(linearPresses), "presses");
    report("today's Tab: presses per fill, worst page", largest(linearPresses), "presses");
    report("today's Tab, areas in reading order: median page", median(readingPresses), "presses");
    report("today's Tab, areas in reading order: worst page", largest(readingPresses), "presses");
    report(
        "auto scanning in Tab's order: seconds per fill, median page", median(linearSeconds), "s");
    return 0;
}
