// Page turns, fills and the page cache, measured on the pages this build ships.
#include "bench/benchutil.h"
#include "book/floodfill.h"
#include "book/pageareas.h"
#include "book/pagelibrary.h"
#include "book/pageoutlines.h"
#include "coloring/coloringwindow.h"
#include "coloring/smoothpicture.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "state/mglobals.h"

#include <QApplication>
#include <QFile>

#include <cstring>
#include <map>

using namespace mGlobals;

namespace {

// Reads the VmRSS line of /proc/self/status, which is given in kB. For example, "VmRSS:   123456
// kB" loses its six-character label, is trimmed to "123456 kB", and its first word gives 123456.
// The function returns -1 if the file cannot be opened or has no such line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The point where an area's fill began, and the number of pixels that fill changed.
struct Area
{
    QPoint seed;
    qsizetype pixels = 0;
};

// Every white area of a page, by filling each with a colour of its own.
std::vector<Area> areasOf(const QImage &page)
{
    // The scan works on a copy, so `page` stays as it was. Each area found is painted a non-white
    // colour, so later rows never find it again as white. Because the scan goes row by row, each
    // seed is the topmost, then leftmost, pixel of its area.
    QImage scratch = page;
    std::vector<Area> areas;
    // Each area gets a colour of its own: the first 0x000100, the next 0x000200, and so on, never
    // white until some 65,000 areas.
    QRgb next = 0x000100;
    for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
            if (floodfill::pixelColor(scratch, x, y) == 0xffffff) {
                areas.push_back({ QPoint(x, y), floodfill::floodFill(scratch, x, y, next) });
                next += 0x000100;
            }
    return areas;
}

struct Span
{
    int row, from, length;
};

// Compares only the RGB bits, ignoring alpha. For example, a row with `colour` at x = 3 to 7 gives
// one span {y, 3, 5}. Each pass of the inner loop moves x forward, whether it skips a pixel or
// ends a run.
std::vector<Span> spansOf(const QImage &filled, QRgb colour)
{
    std::vector<Span> spans;
    for (int y = 0; y < filled.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(filled.constScanLine(y));
        for (int x = 0; x < filled.width();) {
            if ((line[x] & 0xffffffu) != colour) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < filled.width() && (line[x] & 0xffffffu) == colour)
                ++x;
            spans.push_back({ y, from, x - from });
        }
    }
    return spans;
}

