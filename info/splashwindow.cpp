#include "info/splashwindow.h"

#include "info/pictures.h"
#include "platform/ui/onewindow.h"

#include <QPainter>

namespace info {

namespace {

platform::OneAtATime<wSplash> g_splash;

} // namespace

void openAndCloseSplashWindow()
{
    // Made and closed in the same step, the splash would only flash by: it is never put on the
    // screen, which spares the start-up a window's round trips to the display.
    g_splash.open([] { return new wSplash; })->close();
}

wSplash *wSplash::instance() { return g_splash.instance(); }

wSplash::wSplash()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("wSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    platform::setWindowColours(this, Qt::white);
    // The logo is read when the splash first paints: a splash that is closed unseen, as at
    // start-up, costs no picture decoding.
    m_logo = new platform::Canvas(this);
    m_logo->setObjectName(QStringLiteral("Canvas1"));
    platform::placeControls(this, kSplashPlaces);
    m_logo->setPaintHandler([](QPainter &g) {
        if (const QImage *logo = Logo())
            g.drawImage(0, 0, *logo);
    });
}

wSplash::~wSplash() = default;

} // namespace info
