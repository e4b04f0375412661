#include "printing.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

#include <memory>

namespace platform {

namespace {

PrintDialog g_pageSetup;
PrintDialog g_print;
std::unique_ptr<QTranslator> g_translator;
QString g_translatorLanguage;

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

void useDialogLanguage(const QString &locale)
{
    if (locale == g_translatorLanguage && (g_translator || locale.isEmpty()))
        return;
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
    g_translatorLanguage = locale;
    if (locale.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + locale,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        g_translator = std::move(translator);
    }
}

bool printPicture(const QImage &picture, const QRect &source, const QRect &target)
{
    QPrinter printer;
    const PrintDialog pageSetup = g_pageSetup ? g_pageSetup : PrintDialog(realPageSetup);
    if (!pageSetup(printer))
        return false;
    const PrintDialog print = g_print ? g_print : PrintDialog(realPrint);
    if (!print(printer))
        return false;

    QPainter painter;
    if (!painter.begin(&printer))
        return false; // the printer system says why in its own dialogs
    // Without this a scaled picture reaches a PDF as JPEG and its colours drift.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const qreal toDevice = printer.resolution() / 72.0;
    painter.scale(toDevice, toDevice);
    painter.drawImage(QRectF(target), picture, QRectF(source));
    painter.end();
    return true;
}

} // namespace platform
