/*
 * Tests that language names map both ways and that unknown names fall back to English. Also tests
 * that Qt's translations folder holds a translation file for each non-empty dialog locale in
 * kLanguages. names runs once for each row of names_data, and a known name must also come back
 * unchanged from languageName.
 */
#include "state/languages.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>

class TestLanguages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<Language>("language");
        QTest::newRow("English") << "English" << true << Language::English;
        QTest::newRow("Spanish") << "Spanish" << true << Language::Spanish;
        QTest::newRow("French") << "French" << true << Language::French;
        QTest::newRow("another language reads as English")
            << "Klingon" << false << Language::English;
        QTest::newRow("names are matched exactly") << "french" << false << Language::English;
        QTest::newRow("empty") << "" << false << Language::English;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(Language, language);
        QCOMPARE(languageNamed(name).has_value(), known);
        QCOMPARE(languageOf(name), language);
        if (known)
            QCOMPARE(languageName(language), name);
    }

    void everyDialogLocaleHasQtsTranslations()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const LanguageInfo &l : kLanguages) {
            // A language with an empty locale has no translation file to look for.
            if (*l.locale == '\0')
                continue;
            // The path has the form folder/qtbase_<locale>.qm, for example qtbase_es.qm for
            // Spanish.
            const QString file = folder + QStringLiteral("/qtbase_") + QLatin1String(l.locale)
                + QStringLiteral(".qm");
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        }
    }
};

QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
