// Switch scanning on plain widgets, with the scan's clock moved by the test: the order of the
// stops and groups, the way out of a group, the rhythm of auto scanning and the presses that count.
#include "platform/ui/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/scanner.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// A, then the group G of B, C and D, then E: a first level of three stops.
struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::map<QString, QPushButton *> buttons;
    platform::FocusRing *ring = new platform::FocusRing(window.get());
    platform::Scanner *scanner = new platform::Scanner(window.get(), ring);
    platform::SteppedClock clock;
    QStringList selected;
    int clicks = 0;

    Window()
    {
        int x = 10;
        for (const char *name : { "A", "B", "C", "D", "E" }) {
            auto *button = new QPushButton(QString::fromLatin1(name), window.get());
            button->setObjectName(QString::fromLatin1(name));
            button->setFocusPolicy(Qt::NoFocus);
            button->setGeometry(x, 20, 40, 30);
            QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
            buttons[button->objectName()] = button;
            x += 60;
        }
        const auto item = [this](const char *name) {
            platform::ScanStop stop;
            stop.name = QString::fromLatin1(name);
            stop.ringed = { buttons[stop.name] };
            stop.focus = buttons[stop.name];
            stop.select = [this, n = stop.name] { selected << n; };
            return stop;
        };
        platform::ScanStop group;
        group.name = QStringLiteral("G");
        group.ringed = { buttons["B"], buttons["C"], buttons["D"] };
        group.stops = { item("B"), item("C"), item("D") };
        scanner->setStops({ item("A"), group, item("E") });
        scanner->setClock(&clock);
        window->resize(330, 80);
        window->show();
        window->activateWindow();
    }
    ~Window() { scanner->setClock(nullptr); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(to, key, modifiers);
    }
    // A press at a switch user's pace: well after the last.
    void pressLater(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        clock.advance(1000);
        press(key, modifiers);
    }
    QString name() const
    {
        return scanner->isResting() ? QStringLiteral("-") : scanner->currentName();
    }
    // The ringed controls, by name.
    QString ringed() const
    {
        QString names;
        for (const auto &member : ring->members())
            names += member->objectName();
        return ring->isVisible() ? names : QString();
    }
    QString focused() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name) : QString();
    }
};

} // namespace

class TestScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tab moves, Space selects: into a group, round it and its way out, back out, and an item.
    // Each stop has the keyboard's focus as an object named as the stop.
    void stepScanning()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.scanner->setWayOutName(QStringLiteral("Back"));
        w.scanner->start(platform::Scanner::Kind::Step);
        QVERIFY(w.scanner->isResting());
        w.pressLater(Qt::Key_Space); // step scanning begins at the first Tab
        QVERIFY(w.scanner->isResting());
        struct Step
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *name, *ringed;
            bool dashed;
        };
        const Step steps[] = {
            { Qt::Key_Tab, {}, "A", "A", false },
            { Qt::Key_Tab, {}, "G", "BCD", false },
            { Qt::Key_Space, {}, "B", "B", false },
            { Qt::Key_Tab, {}, "C", "C", false },
            { Qt::Key_Tab, {}, "D", "D", false },
            { Qt::Key_Tab, {}, "Back", "BCD", true }, // the group again, dashed: the way out
            { Qt::Key_Tab, {}, "B", "B", false },
            { Qt::Key_Tab, Qt::ShiftModifier, "Back", "BCD", true },
            { Qt::Key_Return, {}, "G", "BCD", false },
            { Qt::Key_Tab, {}, "E", "E", false },
            { Qt::Key_Tab, {}, "A", "A", false },
            { Qt::Key_Backtab, {}, "E", "E", false },
        };
        for (const Step &s : steps) {
            w.pressLater(s.key, s.modifiers);
            const QString at = QStringLiteral("at %1").arg(QLatin1String(s.name));
            QVERIFY2(w.name() == QLatin1String(s.name), qPrintable(at + ", not " + w.name()));
            QCOMPARE(w.ringed(), QLatin1String(s.ringed));
            QCOMPARE(w.ring->look().dashed, s.dashed);
            QCOMPARE(w.focused(), QLatin1String(s.name));
        }
        // An item does what it does, and the scan starts again from the top.
        w.pressLater(Qt::Key_Space);
        QCOMPARE(w.selected, QStringList { "E" });
        QCOMPARE(w.name(), QStringLiteral("A"));
        // The buttons never saw the switch's Space as a press of their own.
        QCOMPARE(w.clicks, 0);
        // Stopped, the ring goes and the keys are the window's again.
        w.scanner->stop();
        QCOMPARE(w.ringed(), QString());
        QCOMPARE(w.ring->look(), platform::FocusRing::Look {});
    }

    // 1.5 s a stop, the first of a level held half as long again, and after three rounds without
    // a press back to the first level to rest, until a press wakes the scan without selecting.
    void autoScanningRhythm()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.scanner->start(platform::Scanner::Kind::Auto);
        QCOMPARE(w.name(), QStringLiteral("A"));
        const auto holds = [&](qint64 ms, const char *then) {
            w.clock.advance(ms - 1);
            const QString before = w.name();
            w.clock.advance(1);
            return before != w.name() && w.name() == QLatin1String(then);
        };
        QVERIFY(holds(2250, "G"));
        QVERIFY(holds(1500, "E"));
        QVERIFY(holds(1500, "A"));
        QVERIFY(holds(2250, "G"));
        // Into the group: its first stop held longer, then each 1.5 s, the way out included.
        w.press(Qt::Key_Space);
        QCOMPARE(w.name(), QStringLiteral("B"));
        QVERIFY(holds(2250, "C"));
        QVERIFY(holds(1500, "D"));
        QVERIFY(holds(1500, "Back"));
        QVERIFY(holds(1500, "B"));
        // Three rounds of the group's four stops since the press, then rest on the first level.
        w.clock.advance(2 * (2250 + 3 * 1500) - 1);
        QCOMPARE(w.name(), QStringLiteral("Back"));
        w.clock.advance(1);
        QVERIFY(w.scanner->isResting());
        QCOMPARE(w.clock.due(), -1);
        QCOMPARE(w.ringed(), QString());
        w.clock.advance(60000);
        QVERIFY(w.scanner->isResting());
        // A press wakes it at the first stop, selecting nothing.
        w.press(Qt::Key_Space);
        QCOMPARE(w.name(), QStringLiteral("A"));
        QCOMPARE(w.selected, QStringList());
        QVERIFY(holds(2250, "G"));
        // On the first level too: three rounds of its three stops since the press.
        w.clock.advance(2 * (2250 + 1500 + 1500) + 1500 + 1499);
        QCOMPARE(w.name(), QStringLiteral("E"));
        w.clock.advance(1);
        QVERIFY(w.scanner->isResting());
    }

    // A press within the interval of the last one taken is ignored, and a key held down is one
    // press, in both kinds of scanning.
    void pressesThatCount_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("selections");
        for (const auto &[kind, name] : { std::pair { platform::Scanner::Kind::Step, "step" },
                 std::pair { platform::Scanner::Kind::Auto, "auto" } }) {
            QTest::addRow("%s, 300 ms apart", name) << int(kind) << 300 << false << 2;
            QTest::addRow("%s, 299 ms apart", name) << int(kind) << 299 << false << 1;
            QTest::addRow("%s, held down", name) << int(kind) << 1000 << true << 1;
        }
    }
    void pressesThatCount()
    {
        QFETCH(int, kind);
        QFETCH(int, gap);
        QFETCH(bool, held);
        QFETCH(int, selections);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.scanner->start(platform::Scanner::Kind(kind));
        if (w.scanner->isResting())
            w.pressLater(Qt::Key_Tab);
        QCOMPARE(w.name(), QStringLiteral("A"));
        w.pressLater(Qt::Key_Space);
        w.clock.advance(gap);
        QTest::simulateEvent(QApplication::focusWidget(), true, Qt::Key_Space, Qt::NoModifier,
            QStringLiteral(" "), held);
        QCOMPARE(w.selected.size(), selections);
        // Tab follows the same rule.
        QCOMPARE(w.name(), QStringLiteral("A"));
        w.pressLater(Qt::Key_Tab);
        w.clock.advance(299);
        w.press(Qt::Key_Tab);
        QCOMPARE(w.name(), QStringLiteral("G"));
    }
};

QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"
