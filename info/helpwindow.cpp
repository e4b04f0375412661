#include "info/helpwindow.h"

#include "info/helptexts.h"
#include "info/hintwindows.h"
#include "info/webpage.h"
#include "menus/menubar.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/onewindow.h"
#include "platform/ui/scaling.h"
#include "state/mglobals.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QTextEdit>

#include <array>

using namespace mGlobals;

namespace info {

namespace {

struct Topic
{
    const char *name;
    const char *text;
    int file; // ReadMeFirstMac<file>.txt
};

const std::array<Topic, wHelp::kTopicCount> kTopics = { {
    { "StaticText2", "General Information", 1 },
    { "StaticText3", "System Requirements", 2 },
    { "StaticText4", "What's new in this version?", 3 },
    { "StaticText5", "Frequently Asked Questions", 4 },
    { "StaticText7", "Support", 6 },
    { "StaticText8", "Use and Distribution", 7 },
    { "StaticText9", "Other Titles", 8 },
} };
constexpr int kOpeningText = 0;

platform::OneAtATime<wHelp> g_help;

platform::Label *link(QWidget *parent, const char *name, QColor colour, Qt::Alignment alignment)
{
    auto *label = new platform::Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The text reads like a page: the arrows, Page Up and Down, Space, Home and End scroll it, and no
// caret blinks in it for the keyboard to select with. A screen reader reads by the caret, though,
// line by line as the arrows move it: while one listens, the caret is there.
class PageOrCaret : public QObject, public QAccessible::ActivationObserver
{
public:
    explicit PageOrCaret(QTextEdit *text)
        : QObject(text)
        , m_text(text)
    {
        accessibilityActiveChanged(QAccessible::isActive());
        QAccessible::installActivationObserver(this);
    }
    ~PageOrCaret() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool screenReader) override
    {
        m_text->setTextInteractionFlags(screenReader
                ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                : Qt::TextSelectableByMouse);
    }

private:
    QTextEdit *m_text;
};

void readAsPage(QTextEdit *text) { new PageOrCaret(text); }

} // namespace

void showHelpWindow()
{
    g_help.show([] {
        auto *w = new wHelp;
        w->Event_Open();
        platform::scaleWindow(w);
        return w;
    });
}

wHelp *wHelp::instance() { return g_help.instance(); }

wHelp::wHelp()
    : QMainWindow(nullptr,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("wHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    platform::setWindowColours(this, Qt::white);
    MenuBar *bar = newMenuBar();
    bar->addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    bar->setEnableMenuItems([this] { Event_EnableMenuItems(); });
    setMenuBar(bar);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFixedSize(kWidth, kHeight);
    setCentralWidget(m_content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_text = new QTextEdit(m_content);
    m_text->setObjectName(QStringLiteral("EditField1"));
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFrameStyle(QFrame::Box | QFrame::Plain);
    readAsPage(m_text);
    m_text->setTabChangesFocus(true);

    m_link = link(m_content, "StaticText1", QColor(0xff, 0x00, 0x00), Qt::AlignHCenter);
    connect(m_link, &platform::Label::mouseUp, this, &wHelp::StaticText1_MouseUp);
    for (int i = 0; i < kTopicCount; ++i) {
        const Topic &t = kTopics[std::size_t(i)];
        platform::Label *label = link(m_content, t.name, QColor(0x00, 0x00, 0xff), Qt::AlignLeft);
        label->setText(QString::fromUtf8(t.text));
        connect(label, &platform::Label::mouseUp, this, [this, i] { topic_MouseUp(i); });
        m_topics[std::size_t(i)] = label;
    }
    platform::placeControls(m_content, kHelpPlaces);

    // The window opens in the text, the first control made; Tab goes on to the link, down the
    // topics and back to the text. The focus is left to the window's activation, as in a window
    // where nothing is focused yet: a screen reader then hears of it after the window itself.
    for (QWidget *control : std::initializer_list<QWidget *> { m_text, m_link, m_topics[0],
             m_topics[1], m_topics[2], m_topics[3], m_topics[4], m_topics[5], m_topics[6] }) {
        if (control != m_text)
            platform::pressWithKeys(control);
        platform::showFocusRing(control);
    }
    platform::closeOnEscape(this);
}

void wHelp::closeEvent(QCloseEvent *event)
{
    g_help.release(this);
    QMainWindow::closeEvent(event);
}

wHelp::~wHelp() = default;

void wHelp::Event_Open()
{
    QFont font = platform::designFont(sTheFont, iTheFontSize);
    m_text->setFont(font);
    font.setUnderline(true);
    m_link->setFont(font);
    for (platform::Label *label : m_topics)
        label->setFont(font);
    showProductWebPage(m_link);
    m_text->setPlainText(ReadMeFirstMac(kOpeningText));
    // The text is named after the topic it shows; the opening text belongs to no topic.
    m_text->setAccessibleName(windowTitle());
}

void wHelp::StaticText1_MouseUp() { openProductWebPage(); }

void wHelp::topic_MouseUp(int index)
{
    m_text->setPlainText(ReadMeFirstMac(kTopics[std::size_t(index)].file));
    m_text->setAccessibleName(m_topics[std::size_t(index)]->text());
}

bool wHelp::_FilePrint_Action()
{
    if (!bPrintOK)
        showHint(Hint::Print);
    return false;
}

void wHelp::Event_EnableMenuItems()
{
    if (auto *bar = qobject_cast<MenuBar *>(menuWidget()))
        bar->item(QStringLiteral("FilePrint"))->setEnabled(true);
}

void wHelp::Event_Activate() { closeHintsOnReturn({ Hint::Print }); }

void wHelp::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

} // namespace info
