// One window of a kind at a time: asking again brings back the open one; one that has closed or
// gone is never handed out again.
#include "platform/ui/onewindow.h"
#include "platform/ui/windows.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

class TestOneWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void askingAgainBringsBackTheOpenOne()
    {
        platform::OneAtATime<QWidget> one;
        int made = 0;
        auto make = [&made] {
            ++made;
            return new QWidget;
        };
        QCOMPARE(one.instance(), nullptr);
        const std::unique_ptr<QWidget> first(one.show(make));
        QVERIFY(first->isVisible());
        QCOMPARE(one.show(make), first.get());
        QCOMPARE(one.open(make), first.get());
        QCOMPARE(made, 1);
        QCOMPARE(one.instance(), first.get());
    }

    void aWindowThatGoesIsForgotten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("closed, deleted later") << "released" << true;
        QTest::newRow("destroyed") << "destroyed" << true;
        QTest::newRow("another window closed") << "another released" << false;
    }
    void aWindowThatGoesIsForgotten()
    {
        QFETCH(QString, how);
        QFETCH(bool, forgotten);
        platform::OneAtATime<QWidget> one;
        QPointer<QWidget> held = new QWidget;
        one.hold(held);
        QWidget other;
        if (how == QLatin1String("released"))
            one.release(held);
        else if (how == QLatin1String("destroyed"))
            delete held.data();
        else
            one.release(&other);
        QCOMPARE(one.instance() == nullptr, forgotten);
        // The next request makes a new window when the old one is forgotten.
        int made = 0;
        QWidget *next = one.open([&made] {
            ++made;
            return new QWidget;
        });
        QCOMPARE(made, forgotten ? 1 : 0);
        QCOMPARE(next == held.data(), !forgotten);
        if (made)
            delete next;
        delete held.data();
        QCOMPARE(one.instance(), nullptr);
    }

    // Shown, every other window is transient for the main window, so that the window manager
    // keeps it above; without a main window, or once it is gone, none is.
    void windowsShowAboveTheMainWindow()
    {
        auto main = std::make_unique<QWidget>();
        main->show();
        platform::setMainWindow(main.get());
        platform::OneAtATime<QWidget> one;
        const std::unique_ptr<QWidget> other(one.show([] { return new QWidget; }));
        QVERIFY(other->windowHandle());
        QCOMPARE(other->windowHandle()->transientParent(), main->windowHandle());
        platform::bringToFront(main.get());
        QCOMPARE(main->windowHandle()->transientParent(), nullptr);

        main.reset();
        QCOMPARE(platform::mainWindow(), nullptr);
        QWidget later;
        platform::bringToFront(&later);
        QCOMPARE(later.windowHandle()->transientParent(), nullptr);
    }
};

QTEST_MAIN(TestOneWindow)
#include "tst_onewindow.moc"
