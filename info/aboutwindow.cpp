/*
 * Builds the about window and keeps at most one of it open through g_about. showAboutWindow hands
 * g_about a factory that constructs the window, lets Event_Open fill in the texts, fonts and
 * accessible names, then scales and centres it. The constructor creates every child under an
 * object name that placeControls looks up in kAboutPlaces to position it. closeEvent takes the
 * window out of g_about, so instance() returns nullptr from then on. Releasing the web link's
 * label opens the product web page.
 */
#include "info/aboutwindow.h"

#include "info/pictures.h"
#include "info/webpage.h"
#include "menus/menubar.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/onewindow.h"
#include "platform/ui/scaling.h"
#include "platform/ui/windows.h"
#include "state/mglobals.h"
#include "version.h"

#include <QCloseEvent>
#include <QPainter>

using namespace mGlobals;

namespace info {

namespace {

#ifdef Q_OS_MACOS
constexpr char kSystemName[] = "Mac OS";
#else
constexpr char kSystemName[] = "Linux";
#endif

constexpr char kDevelopedBy[] = "Program: the VUX Coloring Book developers";
constexpr char kIllustrators[] = "Drawings: the VUX Coloring Book illustrators";
constexpr char kNotice[] = "© 2024 the VUX Coloring Book developers. GNU GPL v3 or later.";

// The one about window; closeEvent releases it before Qt deletes the object, so instance() no
// longer returns a closing window.
platform::OneAtATime<wAbout> g_about;

// The object name is the key placeControls looks up in kAboutPlaces, so a new canvas needs a
// matching entry there.
platform::Canvas *pictureCanvas(QWidget *parent, const char *name, const QImage *picture)
{
    auto *canvas = new platform::Canvas(parent);
    canvas->setObjectName(QLatin1String(name));
    canvas->setBackdrop(picture);
    return canvas;
}

// Labels, too, are placed by object name; the font given here is only the design font until
// Event_Open replaces some of them.
platform::Label *line(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new platform::Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(font);
    return label;
}

// The green bar down the left edge, its bottom and right border red.
class EdgeBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x00, 0xff, 0x00));
        // The one-pixel red edges sit on the bar's last column and row; with its 30-pixel design
        // width the right edge falls on column 29.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor(0xff, 0x00, 0x00));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xff, 0x00, 0x00));
    }
};

} // namespace

QString versionText()
{
    // VUX_VERSION is joined to the literal at compile time, giving "v", the version, " for ", then
    // "Mac OS" or "Linux".
    QString text = QStringLiteral("v" VUX_VERSION " for ");
    text += QLatin1String(kSystemName);
    return text;
}

void showAboutWindow()
{
    // Event_Open runs before scaling and centring, so the window is sized and placed with its
    // final texts and fonts.
    g_about.show([] {
        auto *w = new wAbout;
        w->Event_Open();
        platform::scaleWindow(w);
        platform::centreOnScreen(w);
        return w;
    });
}

wAbout *wAbout::instance() { return g_about.instance(); }

wAbout::wAbout()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("wAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kWidth, kHeight);
    platform::setWindowColours(this, Qt::white);
    // The commands work from here as from every window; this one enables nothing of its own.
    addHiddenMenuBar(this);

    auto *bar = new EdgeBar(this);
    bar->setObjectName(QStringLiteral("Rectangle1"));
    platform::hideFromAssistiveTechnology(bar);
    m_logo = pictureCanvas(this, "Canvas1", Logo());
    m_bear = pictureCanvas(this, "Canvas2", bear());

    // Event_Open later swaps the version, notice and link to sTheFont; the two credit lines keep
    // Geneva 10.
    const QFont small = platform::designFont(QStringLiteral("Geneva"), 10);
    m_version = line(this, "StaticText2", platform::designFont(QStringLiteral("Geneva"), 12));
    m_developedBy = line(this, "stDevelopedBy", small);
    m_illustrators = line(this, "stillustrators", small);
    m_notice = line(this, "StaticText3", small);
    m_link = line(this, "StaticText4", small);
    // The link is red and takes a pointing cursor; pressWithKeys lets the keyboard press it as
    // well as the mouse.
    QPalette red = m_link->palette();
    red.setColor(QPalette::WindowText, QColor(0xff, 0x00, 0x00));
    m_link->setPalette(red);
    m_link->setCursor(Qt::PointingHandCursor);
    connect(m_link, &platform::Label::mouseUp, this, &wAbout::StaticText4_MouseUp);
    platform::pressWithKeys(m_link);
    platform::showFocusRing(m_link);
    // Runs only after every named child exists; a child created later would not be placed.
    platform::placeControls(this, kAboutPlaces);
    platform::closeOnEscape(this);
}

void wAbout::closeEvent(QCloseEvent *event)
{
    // Released before the base handler, so a request for the window during the close already
    // creates a fresh one.
    g_about.release(this);
    QWidget::closeEvent(event);
}

wAbout::~wAbout() = default;

void wAbout::Event_Open()
{
    m_version->setFont(platform::designFont(sTheFont, 12));
    m_version->setText(versionText());
    m_notice->setFont(platform::designFont(sTheFont, 10));
    m_notice->setText(QString::fromUtf8(kNotice));
    QFont linkFont = platform::designFont(sTheFont, 10);
    linkFont.setUnderline(true);
    m_link->setFont(linkFont);
    showProductWebPage(m_link);
    m_developedBy->setText(QString::fromUtf8(kDevelopedBy));
    m_illustrators->setText(QString::fromUtf8(kIllustrators));
    // The pictures have no text of their own, so these names are what assistive technology
    // announces.
    m_logo->setAccessibleName(QStringLiteral("VUX Coloring Book"));
    m_bear->setAccessibleName(QStringLiteral("Bear"));
}

void wAbout::StaticText4_MouseUp() { openProductWebPage(); }

} // namespace info
