#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"
#include "platform/ui/keyboard.h"
#include "tests/support/accessible.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

enum class Kind { Shape, Label, Canvas };

// A window with one control of each kind, as the program's windows make them.
struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *control = nullptr;
    QList<QPoint> downs, ups;

    Window(Kind kind, bool answersClicks)
    {
        auto track = [this, answersClicks](auto *c) {
            control = c;
            if (!answersClicks)
                return;
            QObject::connect(c, &std::remove_pointer_t<decltype(c)>::mouseDown,
                [this](int x, int y) { downs << QPoint(x, y); });
            QObject::connect(c, &std::remove_pointer_t<decltype(c)>::mouseUp,
                [this](int x, int y) { ups << QPoint(x, y); });
        };
        switch (kind) {
        case Kind::Shape:
            track(new platform::Shape(platform::Shape::Rectangle, window.get()));
            break;
        case Kind::Label:
            track(new platform::Label(window.get()));
            break;
        case Kind::Canvas:
            track(new platform::Canvas(window.get()));
            break;
        }
        control->setGeometry(20, 30, 64, 32);
        window->resize(300, 200);
        window->show();
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestAccessibleControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roleAndPress_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("answersClicks");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<bool>("pressable");
        QTest::newRow("shape a window acts on")
            << Kind::Shape << true << false << QAccessible::PushButton << true;
        QTest::newRow("shape alone")
            << Kind::Shape << false << false << QAccessible::Graphic << false;
        // The caption, D and L: a text that does something when clicked is a button, even before
        // the keyboard is used.
        QTest::newRow("label a window acts on")
            << Kind::Label << true << false << QAccessible::PushButton << true;
        // A link or a topic: it takes the focus and is pressed like a button.
        QTest::newRow("label a window acts on, the keyboard too")
            << Kind::Label << true << true << QAccessible::PushButton << true;
        QTest::newRow("label alone")
            << Kind::Label << false << false << QAccessible::StaticText << false;
        // Where a click on the canvas lands matters: no one place stands for it.
        QTest::newRow("canvas") << Kind::Canvas << true << false << QAccessible::Graphic << false;
    }
    void roleAndPress()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, answersClicks);
        QFETCH(bool, byKeyboard);
        QFETCH(QAccessible::Role, role);
        QFETCH(bool, pressable);
        Window w(kind, answersClicks);
        if (byKeyboard)
            platform::pressWithKeys(w.control);
        QCOMPARE(accessible::role(w.control), role);
        QCOMPARE(accessible::pressable(w.control), pressable);
        QCOMPARE(accessible::press(w.control), pressable);
        QCOMPARE(w.ups.size(), pressable ? 1 : 0);

        // A disabled control keeps its role and cannot be pressed.
        w.control->setEnabled(false);
        QCOMPARE(accessible::role(w.control), role);
        QVERIFY(!accessible::pressable(w.control));
    }

    // A window of the dialog type is a dialog named by its title, and its decorations are not
    // among its children, nor anywhere a pointer finds them. Any other window stays as Qt has it.
    void dialogs()
    {
        QWidget dialog(nullptr, Qt::Dialog);
        dialog.setWindowTitle(QStringLiteral("Préférences"));
        auto *band = new platform::Shape(platform::Shape::Rectangle, &dialog);
        auto *bar = new QWidget(&dialog); // a plain widget that paints a band
        auto *hidden = new QWidget(&dialog); // a menu bar that lends only its shortcuts
        hidden->hide();
        auto *label = new platform::Label(&dialog);
        label->setText(QStringLiteral("v1.9"));
        platform::hideFromAssistiveTechnology(band);
        platform::hideFromAssistiveTechnology(bar);
        band->setGeometry(0, 0, 40, 200);
        bar->setGeometry(40, 0, 20, 200);
        label->setGeometry(100, 20, 100, 20);
        dialog.resize(300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QAccessibleInterface *window = accessible::of(&dialog);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Préférences"));
        QCOMPARE(window->childCount(), 1);
        QCOMPARE(window->child(0)->object(), label);
        QCOMPARE(window->indexOfChild(accessible::of(label)), 0);
        QCOMPARE(window->indexOfChild(accessible::of(band)), -1);
        const QPoint onBand = dialog.mapToGlobal(QPoint(10, 100));
        const QPoint onBar = dialog.mapToGlobal(QPoint(50, 100));
        QCOMPARE(window->childAt(onBand.x(), onBand.y()), nullptr);
        QCOMPARE(window->childAt(onBar.x(), onBar.y()), nullptr);
        const QPoint onLabel = label->mapToGlobal(QPoint(5, 5));
        QCOMPARE(window->childAt(onLabel.x(), onLabel.y()), accessible::of(label));
        // Wherever a band of ours lies, it says it is not there.
        QVERIFY(accessible::of(band)->state().invisible);
        QVERIFY(accessible::of(band)->rect().isEmpty());
        QVERIFY(!accessible::of(label)->state().invisible);

        QWidget plain;
        plain.setWindowTitle(QStringLiteral("Plain"));
        QVERIFY(accessible::role(&plain) != QAccessible::Dialog);
    }

    // A result is told through a notification that shows anew each time, inside a status bar,
    // where Orca speaks it without the word "notification". Both are shown, for screen readers
    // heed only what shows, yet the window looks and measures as before.
    void announcementsLieInAStatusBar_data()
    {
        QTest::addColumn<Qt::WindowType>("type");
        QTest::newRow("a window") << Qt::Window;
        QTest::newRow("a dialog") << Qt::Dialog;
    }
    void announcementsLieInAStatusBar()
    {
        QFETCH(Qt::WindowType, type);
        QWidget window(nullptr, type);
        window.setWindowTitle(QStringLiteral("Book"));
        auto *label = new platform::Label(&window);
        label->setGeometry(0, 0, 300, 200);
        label->setText(QStringLiteral("Page"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = window.grab().toImage();
        QCOMPARE(platform::announcer(&window), nullptr);

        struct Shown : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Show;
                return false;
            }
        } shown;
        for (const QString &text : { QStringLiteral("Rouge"), QStringLiteral("Page 2 : ") }) {
            platform::announce(label, text);
            QWidget *notice = platform::announcer(&window);
            QVERIFY(notice);
            if (text == QLatin1String("Rouge"))
                notice->installEventFilter(&shown);
            QCOMPARE(accessible::role(notice), QAccessible::Notification);
            QCOMPARE(accessible::name(notice), text);
            QCOMPARE(accessible::description(label), text);
            QAccessibleInterface *bar = accessible::of(notice)->parent();
            QVERIFY(bar);
            QCOMPARE(bar->role(), QAccessible::StatusBar);
            QCOMPARE(bar->parent()->object(), &window);
            QVERIFY(accessible::of(&window)->indexOfChild(bar) >= 0);
            for (QAccessibleInterface *i : { bar, accessible::of(notice) }) {
                QVERIFY(!i->state().invisible);
                QVERIFY(i->rect().width() <= 1 && i->rect().height() <= 1);
            }
        }
        QCOMPARE(shown.count, 1);
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(window.grab().toImage(), before);
        // The mouse passes through to what lies beneath.
        QCOMPARE(window.childAt(0, 0), label);
    }

    void names()
    {
        Window shape(Kind::Shape, true);
        QCOMPARE(accessible::name(shape.control), QString());
        shape.control->setAccessibleName(QStringLiteral("Red"));
        QCOMPARE(accessible::name(shape.control), QStringLiteral("Red"));

        // A label is named by what it shows, without the blanks around it, unless named
        // otherwise; the name follows its text.
        Window label(Kind::Label, true);
        auto *text = static_cast<platform::Label *>(label.control);
        text->setText(QStringLiteral(" Quelle taille a un papillon?  "));
        QCOMPARE(accessible::name(text), QStringLiteral("Quelle taille a un papillon?"));
        text->setText(QStringLiteral("Aimez-vous nager?"));
        QCOMPARE(accessible::name(text), QStringLiteral("Aimez-vous nager?"));
        text->setAccessibleName(QStringLiteral("Caption"));
        QCOMPARE(accessible::name(text), QStringLiteral("Caption"));
        text->setAccessibleDescription(QStringLiteral("Read aloud"));
        QCOMPARE(accessible::description(text), QStringLiteral("Read aloud"));
    }

    // The press clicks the middle of the control as it is now, not as it was designed: the
    // windows may be drawn larger.
    void pressClicksTheMiddleOfThePresentGeometry_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("middle");
        QTest::newRow("shape as designed") << Kind::Shape << QSize(64, 32) << QPoint(32, 16);
        QTest::newRow("shape twice as large") << Kind::Shape << QSize(128, 64) << QPoint(64, 32);
        QTest::newRow("label one and a half times as large")
            << Kind::Label << QSize(750, 30) << QPoint(375, 15);
    }
    void pressClicksTheMiddleOfThePresentGeometry()
    {
        QFETCH(Kind, kind);
        QFETCH(QSize, size);
        QFETCH(QPoint, middle);
        Window w(kind, true);
        w.control->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));

        // Delivered as a real click is: through the event filters, press before release.
        struct Filter : QObject
        {
            QList<std::pair<QEvent::Type, Qt::MouseButton>> seen;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::MouseButtonPress
                    || event->type() == QEvent::MouseButtonRelease)
                    seen << std::pair(event->type(), static_cast<QMouseEvent *>(event)->button());
                return false;
            }
        } filter;
        w.control->installEventFilter(&filter);

        QVERIFY(accessible::press(w.control));
        const QList<std::pair<QEvent::Type, Qt::MouseButton>> click
            = { { QEvent::MouseButtonPress, Qt::LeftButton },
                  { QEvent::MouseButtonRelease, Qt::LeftButton } };
        QCOMPARE(filter.seen, click);
        QCOMPARE(w.downs, QList<QPoint> { middle });
        QCOMPARE(w.ups, QList<QPoint> { middle });
    }
};

QTEST_MAIN(TestAccessibleControls)
#include "tst_accessiblecontrols.moc"
