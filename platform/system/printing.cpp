#include "platform/system/printing.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

namespace platform {

namespace {

PrintDialog g_pageSetup;
PrintDialog g_print;
QString g_dialogLocale; // empty: English, Qt's own texts

// Qt's translations for the dialogs, installed only while they are up: every other text of the
// program that Qt draws (the buttons of its message boxes) stays English.
class DialogTranslation
{
public:
    DialogTranslation()
    {
        if (g_dialogLocale.isEmpty())
            return;
        if (m_translator.load(QStringLiteral("qtbase_") + g_dialogLocale,
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_installed = QCoreApplication::installTranslator(&m_translator);
    }
    ~DialogTranslation()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }
    DialogTranslation(const DialogTranslation &) = delete;
    DialogTranslation &operator=(const DialogTranslation &) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

bool realPageSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

bool realPrint(QPrinter &printer)
{
    QPrintDialog dialog(&printer);
    // One picture on one sheet: page ranges and copies collation mean nothing here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void setPrintDialogs(PrintDialog pageSetup, PrintDialog print)
{
    g_pageSetup = std::move(pageSetup);
    g_print = std::move(print);
}

void useDialogLanguage(const QString &locale) { g_dialogLocale = locale; }

bool printDrawing(const Drawing &draw, const QSize &source, const QRect &target)
{
    QPrinter printer;
    {
        const DialogTranslation translation;
        const PrintDialog pageSetup = g_pageSetup ? g_pageSetup : PrintDialog(realPageSetup);
        if (!pageSetup(printer))
            return false;
        const PrintDialog print = g_print ? g_print : PrintDialog(realPrint);
        if (!print(printer))
            return false;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false; // the printer system says why in its own dialogs
    // Without this a scaled picture reaches a PDF as JPEG and its colours drift.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const qreal toDevice = printer.resolution() / 72.0;
    painter.scale(toDevice, toDevice);
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / source.width(), qreal(target.height()) / source.height());
    painter.setClipRect(QRect(QPoint(0, 0), source));
    draw(painter);
    painter.end();
    return true;
}

} // namespace platform
