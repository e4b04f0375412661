// The about window (logo, bear, version, credits, notice, web link) and the splash window (logo).
#pragma once

#include "controls.h"

#include <QWidget>

namespace info {

// Shows the about window, creating it when it is not open, otherwise bringing it to the front.
void showAboutWindow();

// The splash window's one step: it is made, and closed again at once, never reaching the screen.
void openAndCloseSplashWindow();

// "v" and the version ("v1.9 for "), and the system the program runs on.
QString versionText();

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
