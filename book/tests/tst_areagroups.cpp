// The picture's areas in nested groups for switch scanning: every area reached once, no level
// longer than a child can scan, and the groups are places of the picture.
#include "book/areagroups.h"
#include "book/pageareas.h"
#include "book/pagetexts.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <numeric>

using areagroups::Node;
using pageareas::Areas;

namespace {

QImage blank()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// `count` boxes in a row across the page, each 40 square with a 4-pixel outline, from x = 20,
// every other one lower: a row that, cut by height, would give bands that interleave.
QImage row(int count)
{
    QImage image = blank();
    QPainter painter(&image);
    for (int i = 0; i < count; ++i) {
        const QRect box(20 + 50 * i, 280 + 50 * (i % 2), 40, 40);
        painter.fillRect(box, Qt::black);
        painter.fillRect(box.adjusted(4, 4, -4, -4), Qt::white);
    }
    return image;
}

// Checks one node and everything below it; appends the areas its single-area stops reach.
void checkNode(const Areas &areas, const Node &node, std::vector<int> &reached, int depth,
    int &deepest, const QString &where)
{
    deepest = std::max(deepest, depth);
    QVERIFY2(std::is_sorted(node.areas.begin(), node.areas.end()), qPrintable(where));
    if (node.area >= 0) {
        QVERIFY2(node.children.empty(), qPrintable(where));
        QCOMPARE(node.areas, std::vector<int> { node.area });
        QCOMPARE(node.bounds, areas.area(node.area).bounds);
        reached.push_back(node.area);
        return;
    }
    // A group of one stop would only add a press; the root of a one-area page is the exception.
    QVERIFY2(int(node.children.size()) <= areagroups::kMaxStops - 1, qPrintable(where));
    QVERIFY2(node.children.size() >= 2 || (depth == 0 && node.areas.size() < 2), qPrintable(where));
    std::vector<int> inside;
    QRect bounds;
    for (const Node &child : node.children) {
        inside.insert(inside.end(), child.areas.begin(), child.areas.end());
        bounds |= child.bounds;
        checkNode(areas, child, reached, depth + 1, deepest, where);
    }
    std::sort(inside.begin(), inside.end());
    QCOMPARE(inside, node.areas);
    QCOMPARE(node.bounds, bounds);
}

} // namespace

