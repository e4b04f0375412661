// A machine where SDL cannot be loaded at all: there is no device, not even the silent one.
#include "platform/audio/audio.h"
#include "platform/audio/engine.h"
#include "platform/audio/speech.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

class TestNoDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { platform::audio::shutdown(); }

    void speechQueuedWhileTheDeviceOpenedIsDropped()
    {
        // The speech engine ready first, so that the reading below is queued within the two
        // seconds the device waits.
        platform::speak(QStringLiteral("Hello"), "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        platform::audio::shutdown();
        // At start-up the device waits for the first paint; a hint read meanwhile is queued.
        platform::audio::holdLoading();
        platform::speak(QStringLiteral("Click here to choose a colour."), "en-us");
        QTRY_VERIFY_WITH_TIMEOUT(platform::audio::detail::speechSounding(), 20000);
        platform::audio::releaseLoading();
        QVERIFY(!platform::audio::waitUntilReady(10s));
        QCOMPARE(platform::audio::driverName(), std::string());
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 10000);
    }

    void aLongTextIsNotReadIntoNothing()
    {
        QVERIFY(!platform::audio::waitUntilReady(10s));
        QString text;
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("What is this kitty thinking? ");
        platform::speak(text, "en-us");
        // Nothing can play it: the synthesis stops at its first chunk.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 10000);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestNoDevice test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_nodevice.moc"
