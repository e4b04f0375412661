// The book in full screen on the screen it runs on (make bench gives it 1920x1080 and 3840x2160):
// from a click on the page to the filled page painted and handed to the screen, and from a click
// on Next to the new page's first paint, against one 60 Hz frame; and how sharp the lines are.
#include "bench/benchutil.h"
#include "book/pagechecks.h"
#include "coloring/coloringwindow.h"
#include "coloring/smoothpicture.h"
#include "menus/menubar.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"
#include "tests/support/linequality.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {
// Notes when the canvas has been painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            ++paints;
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    // The menu bar in the window, as the program has it.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    platform::setMessageHandler([](const QString &) {});
    mGlobals::sTheFont = QStringLiteral("Geneva");
    mGlobals::sLanguage = QStringLiteral("English");
    // The click's note is not what is measured.
    mGlobals::bSoundOn = false;
    wColoringPages window(nullptr, nullptr, nullptr, wColoringPages::Placement::FullScreen);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (!QTest::qWaitFor([&] { return window.geometry() == window.screen()->geometry(); }, 5000))
        return 1;
    const qreal scale = platform::windowScale();
    // The smooth drawing of page 1 is made after its first paint: the clicks are timed on it.
    const QSize shownSize = window.Canvas1()->size() * window.Canvas1()->devicePixelRatioF();
    if (SmoothPicture::smoothAt(shownSize)
        && !QTest::qWaitFor([&] { return window.smoothPicture()->isReadyFor(shownSize); }, 10000))
        return 1;
    QTest::qWait(200); // and painted

    PaintWatch watch;
    window.Canvas1()->installEventFilter(&watch);
    // The sky of page 1, the largest area of the page: its fill and its repaint are the longest.
    const QPoint sky(qRound(780 * scale), qRound(30 * scale));
    const QRgb colours[] = { 0xff0000, 0x0000ff };
    int turn = 0;
    std::vector<double> times;
    // Each wait sleeps until the next event, as the program's event loop does: one that polled
    // would take a core from the threads that draw the smooth lines.
    for (int i = 0; i < 41; ++i) {
        window.cSelectedColor = colours[turn++ % 2];
        watch.painted = false;
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(window.Canvas1(), Qt::LeftButton, {}, sky);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The paint and the flush to the screen run in the same step.
        const auto end = std::chrono::steady_clock::now();
        if (i > 0) // the first includes the caches warming up
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    const QSize screen = window.screen()->geometry().size();
    std::printf(
        "Full screen, %dx%d, the book at scale %.2f\n", screen.width(), screen.height(), scale);
    bench::report("click to the filled page on the screen, median", times[times.size() / 2], "ms");
    bench::report("click to the filled page on the screen, slowest", times.back(), "ms");
    bench::target("slowest / one 60 Hz frame (16 ms)", times.back() / 16.0, 1.0);

    // Page turns, each to a page not seen before: its outlines are traced after the first paint.
    std::vector<double> turns, smooth;
    int paintsWhenReady = -1;
    QObject::connect(window.smoothPicture(), &SmoothPicture::ready, &watch,
        [&] { paintsWhenReady = watch.paints; });
    for (int i = 0; i < 21; ++i) {
        paintsWhenReady = -1;
        watch.painted = false;
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(window.bbNext(), Qt::LeftButton);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turns.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // Until the smooth lines are painted too.
        while (paintsWhenReady < 0 || watch.paints <= paintsWhenReady)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        smooth.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(turns.begin(), turns.end());
    std::sort(smooth.begin(), smooth.end());
    bench::report(
        "click on Next to the new page's first paint, median", turns[turns.size() / 2], "ms");
    bench::report("click on Next to the new page's first paint, slowest", turns.back(), "ms");
    bench::target("median / one 60 Hz frame (16 ms)", turns[turns.size() / 2] / 16.0, 1.0);
    bench::report(
        "click on Next to the smooth lines painted, median", smooth[smooth.size() / 2], "ms");

    // Page 1's lines as the screen shows them: grey pixels a black one, 0 for sharp blocks and
    // about 0.45 for a blown-up picture.
    window.iPageNumber = 1;
    window.mLoadPicture();
    const QSize device = window.Canvas1()->size() * window.Canvas1()->devicePixelRatioF();
    while (SmoothPicture::smoothAt(device) && !window.smoothPicture()->isReadyFor(device))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const linequality::Counts lines = linequality::blackAndGrey(window.Canvas1()->grab().toImage());
    bench::report("page 1's lines: grey pixels a black pixel", lines.greyPerBlack(), "");
    return 0;
}
