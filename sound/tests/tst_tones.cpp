#include "platform/audio/audio.h"
#include "platform/audio/noteplayer.h"
#include "platform/audio/testing.h"
#include "platform/audio/types.h"
#include "sound/tones.h"
#include "state/mglobals.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using namespace mGlobals;
using platform::audio::MidiEvent;
using platform::audio::MidiKind;

namespace {
QString describe(const MidiEvent &event)
{
    switch (event.kind) {
    case MidiKind::NoteOn:
        return QStringLiteral("on %1 %2").arg(event.key).arg(event.value);
    case MidiKind::NoteOff:
        return QStringLiteral("off %1").arg(event.key);
    case MidiKind::ProgramChange:
        return QStringLiteral("program %1").arg(event.value);
    case MidiKind::AllNotesOff:
        return QStringLiteral("all off");
    }
    return QString();
}
} // namespace

class TestTones : public QObject
{
    Q_OBJECT
    // What the synthesiser was told, and "tick" after each of the timer's ticks.
    QStringList m_heard;

private Q_SLOTS:
    void init()
    {
        bSoundOn = true;
        tones::bPlay = false;
        tones::iInstrument = 9;
        tones::open();
        m_heard.clear();
        platform::audio::testing::setMidiProbe(
            [this](const MidiEvent &event) { m_heard << describe(event); });
        // Connected after the note player's own handler: each tick's events come before it.
        connect(tones::Timer2(), &QTimer::timeout, this, [this] { m_heard << "tick"; });
    }
    void cleanup()
    {
        platform::audio::testing::setMidiProbe({});
        tones::close();
    }

    // Requests made in one handler, and what the ticks that follow play: the note asked for
    // last, if sound is still on at the tick, then the silence of every note from 50 to 90,
    // after which the timer stops.
    void requestsSoundAtTheNextTick_data()
    {
        QTest::addColumn<QList<int>>("requests"); // iTone at each request
        QTest::addColumn<bool>("soundOffBeforeTheTick");
        QTest::addColumn<int>("played"); // -1: none
        QTest::newRow("one request") << QList<int> { 88 } << false << 88;
        QTest::newRow("two within one period: one note, the later")
            << QList<int> { 60, 72 } << false << 72;
        QTest::newRow("sound switched off before the tick") << QList<int> { 70 } << true << -1;
    }
    void requestsSoundAtTheNextTick()
    {
        QFETCH(QList<int>, requests);
        QFETCH(bool, soundOffBeforeTheTick);
        QFETCH(int, played);
        for (int tone : requests) {
            tones::iTone = tone;
            mPlayTone();
        }
        // Nothing sounds inside the request; the timer runs at its period, tick after tick.
        QCOMPARE(m_heard, QStringList());
        QVERIFY(tones::Timer2()->isActive());
        QCOMPARE(tones::Timer2()->interval(), 100);
        QVERIFY(!tones::Timer2()->isSingleShot());
        if (soundOffBeforeTheTick)
            bSoundOn = false;

        QTRY_VERIFY(!tones::Timer2()->isActive());
        QStringList expected;
        if (played >= 0)
            expected << "program 8" << QStringLiteral("on %1 127").arg(played); // instrument 9
        expected << "tick";
        for (int note = 50; note <= 90; ++note)
            expected << QStringLiteral("off %1").arg(note);
        expected << "tick";
        QCOMPARE(m_heard, expected);
        QVERIFY(!tones::bPlay);
        QCOMPARE(tones::NotePlayer1()->notesSounding(), std::vector<int>());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestTones test;
    const int result = QTest::qExec(&test, argc, argv);
    platform::audio::shutdown();
    return result;
}
#include "tst_tones.moc"
