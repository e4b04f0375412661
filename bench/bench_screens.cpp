// The book in full screen on the screen it runs on (make bench gives it 1920x1080): from a click on
// the page to the filled page painted and handed to the screen, against one 60 Hz frame.
#include "bench/benchutil.h"
#include "book/pagechecks.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {
// Notes when the canvas has been painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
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

    PaintWatch watch;
    window.Canvas1()->installEventFilter(&watch);
    // The sky of page 1, the largest area of the page: its fill and its repaint are the longest.
    const QPoint sky(qRound(780 * scale), qRound(30 * scale));
    const QRgb colours[] = { 0xff0000, 0x0000ff };
    int turn = 0;
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        window.cSelectedColor = colours[turn++ % 2];
        watch.painted = false;
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(window.Canvas1(), Qt::LeftButton, {}, sky);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
    return 0;
}
