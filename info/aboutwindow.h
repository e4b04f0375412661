// The about window: logo, bear, version, credits, notice and web link.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/designplaces.h"

#include <QWidget>

#include <array>

namespace info {

// Shows the about window, creating it when it is not open, otherwise bringing it to the front.
void showAboutWindow();

// "v" and the version ("v1.9 for "), and the system the program runs on.
QString versionText();

// The about window's design. The green bar runs past the window's top and bottom edges.
constexpr std::array<platform::DesignPlace, 8> kAboutPlaces = { {
    { "Rectangle1", { 0, -2, 30, 230 } },
    { "Canvas1", { 91, 0, 367, 97 } },
    { "Canvas2", { 415, 128, 112, 100 } },
    { "StaticText2", { 312, 92, 200, 20 } },
    { "stDevelopedBy", { 47, 115, 375, 20 } },
    { "stillustrators", { 47, 139, 373, 20 } },
    { "StaticText3", { 47, 163, 373, 20 } },
    { "StaticText4", { 47, 193, 373, 20 } },
} };

class wAbout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 527;
    static constexpr int kHeight = 227;

    // The open about window, or nullptr.
    static wAbout *instance();

    platform::Canvas *Canvas1() const { return m_logo; }
    platform::Canvas *Canvas2() const { return m_bear; }
    platform::Label *StaticText2() const { return m_version; }
    platform::Label *stDevelopedBy() const { return m_developedBy; }
    platform::Label *stillustrators() const { return m_illustrators; }
    platform::Label *StaticText3() const { return m_notice; }
    platform::Label *StaticText4() const { return m_link; }

    void StaticText4_MouseUp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend void showAboutWindow();
    wAbout();
    ~wAbout() override;
    void Event_Open();

    platform::Canvas *m_logo = nullptr;
    platform::Canvas *m_bear = nullptr;
    platform::Label *m_version = nullptr;
    platform::Label *m_developedBy = nullptr;
    platform::Label *m_illustrators = nullptr;
    platform::Label *m_notice = nullptr;
    platform::Label *m_link = nullptr;
};

} // namespace info
