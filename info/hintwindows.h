// The four hint windows: one sentence beside the bear, with an OK button. One family, one class;
// the windows differ only in their row of the table in hintwindows.cpp.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/designplaces.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <initializer_list>

class QPushButton;

namespace info {

enum class Hint {
    CurrentColor, // what the current-colour circle shows: wCurrentColorMsg
    Darker, // the D key: wDarkerMsg
    Lighter, // the L key: wLighterMsg
    Print, // printing is off: wPrintMsg
};

// A hint window's design: the bear, the sentence and OK, in that order. The sentence's label is
// as tall as its longest translation needs, one line or two.
constexpr platform::DesignPlace kHintBear { "Canvas1", { 2, 7, 118, 107 } };
constexpr platform::DesignPlace kHintOk { "PushButton1", { 344, 84, 80, 20 } };
constexpr platform::DesignPlace kHintOneLine { "StaticText1", { 124, 36, 337, 22 } };
constexpr platform::DesignPlace kHintTwoLines { "StaticText1", { 124, 27, 337, 44 } };
// In the order of Hint.
constexpr std::array<std::array<platform::DesignPlace, 3>, 4> kHintPlaces = { {
    { kHintBear, kHintOneLine, kHintOk },
    { kHintBear, kHintTwoLines, kHintOk },
    { kHintBear, kHintTwoLines, kHintOk },
    { kHintBear, kHintTwoLines, kHintOk },
} };

// Shows the hint window, creating it (sentence in sLanguage, spoken in English while sound is
// on) when it is not open, otherwise bringing the open one to the front. Returns at once.
// `opener` is the window whose click asked for it, if any: while that window is not yet active,
// the activation the same click brings is not a return to it (see closeHintsOnReturn).
void showHint(Hint hint, QWidget *opener = nullptr);

// Closes the hint window if it is open.
void closeHint(Hint hint);

// The activation rule of a window the child comes back to: closes each of `hints` that is open,
// in order. A hint opened by a click on the window whose activation is still on its way stays
// open, once: that activation is the click's, not a return.
void closeHintsOnReturn(std::initializer_list<Hint> hints);

// The open hint window, or nullptr.
class HintWindow;
HintWindow *hintWindow(Hint hint);
// Whether each hint window is open: wCurrentColorMsg, wDarkerMsg, wLighterMsg, wPrintMsg.
bool bCurrColorWinOpen();
bool bDarkerWinOpen();
bool bLighterCWinOpen();
bool bPrintWinOpen();

// What a hint window says aloud when it opens in English with sound on.
QString spokenText(Hint hint);
// Speaks a hint's text aloud in English. The only place the hint windows reach speech.
void speakHint(const QString &text);

class HintWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 120;

    Hint hint() const { return m_hint; }
    platform::Canvas *Canvas1() const { return m_canvas; }
    platform::Label *StaticText1() const { return m_text; }
    QPushButton *PushButton1() const { return m_ok; }

    void PushButton1_Action();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend void showHint(Hint, QWidget *);
    friend void closeHintsOnReturn(std::initializer_list<Hint>);
    explicit HintWindow(Hint hint);
    ~HintWindow() override;
    void Event_Open();

    Hint m_hint;
    platform::Canvas *m_canvas = nullptr;
    platform::Label *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    // The opener's activation that its own click brings is still to come.
    bool m_openerActivationPending = false;
    // Where the keyboard goes back to when this window closes.
    QPointer<QWidget> m_returnTo;
};

} // namespace info
