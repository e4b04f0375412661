// Printing one picture on one sheet through the standard page-setup and print dialogs.
// The dialogs go through replaceable handlers so that tests can answer them and print to a file.
#pragma once

#include <QRect>

#include <functional>

class QImage;
class QPrinter;

namespace platform {

// A modal printing dialog for `printer`: true when the user confirms, false when they cancel.
using PrintDialog = std::function<bool(QPrinter &printer)>;

// Replace the page-setup and print dialogs (for tests); empty handlers restore the real ones.
void setPrintDialogs(PrintDialog pageSetup, PrintDialog print);

// The standard dialogs of the next prints speak the language of that Qt locale name; empty for
// Qt's own English. Only the dialogs: Qt's texts elsewhere stay English.
void useDialogLanguage(const QString &locale);

// Makes a printer with default settings, shows the page-setup dialog, then the print dialog,
// and draws `source` of `picture` into `target` on one page. `target` is in points (1/72 inch)
// from the top-left corner of the printable area, whatever the paper and the printer's
// resolution. Returns false, having printed nothing, when either dialog was cancelled.
bool printPicture(const QImage &picture, const QRect &source, const QRect &target);

} // namespace platform
