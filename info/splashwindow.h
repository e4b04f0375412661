// The splash window: the logo, on a white frameless window.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/designplaces.h"

#include <QWidget>

#include <array>

namespace info {

// The splash window's one step: it is made, and closed again at once, never reaching the screen.
void openAndCloseSplashWindow();

// The splash window's design: the logo a pixel down, its last row cut off by the window's edge.
constexpr std::array<platform::DesignPlace, 1> kSplashPlaces = { {
    { "Canvas1", { 0, 1, 361, 100 } },
} };

class wSplash : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 361;
    static constexpr int kHeight = 100;

    // The open splash window, or nullptr.
    static wSplash *instance();
    platform::Canvas *Canvas1() const { return m_logo; }

private:
    friend void openAndCloseSplashWindow();
    wSplash();
    ~wSplash() override;

    platform::Canvas *m_logo = nullptr;
};

} // namespace info