// First fills a copy once, to learn exactly which spans the fill covers. It then times the flood
// fill against a plain loop that writes those same spans. Between timed runs, `page` is copied
// back into `p`, so every timed fill starts on an unfilled page; `p` has the same size and format
// as `page`, which the memcpy relies on.
void benchFill(const QImage &page, const Area &area, const char *name)
{
    constexpr QRgb colour = 0x3366cc;
    QImage p = page;
    QImage filled = page;
    floodfill::floodFill(filled, area.seed.x(), area.seed.y(), colour);
    const std::vector<Span> spans = spansOf(filled, colour);
    // Areas over 10,000 pixels get 101 runs and smaller ones 2001, so the short fills take more
    // samples.
    const int runs = area.pixels > 10000 ? 101 : 2001;

    const double fillNs = bench::medianNs(
        runs, [&] { floodfill::floodFill(p, area.seed.x(), area.seed.y(), colour); },
        [&] { std::memcpy(p.bits(), page.constBits(), std::size_t(page.sizeInBytes())); });
    const double plainNs = bench::medianNs(
        runs,
        [&] {
            for (const Span &s : spans) {
                auto *line = reinterpret_cast<QRgb *>(p.scanLine(s.row));
                std::fill(line + s.from, line + s.from + s.length, 0xff000000u | colour);
            }
        },
        [&] { std::memcpy(p.bits(), page.constBits(), std::size_t(page.sizeInBytes())); });

    std::printf(
        " %s: %lld pixels in %zu spans\n", name, static_cast<long long>(area.pixels), spans.size());
    bench::report("span fill", fillNs / 1000.0, "us");
    bench::report("plain loop writing the same spans", plainNs / 1000.0, "us");
    bench::report("span fill per filled pixel", fillNs / double(area.pixels), "ns");
    // Only a large area is held to the bound: its fill may take at most three times the plain
    // loop.
    if (area.pixels > 10000)
        bench::target("span fill / plain loop", fillNs / plainNs, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    // The program's messages are printed rather than shown, and the quit handler does nothing, so
    // the benchmark keeps running.
    platform::setMessageHandler(
        [](const QString &text) { std::printf("message: %s\n", qPrintable(text)); });
    platform::setQuitHandler([] {});
    sTheFont = QStringLiteral("Geneva");
    sLanguage = QStringLiteral("English");
    bSoundOn = false;

    const long rssBefore = residentKb();
    wColoringPages window;
    const long rssWindow = residentKb();

    // Page through the whole book once with the next button, as a child would: each turn is a
    // first visit that reads its page file.
    std::vector<double> firstVisits;
    // kPageCount - 1 turns, each timed once, since one run is one sample.
    for (int n = 2; n <= pages::kPageCount; ++n)
        firstVisits.push_back(bench::medianNs(1, [&] { window.bbNext_Action(); }));
    // One more turn, outside the timings, makes kPageCount turns in all.
    window.bbNext_Action();
    int shipped = 0;
    // A page counts as shipped when the library returns a picture for it. Pages this build leaves
    // out give null.
    for (int n = 1; n <= pages::kPageCount; ++n)
        shipped += pages::library().picture(n) ? 1 : 0;
    std::printf("Page cache (%d of %d pages shipped in this build)\n", shipped, pages::kPageCount);
    bench::report("bytes held by the page cache", double(pages::library().bytesHeld()) / 1e6, "MB");
    // A cache of 6 MB, for example, gives 0.75 against the 8 MB bound of 1.0.
    bench::target("page cache / 8 MB", double(pages::library().bytesHeld()) / 8e6, 1.0);
    bench::report("resident memory before the window", double(rssBefore) / 1024.0, "MB");
    bench::report("resident memory with the window open", double(rssWindow) / 1024.0, "MB");
    bench::report("resident memory after visiting every page", double(residentKb()) / 1024.0, "MB");

    std::printf("Turning to a page already visited\n");
    int page = 1;
    const double turnNs = bench::medianNs(501, [&] {
        window.iPageNumber = page;
        window.mLoadPicture();
        window.mVerify();
        // Cycles through pages 1 to `shipped`: with 3 shipped, 1→2→3→1. The max with 1 avoids
        // taking a remainder by zero when no page is shipped.
        page = page % std::max(shipped, 1) + 1;
    });
    // The yardstick is a copy of one 800x600 picture at 4 bytes per pixel, 1,920,000 bytes. A page
    // turn may take at most twice as long.
    std::vector<uchar> from(800 * 600 * 4, 0xff), to(800 * 600 * 4);
    const double copyNs
        = bench::medianNs(501, [&] { std::memcpy(to.data(), from.data(), from.size()); });
    bench::report("load from the cache into p, plus the check", turnNs / 1000.0, "us");
    bench::report("memcpy of one 800x600x4 picture", copyNs / 1000.0, "us");
    bench::target("page turn / memcpy", turnNs / copyNs, 2.0);
    // Moves the middle sample into its place without sorting the rest. With 5 samples, index 2 is
    // the median; with an even count, this takes the upper of the two middle samples.
    std::nth_element(
        firstVisits.begin(), firstVisits.begin() + long(firstVisits.size() / 2), firstVisits.end());
    // Every page has been visited by now, so these turns all go to pages read before.
    const double turnVisitedNs = bench::medianNs(501, [&] { window.bbNext_Action(); });
    bench::report("next-page handler, page visited before", turnVisitedNs / 1000.0, "us");
    bench::report("next-page handler, first visit (reads the file)",
        firstVisits[firstVisits.size() / 2] / 1000.0, "us");

    // The page with the largest single area is the worst case for a fill.
    std::printf("Fill\n");
    QImage largestPage, smallPage;
    Area largest, small;
    // Strict > keeps the first page in page order when areas tie. `small` is the first area, in
    // page order, of 200 to 800 pixels.
    for (int n = 1; n <= pages::kPageCount; ++n) {
        const pages::PageImage *image = pages::library().picture(n);
        if (!image)
            continue;
        const QImage p = pages::newWorkingPicture(image);
        for (const Area &area : areasOf(p)) {
            if (area.pixels > largest.pixels) {
                largest = area;
                largestPage = p;
            }
            if (area.pixels >= 200 && area.pixels <= 800 && small.pixels == 0) {
                small = area;
                smallPage = p;
            }
        }
    }

    // A keyboard user's areas are found when the picture first takes the focus on a page, so
    // that a page turn never pays for them: the page with the most is the worst case.
    std::printf("Areas for the keyboard\n");
    QImage mostAreasPage;
    int mostAreas = 0, mostAreasNumber = 0;
    for (int n = 1; n <= pages::kPageCount; ++n)
        if (const pages::PageImage *image = pages::library().picture(n)) {
            const QImage p = pages::newWorkingPicture(image);
            if (const int count = pageareas::Areas::find(p).count(); count > mostAreas) {
                mostAreas = count;
                mostAreasNumber = n;
                mostAreasPage = p;
            }
        }
    // With no page shipped, `mostAreas` stays 0 and this part is skipped.
    if (mostAreas) {
        const double findNs
            = bench::medianNs(101, [&] { (void)pageareas::Areas::find(mostAreasPage); });
        std::printf(" page %d: %d areas\n", mostAreasNumber, mostAreas);
        bench::report("finding the areas of the page with the most", findNs / 1e6, "ms");
        bench::target("finding them / 5 ms", findNs / 5e6, 1.0);
    }

    // What a page shown above its own size needs, made once per page away from the event loop:
    // its outlines traced, and where the colours under its lines come from.
    std::printf("Smooth outlines\n");
    std::vector<double> traces, unders;
    std::size_t traced = 0;
    for (int n = 1; n <= pages::kPageCount; ++n)
        if (const pages::PageImage *image = pages::library().picture(n)) {
            const QImage p = pages::newWorkingPicture(image);
            // The traced time includes building the mask. The colours under the lines are timed on
            // a mask built beforehand.
            traces.push_back(
                bench::medianNs(5, [&] { (void)pageoutlines::trace(pageoutlines::Mask::of(p)); }));
            const pageoutlines::Mask mask = pageoutlines::Mask::of(p);
            unders.push_back(
                bench::medianNs(5, [&] { (void)pageoutlines::UnderLines::find(mask); }));
            traced += pageoutlines::outlinesOf(mask)->bytes();
        }
    if (!traces.empty()) {
        // Sorting gives the median at size/2 and the slowest at the end.
        std::sort(traces.begin(), traces.end());
        std::sort(unders.begin(), unders.end());
        bench::report("tracing a page's outlines, median", traces[traces.size() / 2] / 1e6, "ms");
        bench::report("tracing a page's outlines, slowest", traces.back() / 1e6, "ms");
        bench::report(
            "the colours under a page's lines, median", unders[unders.size() / 2] / 1e6, "ms");
        bench::report("the outlines of every page in memory", double(traced) / 1e6, "MB");
        bench::target("outlines of every page / 4 MB", double(traced) / 4e6, 1.0);
    }
    // All of it, with the outlines drawn at the screen's size: from a page load until it is ready.
    // The wait sleeps, as the program's event loop does: one that polled would take a core from
    // the threads that do the work.
    for (const QSize canvas : { QSize(1224, 918), QSize(2448, 1836) }) {
        const QImage page1 = pages::newWorkingPicture(pages::library().picture(1));
        std::vector<double> ready;
        for (int i = 0; i < 9; ++i) {
            // A fresh SmoothPicture each round, so each of the 9 samples times one full
            // preparation. After sorting, the median is index 4.
            SmoothPicture smooth;
            ready.push_back(bench::medianNs(1, [&] {
                smooth.setPage(page1);
                smooth.prepare(canvas);
                while (!smooth.isReadyFor(canvas))
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }));
        }
        std::sort(ready.begin(), ready.end());
        const QString what = QStringLiteral("preparing page 1 (traced before) for %1x%2, median")
                                 .arg(canvas.width())
                                 .arg(canvas.height());
        bench::report(qPrintable(what), ready[ready.size() / 2] / 1e6, "ms");
        bench::target("preparing / 15 ms", ready[ready.size() / 2] / 15e6, 1.0);
    }

    // An area that was never found keeps 0 pixels, and its fill is not timed.
    if (largest.pixels)
        benchFill(largestPage, largest, "largest area of any page");
    if (small.pixels)
        benchFill(smallPage, small, "small area");
    return 0;
}