class TestAreaGroups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every area the keyboard reaches is one stop, found once, on every shipped page.
    void everyAreaOnceOnEveryPage()
    {
        const QString resources = qEnvironmentVariable("VUX_BUNDLE") + "/Contents/Resources/";
        int deepestOfAll = 0;
        for (int page = 1; page <= 100; ++page) {
            const QImage image = QImage(resources + QStringLiteral("Picture%1.bmp").arg(page))
                                     .convertToFormat(QImage::Format_RGB32);
            QVERIFY2(image.size() == QSize(800, 600), qPrintable(QString::number(page)));
            const Areas areas = Areas::find(image);
            const Node root = areagroups::group(areas);
            QCOMPARE(root.area, -1);
            std::vector<int> reached;
            int deepest = 0;
            checkNode(areas, root, reached, 0, deepest, QStringLiteral("page %1").arg(page));
            if (QTest::currentTestFailed())
                return;
            std::sort(reached.begin(), reached.end());
            std::vector<int> all(std::size_t(areas.count()));
            std::iota(all.begin(), all.end(), 0);
            QCOMPARE(reached, all);
            deepestOfAll = std::max(deepestOfAll, deepest);
        }
        // Page 23's 136 areas need more than one level below the picture.
        QVERIFY(deepestOfAll >= 3);
    }

    // No two groups of a level share a name, nor a group that of the group it lies in, on any
    // level of any shipped page, in any language: a child who hears them while scanning tells
    // each from the others.
    void siblingsNamedApart()
    {
        const QString resources = qEnvironmentVariable("VUX_BUNDLE") + "/Contents/Resources/";
        for (int page = 1; page <= 100; ++page) {
            const Areas areas
                = Areas::find(QImage(resources + QStringLiteral("Picture%1.bmp").arg(page))
                                  .convertToFormat(QImage::Format_RGB32));
            const Node root = areagroups::group(areas);
            for (const LanguageInfo &info : kLanguages) {
                // Each group with its own name, which its groups' names are told from.
                std::vector<std::pair<const Node *, QString>> levels { { &root, QString() } };
                while (!levels.empty()) {
                    const auto [level, own] = levels.back();
                    levels.pop_back();
                    QStringList names;
                    for (const Node &child : level->children)
                        if (child.area < 0) {
                            names << pagetexts::groupName(info.language, child, own);
                            levels.push_back({ &child, names.back() });
                        }
                    const QString all = names.join(QStringLiteral(", "));
                    QVERIFY2(names.removeDuplicates() == 0,
                        qPrintable(QStringLiteral("page %1: %2").arg(page).arg(all)));
                    // Nor is a group named as the group it lies in: "Left", then "Left" again.
                    QVERIFY2(level == &root || !names.contains(own),
                        qPrintable(QStringLiteral("page %1: %2 in %3").arg(page).arg(all, own)));
                }
            }
        }
    }

    // The groups of a level are places side by side: no area of a later band lies before one of
    // an earlier band, and the first band, which costs the fewest presses, holds the most.
    void bandsByPlace()
    {
        const Areas areas = Areas::find(row(14));
        QCOMPARE(areas.count(), 15); // the ground, then the boxes left to right
        const Node root = areagroups::group(areas);
        int lastRight = -1;
        std::size_t largest = 0;
        int groups = 0;
        for (const Node &stop : root.children) {
            if (stop.area >= 0)
                continue;
            ++groups;
            const auto [least, most] = std::minmax_element(stop.areas.begin(), stop.areas.end(),
                [&](int a, int b) { return areas.area(a).at.x() < areas.area(b).at.x(); });
            QVERIFY(areas.area(*least).at.x() > lastRight);
            lastRight = areas.area(*most).at.x();
            largest = std::max(largest, stop.areas.size());
        }
        QVERIFY(groups >= 2);
        QCOMPARE(root.children.front().areas.size(), largest);
    }

    // A level's single areas come after its groups, the biggest, which a child more likely wants,
    // first: the ground around the drawing before the boxes. Four boxes: two of them grouped cost
    // fewer presses than four stops in a row.
    void singleAreasBiggestFirst()
    {
        const Areas areas = Areas::find(row(4));
        QCOMPARE(areas.count(), 5);
        const Node root = areagroups::group(areas);
        std::vector<int> order;
        for (const Node &stop : root.children)
            order.push_back(stop.area);
        // In reading order the upper boxes come first: 1 and 2 are the first and third from the
        // left.
        QCOMPARE(order, (std::vector<int> { -1, 0, 2, 4 }));
        QCOMPARE(root.children.front().areas, (std::vector<int> { 1, 3 }));
    }

    // The first two levels are the picture's thirds, columns then rows, the columns named as
    // columns and the rows by their ninth, no two alike; the ground around everything is a stop
    // of its own.
    void thirdsFirst()
    {
        QImage image = blank();
        QPainter painter(&image);
        // Two boxes in the middle of each ninth of the picture.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                for (int i = 0; i < 2; ++i) {
                    const QRect box(column * 266 + 60 + 80 * i, row * 200 + 70, 60, 60);
                    painter.fillRect(box, Qt::black);
                    painter.fillRect(box.adjusted(4, 4, -4, -4), Qt::white);
                }
        painter.end();
        const Areas areas = Areas::find(image);
        QCOMPARE(areas.count(), 19);
        const Node root = areagroups::group(areas);
        QCOMPARE(root.children.size(), std::size_t(4));
        QCOMPARE(root.children.back().area, 0);
        const QStringList places = { "Top left", "Top", "Top right", "Left", "Middle", "Right",
            "Bottom left", "Bottom", "Bottom right" };
        const QStringList columns = { "Left column", "Middle column", "Right column" };
        for (int column = 0; column < 3; ++column) {
            const Node &stop = root.children[std::size_t(column)];
            QCOMPARE(pagetexts::groupName(Language::English, stop), columns[column]);
            QCOMPARE(stop.children.size(), std::size_t(3));
            for (int row = 0; row < 3; ++row) {
                const Node &cell = stop.children[std::size_t(row)];
                QCOMPARE(pagetexts::groupName(Language::English, cell), places[3 * row + column]);
                QCOMPARE(cell.areas.size(), std::size_t(2));
            }
        }
    }

    void emptyAndSingle()
    {
        QImage black = blank();
        black.fill(Qt::black);
        const Node none = areagroups::group(Areas::find(black));
        QVERIFY(none.children.empty());
        QVERIFY(none.areas.empty());

        const Node one = areagroups::group(Areas::find(blank()));
        QCOMPARE(one.children.size(), std::size_t(1));
        QCOMPARE(one.children.front().area, 0);
        QCOMPARE(one.areas, std::vector<int> { 0 });
    }
};

QTEST_GUILESS_MAIN(TestAreaGroups)
#include "tst_areagroups.moc"
