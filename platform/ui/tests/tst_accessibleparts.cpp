#include "platform/ui/accessibleparts.h"
#include "platform/ui/controls.h"
#include "platform/ui/scaling.h"
#include "tests/support/accessible.h"

#include <QTest>

#include <memory>

using namespace platform;

namespace {

// Two groups of areas, the second with a way back out, and an area on its own, in a canvas of 400
// by 300 design pixels placed at 20,30 in its window.
std::vector<AccessiblePart> picture(const QString &firstArea = QStringLiteral("Area 1, white"))
{
    return {
        { QStringLiteral("Top left"), QRect(0, 0, 200, 150),
            { { firstArea, QRect(10, 10, 20, 20), {} },
                { QStringLiteral("Area 2, white"), QRect(100, 50, 40, 30), {} } } },
        { QStringLiteral("Bottom"), QRect(0, 150, 400, 150),
            { { QStringLiteral("Area 3, red"), QRect(0, 200, 50, 50), {} },
                { QStringLiteral("Back"), QRect(0, 150, 400, 150), {}, true } } },
        { QStringLiteral("Area 4, white"), QRect(300, 20, 100, 60), {} },
    };
}

struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Canvas *canvas = new Canvas(window.get());

    explicit Window(qreal scale = 1)
    {
        window->resize(500, 400);
        canvas->setGeometry(20, 30, 400, 300);
        scaleWindow(window.get());
        setWindowScale(scale);
        window->show();
    }
    QAccessibleInterface *of() const { return accessible::of(canvas); }
    QAccessibleInterface *part(const std::vector<int> &path) const
    {
        QAccessibleInterface *at = of();
        for (const int index : path)
            at = at ? at->child(index) : nullptr;
        return at;
    }
};

} // namespace

class TestAccessibleParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setWindowScale(1); }

    // Groups contain their members, each with its name and its place on the screen as the canvas
    // draws it at the window's scale; a point on the screen finds the part under it.
    void treeAtTheWindowsScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("as designed") << 1.0;
        QTest::newRow("one and a half times") << 1.5;
        QTest::newRow("a small screen") << 0.8;
    }
    void treeAtTheWindowsScale()
    {
        QFETCH(qreal, scale);
        Window w(scale);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(w.of()->childCount(), 0);
        setAccessibleParts(w.canvas, picture());

        QCOMPARE(w.of()->childCount(), 3);
        const QList<std::pair<QAccessibleInterface *, QString>> named
            = { { w.part({ 0 }), "Top left" }, { w.part({ 0, 0 }), "Area 1, white" },
                  { w.part({ 0, 1 }), "Area 2, white" }, { w.part({ 1 }), "Bottom" },
                  { w.part({ 1, 0 }), "Area 3, red" }, { w.part({ 1, 1 }), "Back" },
                  { w.part({ 2 }), "Area 4, white" } };
        for (const auto &[part, name] : named) {
            QVERIFY2(part, qPrintable(name));
            QCOMPARE(part->text(QAccessible::Name), name);
            // A way out is no piece of the picture.
            QCOMPARE(part->role(),
                name == QLatin1String("Back") ? QAccessible::Client
                    : part->childCount()      ? QAccessible::Grouping
                                              : QAccessible::Graphic);
            QAccessibleInterface *up = part->parent();
            QCOMPARE(up->child(up->indexOfChild(part)), part);
            QVERIFY(part->state().focusable && !part->state().focused);
            QVERIFY(!part->rect().isEmpty());
        }
        QCOMPARE(w.part({ 0, 0 })->parent(), w.part({ 0 }));
        QCOMPARE(w.part({ 0 })->parent(), w.of());

        // Area 2 (100,50 40x30) on the screen: the canvas's edges and the area's, scaled.
        const QRect shown = scaled(QRect(20 + 100, 30 + 50, 40, 30), scale);
        const QPoint origin = w.window->mapToGlobal(QPoint(0, 0));
        const QRect area2 = w.part({ 0, 1 })->rect();
        QVERIFY2((area2.topLeft() - shown.translated(origin).topLeft()).manhattanLength() <= 2,
            qPrintable(QStringLiteral("area 2 is at %1,%2").arg(area2.x()).arg(area2.y())));
        QVERIFY(qAbs(area2.width() - shown.width()) <= 1);
        QVERIFY(qAbs(area2.height() - shown.height()) <= 1);

        const QPoint inArea4 = w.part({ 2 })->rect().center();
        QCOMPARE(w.of()->childAt(inArea4.x(), inArea4.y()), w.part({ 2 }));
        const QPoint inArea2 = area2.center();
        QCOMPARE(w.of()->childAt(inArea2.x(), inArea2.y()), w.part({ 0 }));
        QCOMPARE(w.part({ 0 })->childAt(inArea2.x(), inArea2.y()), w.part({ 0, 1 }));
    }

    // Only the part at the path has the focus; the control keeps Qt's focus but
    // is not focused meanwhile, nor is the group around the part. An empty path, or one that
    // leads nowhere, gives the focus back to the control, and Qt's focus on another control
    // takes it from the part.
    void focusFollowsThePath()
    {
        Window w;
        w.canvas->setFocusPolicy(Qt::StrongFocus);
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.canvas->setFocus();
        QTRY_VERIFY(w.of()->state().focused);
        setAccessibleParts(w.canvas, picture());

        const auto focused = [&] {
            QList<QAccessibleInterface *> all;
            for (QAccessibleInterface *part : { w.of(), w.part({ 0 }), w.part({ 0, 0 }),
                     w.part({ 0, 1 }), w.part({ 1 }), w.part({ 1, 0 }), w.part({ 2 }) })
                if (part->state().focused)
                    all << part;
            return all;
        };
        using Path = std::vector<int>;
        for (const Path &path : { Path { 0 }, Path { 0, 1 }, Path { 2 }, Path { 1, 0 } }) {
            QAccessibleInterface *part = w.part(path);
            focusAccessiblePart(w.canvas, path);
            QCOMPARE(focused(), QList { part });
            QCOMPARE(w.of()->focusChild(), part);
            QVERIFY(w.canvas->hasFocus());
        }

        for (const Path &back : { Path {}, Path { 0, 5 }, Path { 3 } }) {
            focusAccessiblePart(w.canvas, { 0, 0 });
            focusAccessiblePart(w.canvas, back);
            QCOMPARE(focused(), QList { w.of() });
            QCOMPARE(w.of()->focusChild(), w.of());
        }

        // Qt's focus on another control takes the part's with it.
        auto *other = new QWidget(w.window.get());
        other->setFocusPolicy(Qt::StrongFocus);
        other->show();
        focusAccessiblePart(w.canvas, { 0, 1 });
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(focused(), QList<QAccessibleInterface *>());
    }

    // New parts in place of the old: a part where one stood stays the same object, the focus with
    // it; parts that go are gone from Qt's cache, and the focus with them;
    // and so are all when the control goes.
    void replacing()
    {
        auto w = std::make_unique<Window>();
        setAccessibleParts(w->canvas, picture());
        QAccessibleInterface *area1 = w->part({ 0, 0 });
        focusAccessiblePart(w->canvas, { 0, 0 });

        setAccessibleParts(w->canvas, picture(QStringLiteral("Area 1, red")));
        QCOMPARE(w->part({ 0, 0 }), area1);
        QCOMPARE(area1->text(QAccessible::Name), QStringLiteral("Area 1, red"));
        QVERIFY(area1->state().focused);

        const QAccessible::Id bottom = QAccessible::uniqueId(w->part({ 1 }));
        const QList<QAccessible::Id> gone
            = { QAccessible::uniqueId(w->part({ 1, 0 })), QAccessible::uniqueId(w->part({ 2 })) };
        setAccessibleParts(w->canvas,
            { { QStringLiteral("Everything"), QRect(0, 0, 400, 300),
                  { { QStringLiteral("Area 1, blue"), QRect(10, 10, 20, 20), {} } } },
                { QStringLiteral("Area 4, white"), QRect(300, 20, 100, 60), {} } });
        QCOMPARE(w->of()->childCount(), 2);
        QCOMPARE(w->part({ 0, 0 }), area1);
        QCOMPARE(w->part({ 0 })->childCount(), 1);
        for (const QAccessible::Id id : gone)
            QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
        // The second place held a group and now an area: the same object, renamed.
        QCOMPARE(QAccessible::uniqueId(w->part({ 1 })), bottom);
        QCOMPARE(w->part({ 1 })->role(), QAccessible::Graphic);

        focusAccessiblePart(w->canvas, { 1 });
        setAccessibleParts(w->canvas, {});
        QCOMPARE(w->of()->childCount(), 0);
        QCOMPARE(w->of()->focusChild(), nullptr);

        setAccessibleParts(w->canvas, picture());
        const QAccessible::Id any = QAccessible::uniqueId(w->part({ 1, 0 }));
        w.reset();
        QCOMPARE(QAccessible::accessibleInterface(any), nullptr);
    }
};

QTEST_MAIN(TestAccessibleParts)
#include "tst_accessibleparts.moc"
