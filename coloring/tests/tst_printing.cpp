#include "coloring/pageprint.h"
#include "info/hintwindows.h"
#include "platform/audio/audio.h"
#include "platform/system/fonts.h"
#include "platform/system/printing.h"
#include "state/mglobals.h"
#include "tests/support/coloringfixtures.h"
#include "tests/support/linequality.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mGlobals;

namespace {

// Four coloured quarters with a black outline round the whole page and a black cross between
// the quarters, as a coloured page would show them.
QImage colouredPage()
{
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::black);
    const struct
    {
        QRect area;
        QRgb colour;
    } quarters[] = { { { 4, 4, 394, 294 }, 0xff0000 }, { { 402, 4, 394, 294 }, 0x009900 },
        { { 4, 302, 394, 294 }, 0x000099 }, { { 402, 302, 394, 294 }, 0xffcc00 } };
    QPainter painter(&page);
    for (const auto &q : quarters)
        painter.fillRect(q.area, QColor::fromRgb(q.colour));
    return page;
}

// The page at `dpi`, as a printer would see it; only `crop` of it (in pixels) when given.
QImage render(const QString &pdf, int dpi, const QRect &crop = {})
{
    const QString stem = pdf + QStringLiteral("-page");
    QStringList arguments = { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
        QStringLiteral("-singlefile") };
    if (!crop.isNull())
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W")
                  << QString::number(crop.width()) << QStringLiteral("-H")
                  << QString::number(crop.height());
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), arguments << pdf << stem);
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int pageCount(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    if (!info.waitForFinished(60000))
        return -1;
    for (const QByteArray &line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_pageSetups = 0;
    int m_printDialogs = 0;
    bool m_confirmPageSetup = true;
    bool m_confirmPrint = true;
    QPageLayout m_layout; // what the page-setup dialog chooses
    QPointF m_printableTopLeft; // in points, from the printer the dialogs were shown for
    QString m_dialogWord; // a word of the dialogs, in the language they are shown in
    QString m_printDialogWord;
    int m_dpi = 0; // the printer's resolution, when the test sets one

    QString pdf() const { return m_dir.filePath(QStringLiteral("page.pdf")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        platform::installFontSubstitutions();
        platform::setPrintDialogs(
            [this](QPrinter &printer) {
                ++m_pageSetups;
                m_dialogWord = QCoreApplication::translate("QPrintDialog", "Print");
                printer.setPageLayout(m_layout);
                return m_confirmPageSetup;
            },
            [this](QPrinter &printer) {
                ++m_printDialogs;
                m_printDialogWord = QCoreApplication::translate("QPrintDialog", "Print");
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf());
                if (m_dpi)
                    printer.setResolution(m_dpi);
                m_printableTopLeft = printer.pageLayout().paintRectPoints().topLeft();
                return m_confirmPrint;
            });
    }
    void cleanupTestCase()
    {
        platform::setPrintDialogs({}, {});
        platform::audio::shutdown();
    }

    void init()
    {
        sTheFont = QStringLiteral("Geneva");
        sLanguage = QStringLiteral("English");
        bSoundOn = false;
        bPrintOK = true;
        m_dpi = 0;
        m_pageSetups = m_printDialogs = 0;
        m_confirmPageSetup = m_confirmPrint = true;
        m_layout = QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20));
        QFile::remove(pdf());
    }

    void cleanup()
    {
        info::closeHint(info::Hint::Print);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void printingOffShowsTheHintAndNoDialog()
    {
        bPrintOK = false;
        printing::mPrintPage(colouredPage());
        QVERIFY(info::bPrintWinOpen());
        QVERIFY(info::hintWindow(info::Hint::Print));
        QCOMPARE(m_pageSetups + m_printDialogs, 0);
        // Asked again while open: still the one hint.
        printing::mPrintPage(colouredPage());
        QCOMPARE(info::hintWindow(info::Hint::Print)->objectName(), QStringLiteral("wPrintMsg"));
        QVERIFY(!QFile::exists(pdf()));

        // Turned on, the very next command prints.
        info::closeHint(info::Hint::Print);
        bPrintOK = true;
        printing::mPrintPage(colouredPage());
        QCOMPARE(m_pageSetups, 1);
        QVERIFY(!info::bPrintWinOpen());
    }

    void cancelPrintsNothing_data()
    {
        QTest::addColumn<bool>("pageSetup");
        QTest::addColumn<bool>("print");
        QTest::addColumn<int>("printDialogs");
        QTest::newRow("page setup cancelled: no print dialog") << false << true << 0;
        QTest::newRow("print dialog cancelled") << true << false << 1;
    }
    void cancelPrintsNothing()
    {
        QFETCH(bool, pageSetup);
        QFETCH(bool, print);
        QFETCH(int, printDialogs);
        m_confirmPageSetup = pageSetup;
        m_confirmPrint = print;
        const QImage page = colouredPage();
        const QImage before = page;
        printing::mPrintPage(page);
        QCOMPARE(m_pageSetups, 1);
        QCOMPARE(m_printDialogs, printDialogs);
        QVERIFY(!QFile::exists(pdf()));
        QVERIFY(!info::bPrintWinOpen());
        QCOMPARE(page, before);
    }

    // The page lands 35 points right of and below the printable area's corner, 480 by 360
    // points, with the screen's colours, on one sheet, whatever the paper.
    void placementAndColours_data()
    {
        QTest::addColumn<QPageLayout>("layout");
        QTest::newRow("A4 portrait") << QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20));
        QTest::newRow("Letter landscape, no margins") << QPageLayout(
            QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
        QTest::newRow("Legal, wide margins") << QPageLayout(
            QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(50, 70, 30, 30));
    }
    void placementAndColours()
    {
        QFETCH(QPageLayout, layout);
        m_layout = layout;
        const QImage page = colouredPage();
        printing::mPrintPage(page);
        QCOMPARE(m_printDialogs, 1);
        QVERIFY(QFile::exists(pdf()));
        QCOMPARE(pageCount(pdf()), 1);
        QCOMPARE(m_printableTopLeft, layout.paintRectPoints().topLeft());

        constexpr int dpi = 144; // two pixels a point
        const QImage sheet = render(pdf(), dpi);
        QVERIFY(!sheet.isNull());
        QCOMPARE(sheet.size(), layout.fullRectPoints().size() * 2);

        const QPointF origin = (m_printableTopLeft + QPointF(35, 35)) * 2;
        auto sheetAt = [&](QPointF pagePoint) {
            // 0.6 points a page pixel, two sheet pixels a point
            const QPointF p = origin + pagePoint * 1.2;
            return sheet.pixel(qRound(p.x()), qRound(p.y())) & 0xffffffu;
        };
        // Inside each quarter, the screen's colour exactly.
        for (const QPoint at : { QPoint(200, 150), QPoint(600, 150), QPoint(200, 450),
                 QPoint(600, 450), QPoint(10, 10), QPoint(790, 590), QPoint(390, 290) })
            QCOMPARE(sheetAt(at), page.pixel(at) & 0xffffffu);
        // The outline and the cross between the quarters are black.
        QCOMPARE(sheetAt(QPoint(400, 150)), 0x000000u);
        QCOMPARE(sheetAt(QPoint(1, 300)), 0x000000u);
        // The page's edges: black just inside, white paper just outside.
        const QRect box = QRectF(origin, QSizeF(960, 720)).toRect();
        QCOMPARE(sheet.pixel(box.left() + 1, box.center().y()) & 0xffffffu, 0x000000u);
        QCOMPARE(sheet.pixel(box.left() - 2, box.center().y()) & 0xffffffu, 0xffffffu);
        QCOMPARE(sheet.pixel(box.center().x(), box.top() - 2) & 0xffffffu, 0xffffffu);
        QCOMPARE(sheet.pixel(box.right() - 1, box.center().y()) & 0xffffffu, 0x000000u);
        QCOMPARE(sheet.pixel(box.right() + 2, box.center().y()) & 0xffffffu, 0xffffffu);
        QCOMPARE(sheet.pixel(box.center().x(), box.bottom() - 1) & 0xffffffu, 0x000000u);
        QCOMPARE(sheet.pixel(box.center().x(), box.bottom() + 2) & 0xffffffu, 0xffffffu);
        // Nothing else on the sheet.
        const QRect inked = box.adjusted(-2, -2, 2, 2);
        for (int y = 0; y < sheet.height(); y += 7)
            for (int x = 0; x < sheet.width(); x += 7)
                if (!inked.contains(x, y))
                    QVERIFY2((sheet.pixel(x, y) & 0xffffffu) == 0xffffffu,
                        qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // Printed at 600 dots per inch, the book's page 1 has smooth outlines: a thin grey edge
    // where the picture blown up to the printer's resolution shows soft stair-steps.
    void printedOutlinesAreSmooth()
    {
        m_dpi = 600;
        const QImage page
            = QImage(qEnvironmentVariable("VUX_BUNDLE") + "/Contents/Resources/Picture1.bmp")
                  .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(800, 600));
        printing::mPrintPage(page);
        const qreal toPixels = m_dpi / 72.0;
        const QRect printed
            = QRectF((m_printableTopLeft + QPointF(35, 35)) * toPixels, QSizeF(480, 360) * toPixels)
                  .toAlignedRect()
                  .adjusted(4, 4, -4, -4);
        // The whole sheet at 600 dots per inch is larger than Qt reads.
        const QImage sheet = render(pdf(), m_dpi, printed);
        QCOMPARE(sheet.size(), printed.size());
        const linequality::Counts counts = linequality::blackAndGrey(sheet);
        QVERIFY2(counts.greyPerBlack() >= 0.01 && counts.greyPerBlack() <= 0.2,
            qPrintable(QString::number(counts.greyPerBlack())));
    }

    // The colouring window's Print command prints its page as coloured so far, and leaves it be.
    void colouringWindowPrintsItsPage()
    {
        fixtures::Session session(fixtures::anyPage());
        QVERIFY(fixtures::writePage(1, fixtures::page()));
        const auto window = session.open();
        window->Rectangle_MouseUp(1); // red
        window->Canvas1_MouseUp(fixtures::kInsideA.x(), fixtures::kInsideA.y());
        const QImage before = window->p;

        bPrintOK = false;
        QCOMPARE(window->_FilePrint_Action(), false);
        QVERIFY(info::bPrintWinOpen());
        QCOMPARE(m_pageSetups, 0);
        info::closeHint(info::Hint::Print);

        bPrintOK = true;
        QCOMPARE(window->_FilePrint_Action(), false);
        QCOMPARE(m_printDialogs, 1);
        QCOMPARE(window->p, before);
        const QImage sheet = render(pdf(), 72);
        fixtures::removePages();
        QVERIFY(!sheet.isNull());
        const QPointF origin = m_printableTopLeft + QPointF(35, 35);
        auto sheetAt = [&](QPoint pagePoint) {
            const QPointF p = origin + QPointF(pagePoint) * 0.6;
            return sheet.pixel(qRound(p.x()), qRound(p.y())) & 0xffffffu;
        };
        QCOMPARE(sheetAt(fixtures::kInsideA), 0xff0000u);
        QCOMPARE(sheetAt(fixtures::kInsideB), 0xffffffu);
        QCOMPARE(sheetAt(QPoint(200, 102)), 0x000000u); // box A's top outline
    }

    void dialogsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::newRow("English") << "English"
                                 << "Print";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Imprimir";
        QTest::newRow("French") << "French"
                                << "Imprimer";
        QTest::newRow("back to English") << "English"
                                         << "Print";
    }
    void dialogsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        sLanguage = language;
        for (const bool confirm : { true, false }) {
            m_dialogWord.clear();
            m_printDialogWord.clear();
            m_confirmPageSetup = confirm;
            printing::mPrintPage(colouredPage());
            QCOMPARE(m_dialogWord, word);
            QCOMPARE(m_printDialogWord, confirm ? word : QString());
            // Once the dialogs are down, Qt's texts are English again: the message boxes, which
            // the program shows in English only, keep English buttons.
            QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
        }
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
