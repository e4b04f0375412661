// The keyboard in the smaller windows: Escape closes them, and a text that a click acts on is
// reached with Tab, pressed with Space or Enter, and ringed while it has the keyboard's focus.
#include "platform/ui/controls.h"
#include "platform/ui/keyboard.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// A window with a button and a link after it, as the About window has them.
struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *button = new QPushButton(QStringLiteral("OK"), window.get());
    platform::Label *link = new platform::Label(window.get());
    int presses = 0;

    Window()
    {
        platform::setWindowColours(window.get(), Qt::white);
        button->setGeometry(10, 10, 80, 20);
        link->setGeometry(40, 60, 200, 20);
        link->setText(QStringLiteral("www.example.org"));
        QObject::connect(link, &platform::Label::mouseUp, [this] { ++presses; });
        platform::pressWithKeys(link);
        platform::showFocusRing(link);
        window->resize(300, 120);
        window->show();
        window->activateWindow();
    }

    // What the window shows on the screen, repainted or not.
    QImage shown() const { return window->screen()->grabWindow(window->winId()).toImage(); }

    // The colour just outside the link's text, left of its middle.
    QRgb besideText(int outward) const
    {
        // The text is left-aligned: it starts where the label does.
        return shown().pixel(link->x() - outward, link->y() + link->height() / 2) & 0xffffffu;
    }
};

} // namespace

class TestToolkitKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysPressTheLink_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Space is not a press")
            << int(Qt::Key_Space) << int(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }
    void keysPressTheLink()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Tab reaches it after the button; a click would not have given it the focus.
        QTest::mouseClick(w.link, Qt::LeftButton);
        QCOMPARE(w.presses, 1);
        QVERIFY(!w.link->hasFocus());
        w.button->setFocus();
        QTest::keyClick(w.window.get(), Qt::Key_Tab);
        QVERIFY(w.link->hasFocus());
        w.presses = 0;
        QTest::keyClick(w.link, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.presses, presses);
    }

    void aHeldKeyPressesOnce()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.button->setFocus();
        QTest::keyClick(w.window.get(), Qt::Key_Tab);
        QTest::keyPress(w.link, Qt::Key_Space);
        QTest::simulateEvent(
            w.link, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QTest::keyRelease(w.link, Qt::Key_Space);
        QCOMPARE(w.presses, 1);
    }

    // Black and white, just outside the text, once the keyboard has moved the focus; gone when
    // the focus leaves. A focus the window gave as it opened shows nothing, as on Qt's buttons,
    // and a key that would press the control then shows the ring instead: nothing acts on a key
    // while its focus cannot be seen.
    void theRingShowsTheKeyboardsFocus_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Tab") << false;
        QTest::newRow("Space on a focus the window gave") << true;
    }
    void theRingShowsTheKeyboardsFocus()
    {
        QFETCH(bool, byKey);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.link->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QTRY_COMPARE(w.besideText(1), 0xffffffu);
        QCOMPARE(w.besideText(4), 0xffffffu);
        if (byKey) {
            QTest::keyClick(w.link, Qt::Key_Space);
            QCOMPARE(w.presses, 0);
        } else {
            w.button->setFocus();
            QTest::keyClick(w.window.get(), Qt::Key_Tab);
        }
        QVERIFY(w.link->hasFocus());
        // The ring every window has, a pixel apart from the words: from the outside in black,
        // white, black, then the gap.
        QTRY_COMPARE(w.besideText(4), 0x000000u);
        QCOMPARE(w.besideText(3), 0xffffffu);
        QCOMPARE(w.besideText(2), 0x000000u);
        QCOMPARE(w.besideText(1), 0xffffffu);
        QCOMPARE(w.besideText(5), 0xffffffu);
        QCOMPARE(platform::FocusRing::of(w.link)->followed(), w.link);
        // Only the words are ringed: the label's far end is left bare.
        const int right = w.link->geometry().right();
        QCOMPARE(w.shown().pixel(right, w.link->y() - 3) & 0xffffffu, 0xffffffu);
        // Now seen, it acts on the key.
        QTest::keyClick(w.link, Qt::Key_Space);
        QCOMPARE(w.presses, 1);
        QTest::keyClick(w.window.get(), Qt::Key_Tab);
        QVERIFY(!w.link->hasFocus());
        QTRY_COMPARE(w.besideText(4), 0xffffffu);
    }

    void escapeCloses()
    {
        Window plain;
        QVERIFY(QTest::qWaitForWindowActive(plain.window.get()));
        platform::closeOnEscape(plain.window.get());
        plain.link->setFocus();
        QTest::keyClick(plain.link, Qt::Key_Escape);
        QVERIFY(!plain.window->isVisible());

        // With its own step, that step instead.
        Window withStep;
        QVERIFY(QTest::qWaitForWindowActive(withStep.window.get()));
        int steps = 0;
        platform::closeOnEscape(withStep.window.get(), [&steps] { ++steps; });
        QTest::keyClick(withStep.button, Qt::Key_Escape);
        QCOMPARE(steps, 1);
        QVERIFY(withStep.window->isVisible());
    }
};

QTEST_MAIN(TestToolkitKeyboard)
#include "tst_keyboard.moc"
