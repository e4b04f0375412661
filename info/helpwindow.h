// The help window: topic labels on the left choose the text shown on the right; the web link
// below the text opens the product web page. The same in every interface language.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/designplaces.h"

#include <QMainWindow>

#include <array>

class QTextEdit;

namespace info {

class wHelp;

// Shows the help window, creating it when it is not open, otherwise bringing the open one to
// the front with the topic last chosen. Returns at once.
void showHelpWindow();

// The help window's design: the text, the web link under it, and the topics down the left, one
// row left empty after the fourth.
constexpr std::array<platform::DesignPlace, 9> kHelpPlaces = { {
    { "EditField1", { 201, 8, 493, 461 } },
    { "StaticText1", { 201, 473, 493, 20 } },
    { "StaticText2", { 20, 32, 175, 20 } },
    { "StaticText3", { 20, 62, 175, 20 } },
    { "StaticText4", { 20, 92, 175, 20 } },
    { "StaticText5", { 20, 122, 175, 20 } },
    { "StaticText7", { 20, 182, 175, 20 } },
    { "StaticText8", { 20, 212, 175, 20 } },
    { "StaticText9", { 20, 242, 175, 20 } },
} };

class wHelp : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 500;
    static constexpr int kTopicCount = 7;

    // The open help window, or nullptr.
    static wHelp *instance();

    QTextEdit *EditField1() const { return m_text; }
    platform::Label *StaticText1() const { return m_link; }
    // The topic labels, 0 to 6 from the top (StaticText2 to StaticText5, StaticText7 to 9).
    platform::Label *topic(int index) const { return m_topics.at(std::size_t(index)); }
    QWidget *content() const { return m_content; }

    void StaticText1_MouseUp();
    void topic_MouseUp(int index);

    // The Print command while this window is in front: it only tells that printing is off.
    bool _FilePrint_Action();
    // Print is enabled while this window is in front.
    void Event_EnableMenuItems();
    void Event_Activate();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend void showHelpWindow();

    wHelp();
    ~wHelp() override;
    void Event_Open();

    QWidget *m_content = nullptr;
    QTextEdit *m_text = nullptr;
    platform::Label *m_link = nullptr;
    std::array<platform::Label *, kTopicCount> m_topics {};
};

} // namespace info
