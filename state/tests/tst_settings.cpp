// The settings: a write announces a change and nothing else, and a committed language reaches
// its followers in their order.
#include "state/mglobals.h"

#include <QTest>

using namespace mGlobals;

namespace {

// Puts `writes` into the setting, one after another, from its first: what the listeners heard
// each time, read from the setting as they were told.
template <class T, Settings::Value V>
QVariantList heardWhileWriting(Setting<T, V> &setting, const QVariantList &writes)
{
    // The first write is made before anyone listens, so the setting starts from a known value
    // whatever an earlier row left in it. That write is not counted among what was heard.
    setting = writes.first().value<T>();
    QVariantList heard;
    // Declared after heard, so it is destroyed first, and its connection goes with it before heard
    // does; later rows hear nothing from this one.
    QObject listener;
    QObject::connect(&settings(), &Settings::changed, &listener, [&](Settings::Value value) {
        // Reads the setting at the moment of the announcement, so this proves the new value is
        // stored before changed is emitted. An announcement for any other value records -1, which
        // no expected list contains.
        heard << (value == V ? QVariant::fromValue(setting.value()) : QVariant(-1));
    });
    for (const QVariant &write : writes.mid(1))
        setting = write.value<T>();
    return heard;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aWriteAnnouncesOnlyAChange_data()
    {
        QTest::addColumn<Settings::Value>("value");
        QTest::addColumn<QVariantList>("writes");
        QTest::addColumn<QVariantList>("heard");
        // Example: false starts the setting, false again is no change, true is heard, true again
        // is not, false is heard; so the heard list is true then false.
        const QVariantList flips { false, false, true, true, false };
        const QVariantList flipsHeard { true, false };
        QTest::newRow("sTheFont") << Settings::Value::sTheFont
                                  << QVariantList { "Geneva", "Geneva", "Helvetica", "Geneva" }
                                  << QVariantList { "Helvetica", "Geneva" };
        QTest::newRow("iTheFontSize")
            << Settings::Value::iTheFontSize << QVariantList { 12, 12, 14, 14, 12 }
            << QVariantList { 14, 12 };
        QTest::newRow("sLanguage") << Settings::Value::sLanguage
                                   << QVariantList { "English", "French", "French", "Spanish" }
                                   << QVariantList { "French", "Spanish" };
        QTest::newRow("bSoundOn") << Settings::Value::bSoundOn << flips << flipsHeard;
        QTest::newRow("bPrintOK") << Settings::Value::bPrintOK << flips << flipsHeard;
        QTest::newRow("bColoringPagesIsOpen")
            << Settings::Value::bColoringPagesIsOpen << flips << flipsHeard;
    }
    void aWriteAnnouncesOnlyAChange()
    {
        QFETCH(Settings::Value, value);
        QFETCH(QVariantList, writes);
        QFETCH(QVariantList, heard);
        // Each setting is a distinct type and a distinct global, so each row must pick its object
        // at compile time through its own case.
        switch (value) {
        case Settings::Value::sTheFont:
            QCOMPARE(heardWhileWriting(sTheFont, writes), heard);
            break;
        case Settings::Value::iTheFontSize:
            QCOMPARE(heardWhileWriting(iTheFontSize, writes), heard);
            break;
        case Settings::Value::sLanguage:
            QCOMPARE(heardWhileWriting(sLanguage, writes), heard);
            break;
        case Settings::Value::bSoundOn:
            QCOMPARE(heardWhileWriting(bSoundOn, writes), heard);
            break;
        case Settings::Value::bPrintOK:
            QCOMPARE(heardWhileWriting(bPrintOK, writes), heard);
            break;
        case Settings::Value::bColoringPagesIsOpen:
            QCOMPARE(heardWhileWriting(bColoringPagesIsOpen, writes), heard);
            break;
        }
    }

    // The colouring window follows before the menus whichever of them listened first.
    void aCommittedLanguageReachesItsFollowersInOrder_data()
    {
        QTest::addColumn<bool>("menusListenFirst");
        QTest::newRow("menus listen first") << true;
        QTest::newRow("colouring window listens first") << false;
    }
    void aCommittedLanguageReachesItsFollowersInOrder()
    {
        QFETCH(bool, menusListenFirst);
        QList<Settings::Follower> heard;
        QObject menus, pages;
        // Each listener keeps only the follower it stands for, as each real follower answers only
        // its own emission.
        auto listen = [&heard](QObject *listener, Settings::Follower follower) {
            QObject::connect(&settings(), &Settings::languageCommitted, listener,
                [&heard, follower](Settings::Follower told) {
                    if (told == follower)
                        heard << told;
                });
        };
        // The row decides which listener connects first; the expected order below is the same
        // either way, because commitLanguage emits once per follower in the order of Follower.
        listen(menusListenFirst ? &menus : &pages,
            menusListenFirst ? Settings::Follower::Menus : Settings::Follower::ColoringPages);
        listen(menusListenFirst ? &pages : &menus,
            menusListenFirst ? Settings::Follower::ColoringPages : Settings::Follower::Menus);
        settings().commitLanguage();
        QCOMPARE(heard,
            (QList<Settings::Follower> {
                Settings::Follower::ColoringPages, Settings::Follower::Menus }));
    }
};

// Runs the test object under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
