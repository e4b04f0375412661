// One start of either the program or a bare Qt window with one label, up to its first paint.
// Prints the nanoseconds from the moment the parent started it (argv[2], monotonic clock).
#ifndef VUX_BARE_WINDOW
#include "app/app.h"
#include "app/startup.h"
#include "coloring/coloringwindow.h"
#endif

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {
long long g_spawned = 0;

long long nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Reports once the first paint has been handled, then leaves without tearing down.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", nowNs() - g_spawned);
                std::fflush(stdout);
                _exit(0);
            });
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    g_spawned = std::atoll(argv[2]);
#ifdef VUX_BARE_WINDOW
    // Built on its own, linking Qt Widgets only: what any Qt program pays to show a window.
    {
        QApplication app(argc, argv);
        // A window of the colouring window's size, so both flush the same amount to the screen.
        QLabel label(QStringLiteral("Page 1 of 100"));
        label.setFixedSize(895, 710);
        label.installEventFilter(new FirstPaint(&app));
        label.show();
        return QApplication::exec();
    }
#else
    App app(argc, argv);
    return startProgram(app, [&app](wColoringPages &window) {
        window.Canvas1()->installEventFilter(new FirstPaint(&app));
    });
#endif
}
