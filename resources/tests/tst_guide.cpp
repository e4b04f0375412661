// The user guide as it lies in the built bundle: pages a browser reads without a network, in the
// three languages alike, and the licence they and the help texts point to.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

QString resources()
{
    return qEnvironmentVariable("VUX_BUNDLE") + QStringLiteral("/Contents/Resources/");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a check of one page needs to know about it.
struct Page
{
    QString error;
    QString language;
    QString title;
    QStringList ids;
    QStringList links; // href and src values, in order
    int images = 0;
    QStringList imagesWithoutText;
    bool script = false;
};

Page readPage(const QString &path)
{
    Page page;
    QXmlStreamReader xml(readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        if (name == QLatin1String("html"))
            page.language = a.value(QLatin1String("lang")).toString();
        else if (name == QLatin1String("title"))
            page.title = xml.readElementText();
        else if (name == QLatin1String("script"))
            page.script = true;
        else if (name == QLatin1String("img")) {
            ++page.images;
            if (a.value(QLatin1String("alt")).trimmed().isEmpty()
                || !a.hasAttribute(QLatin1String("width"))
                || !a.hasAttribute(QLatin1String("height")))
                page.imagesWithoutText << a.value(QLatin1String("src")).toString();
        }
        if (a.hasAttribute(QLatin1String("id")))
            page.ids << a.value(QLatin1String("id")).toString();
        for (const char *attribute : { "href", "src" })
            if (a.hasAttribute(QLatin1String(attribute)))
                page.links << a.value(QLatin1String(attribute)).toString();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language");
        QTest::newRow("language choice") << "guide/index.html"
                                         << "en";
        QTest::newRow("English") << "guide/en/index.html"
                                 << "en";
        QTest::newRow("Spanish") << "guide/es/index.html"
                                 << "es";
        QTest::newRow("French") << "guide/fr/index.html"
                                << "fr";
    }

    // Every page is well formed, says its language, describes its pictures, runs no script and
    // links only to what the bundle holds: the guide must work offline, in any browser.
    void pages()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        const QString path = resources() + file;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        const Page page = readPage(path);
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.language, language);
        QVERIFY(!page.title.isEmpty());
        QVERIFY(!page.script);
        QVERIFY(page.images > 0);
        QVERIFY2(page.imagesWithoutText.isEmpty(), qPrintable(page.imagesWithoutText.join(' ')));

        const QDir folder = QFileInfo(path).dir();
        for (const QString &link : page.links) {
            const QUrl url(link);
            QVERIFY2(url.scheme().isEmpty(), qPrintable(link)); // nothing from the network
            if (!url.path().isEmpty()) {
                const QString target = QDir::cleanPath(folder.filePath(url.path()));
                QVERIFY2(target.startsWith(QDir::cleanPath(resources())), qPrintable(link));
                QVERIFY2(QFileInfo(target).isFile(), qPrintable(link));
            }
            if (url.hasFragment() && url.path().isEmpty())
                QVERIFY2(page.ids.contains(url.fragment()), qPrintable(link));
        }
    }

    // The three language versions say the same things in the same order: the same sections and
    // as many pictures.
    void languagesAgree()
    {
        const Page english = readPage(resources() + QStringLiteral("guide/en/index.html"));
        QVERIFY(english.ids.size() > 5);
        for (const char *language : { "es", "fr" }) {
            const Page other
                = readPage(resources() + QStringLiteral("guide/%1/index.html").arg(language));
            QCOMPARE(other.ids, english.ids);
            QCOMPARE(other.images, english.images);
            QCOMPARE(other.links.size(), english.links.size());
        }
    }

    // The licence the help texts, the guide and the sources name is the one in the bundle.
    void licenceAgrees()
    {
        const QByteArray shipped = readAll(resources() + QStringLiteral("LICENSE"));
        QVERIFY(shipped.contains("GNU GENERAL PUBLIC LICENSE"));
        QVERIFY(shipped.contains("Version 3, 29 June 2007"));
        QCOMPARE(shipped, readAll(qEnvironmentVariable("VUX_SOURCE_DIR") + "/LICENSE"));
        const QByteArray help = readAll(resources() + QStringLiteral("ReadMeFirstMac7.txt"));
        QVERIFY(help.contains("version 3"));
        QVERIFY(help.contains("any later version"));
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"
