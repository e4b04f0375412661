#include "platform/system/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

class TestFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void childTakesPlainNamesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("Picture1.bmp") << true;
        QTest::newRow("spaces") << QStringLiteral("VUX Coloring Book.app") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("self") << QStringLiteral(".") << false;
        QTest::newRow("into another folder") << QStringLiteral("../etc/passwd") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    }
    void childTakesPlainNamesOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        const platform::FolderItem child = platform::FolderItem(QDir::tempPath()).child(name);
        QCOMPARE(child.isValid(), valid);
        if (valid)
            QCOMPARE(child.parent().path(), QDir::tempPath());
    }

    void resourcesFolderFollowsTheBundle()
    {
        // This test runs from NAME.app/Contents/MacOS, like the program.
        const QString contents
            = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
        QDir(contents).mkpath(QStringLiteral("Resources"));
        QCOMPARE(platform::resourcesFolder().path(), contents + QStringLiteral("/Resources"));
        QDir(contents + QStringLiteral("/Resources")).removeRecursively();
        QVERIFY(!platform::resourcesFolder().isValid());
        QVERIFY(!platform::FolderItem(QStringLiteral("/")).parent().isValid());
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
