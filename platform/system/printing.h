// Printing one picture on one sheet through the standard page-setup and print dialogs.
// The dialogs go through replaceable handlers so that tests can answer them and print to a file.
#pragma once

#include <QRect>

#include <functional>

class QPainter;
class QPrinter;

namespace platform {

// A modal printing dialog for `printer`: true when the user confirms, false when they cancel.
using PrintDialog = std::function<bool(QPrinter &printer)>;

// Replace the page-setup and print dialogs (for tests); empty handlers restore the real ones.
void setPrintDialogs(PrintDialog pageSetup, PrintDialog print);

// The standard dialogs of the next prints speak the language of that Qt locale name; empty for
// Qt's own English. Only the dialogs: Qt's texts elsewhere stay English.
void useDialogLanguage(const QString &locale);

// Draws a drawing of `source` size, in its own coordinates, on the painter it is given.
using Drawing = std::function<void(QPainter &painter)>;

// Makes a printer with default settings, shows the page-setup dialog, then the print dialog,
// and has `draw` draw `source` into `target` on one page, at the printer's own resolution.
// `target` is in points (1/72 inch) from the top-left corner of the printable area, whatever the
// paper and the printer's resolution. Returns false, having printed nothing, when either dialog
// was cancelled.
bool printDrawing(const Drawing &draw, const QSize &source, const QRect &target);

} // namespace platform
