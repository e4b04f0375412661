#include <QTest>
class TestPrefs : public QObject { Q_OBJECT };
QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
