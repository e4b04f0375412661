// The information windows and printing: how long from the request to a window on the screen,
// and from the Print command to the finished page, with the dialogs answered at once.
#include "bench/benchutil.h"
#include "coloring/pageprint.h"
#include "info/aboutwindow.h"
#include "info/helpwindow.h"
#include "info/hintwindows.h"
#include "platform/system/printing.h"
#include "state/mglobals.h"

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace mGlobals;

namespace {

// Request to exposed window, then closed and gone again (untimed).
double openMs(const std::function<QWidget *()> &open)
{
    // Each sample times one call of `open` and the wait until its window is exposed; the second
    // lambda runs between samples and its time is left out. The result is divided by 1e6 to turn
    // the median's nanoseconds into milliseconds.
    return bench::medianNs(
               15,
               [&] {
                   QWidget *w = open();
                   // A window that is not exposed in time only prints a line; that sample still
                   // counts toward the median.
                   if (!QTest::qWaitForWindowExposed(w))
                       std::printf("  window not shown\n");
               },
               [] {
                   // Every visible top-level window is closed, not just the one just opened, so no
                   // window from an earlier sample is still on screen when the next one opens.
                   for (QWidget *w : QApplication::topLevelWidgets())
                       if (w->isVisible())
                           w->close();
                   // Deferred deletions run first, then the remaining events, so that this closing
                   // work does not spill into the next timed open.
                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                   QCoreApplication::processEvents();
               })
        / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // These globals are set before any window opens, so every sample uses the same font, size and
    // language, with sound off.
    sTheFont = QStringLiteral("Geneva");
    iTheFontSize = 12;
    sLanguage = QStringLiteral("English");
    bSoundOn = false;
    // Each target below is the measured time over this limit, with 1.0 as the bound. For example,
    // 40 ms gives 0.4.
    constexpr double kLimitMs = 100; // a window that answers a click feels immediate below this

    std::printf("Information windows (request to window on screen, median of 15)\n");
    const double hint = openMs([] {
        info::showHint(info::Hint::CurrentColor);
        return info::hintWindow(info::Hint::CurrentColor);
    });
    bench::report("hint window", hint, "ms");
    bench::target("hint window / 100 ms", hint / kLimitMs, 1.0);
    const double help = openMs([] {
        info::showHelpWindow();
        return info::wHelp::instance();
    });
    bench::report("help window (opening text)", help, "ms");
    bench::target("help window / 100 ms", help / kLimitMs, 1.0);
    const double about = openMs([] {
        info::showAboutWindow();
        return info::wAbout::instance();
    });
    bench::report("about window", about, "ms");
    bench::target("about window / 100 ms", about / kLimitMs, 1.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // Both print dialogs accept at once. The second sends the job to a PDF file in the temporary
    // folder, so no printer is needed, and every run writes over the same file.
    platform::setPrintDialogs([](QPrinter &) { return true; },
        [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    bPrintOK = true;
    // Median of 9 print runs of a blank 800x600 white page, converted from nanoseconds to
    // milliseconds.
    const double print = bench::medianNs(9, [&] { printing::mPrintPage(page); }) / 1e6;
    std::printf("Printing\n");
    bench::report("Print command to a finished one-page PDF", print, "ms");
    return 0;
}
