#include "info/hintwindows.h"

#include "info/pictures.h"
#include "menus/menubar.h"
#include "platform/audio/speech.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/onewindow.h"
#include "platform/ui/scaling.h"
#include "platform/ui/windows.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <array>

using namespace mGlobals;

namespace info {

namespace {

struct HintRow
{
    const char *name;
    Qt::Alignment alignment;
    std::array<const char *, kLanguages.size()> texts; // in the order of Language
    const char *spoken; // nullptr: the English text as shown
};

// The shortcut to the help window is written the way this platform's keyboards name it.
const std::array<HintRow, 4> kHints = { {
    { "wCurrentColorMsg", Qt::AlignHCenter,
        { "This circle displays the currently selected color.",
            "Este círculo muestra el color seleccionado actualmente.",
            "Ce cercle affiche la couleur sélectionnée." },
        nullptr },
    { "wDarkerMsg", Qt::AlignLeft,
        { "Tap the D key on your keyboard to DARKEN the currently selected color.",
            "Toque D clave para oscurecer el color.",
            "Appuyez sur D sur votre clavier pour foncer la couleur sélectionnée." },
        nullptr },
    { "wLighterMsg", Qt::AlignLeft,
        { "Tap the L key on your keyboard to LIGHTEN the currently selected color.",
            "Toque L clave para aclarar el color.",
            "Appuyez sur L sur votre clavier pour allégez la couleur sélectionnée." },
        nullptr },
    { "wPrintMsg", Qt::AlignHCenter, "Printing has not been enabled.  Ctrl+H for more info.",
        "La impresión no ha sido activado. Ctrl + H para obtener más información.",
        "L'impression n'a pas été activé. Ctrl + H pour plus d'informations.",
        "Printing has not been enabled.  Press control plus H for more info." },
} };

// The bear beside the sentence as assistive technology names it, in the order of Language.
constexpr std::array<const char *, kLanguages.size()> kBearNames = { "Bear", "Oso", "Ours" };

std::array<platform::OneAtATime<HintWindow>, 4> g_windows;

constexpr int kFocusRetryMs = 150;

const HintRow &row(Hint hint) { return kHints[std::size_t(hint)]; }

platform::OneAtATime<HintWindow> &slot(Hint hint) { return g_windows[std::size_t(hint)]; }

} // namespace

void speakHint(const QString &text)
{
    platform::speak(text, languageInfo(Language::English).voice);
}

QString spokenText(Hint hint)
{
    const HintRow &r = row(hint);
    return QString::fromUtf8(r.spoken ? r.spoken : r.texts[column(Language::English)]);
}

HintWindow *hintWindow(Hint hint) { return slot(hint).instance(); }

bool bCurrColorWinOpen() { return hintWindow(Hint::CurrentColor); }
bool bDarkerWinOpen() { return hintWindow(Hint::Darker); }
bool bLighterCWinOpen() { return hintWindow(Hint::Lighter); }
bool bPrintWinOpen() { return hintWindow(Hint::Print); }

void showHint(Hint hint, QWidget *opener)
{
    HintWindow *window = slot(hint).open([hint] {
        auto *w = new HintWindow(hint);
        w->Event_Open();
        platform::scaleWindow(w);
        platform::centreOnScreen(w);
        return w;
    });
    window->m_openerActivationPending = opener && !opener->isActiveWindow();
    if (QWidget *from = opener ? opener->window() : QApplication::activeWindow();
        from && from != window)
        window->m_returnTo = from;
    platform::bringToFront(window);
}

void closeHint(Hint hint)
{
    if (HintWindow *window = hintWindow(hint))
        window->close();
}

void closeHintsOnReturn(std::initializer_list<Hint> hints)
{
    for (Hint hint : hints) {
        HintWindow *window = hintWindow(hint);
        if (!window)
            continue;
        if (window->m_openerActivationPending) {
            window->m_openerActivationPending = false;
            continue;
        }
        closeHint(hint);
    }
}

HintWindow::HintWindow(Hint hint)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_hint(hint)
{
    const HintRow &r = row(hint);
    setObjectName(QLatin1String(r.name));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);
    platform::setWindowColours(this, Qt::white);

    m_canvas = new platform::Canvas(this);
    m_canvas->setObjectName(QStringLiteral("Canvas1"));
    m_canvas->setBackdrop(bear());

    m_text = new platform::Label(this);
    m_text->setObjectName(QStringLiteral("StaticText1"));
    m_text->setWordWrap(true);
    m_text->setAlignment(r.alignment | Qt::AlignTop);
    m_text->setFont(platform::designFont(QStringLiteral("Geneva"), 12));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("PushButton1"));
    m_ok->setFont(platform::designFont(QStringLiteral("Geneva"), 12));
    m_ok->setDefault(true);
    m_ok->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &HintWindow::PushButton1_Action);
    platform::closeOnEscape(this, [this] { m_ok->click(); });
    platform::placeControls(this, kHintPlaces[std::size_t(hint)]);

    // A box has no room for a menu bar, but the commands' shortcuts work here as in every
    // window: "Ctrl+H for more info" must open the help. Quit is the one item it enables.
    addHiddenMenuBar(
        this, [](MenuBar &bar) { bar.item(QStringLiteral("FileQuit"))->setEnabled(true); });
}

HintWindow::~HintWindow() = default;

void HintWindow::Event_Open()
{
    const HintRow &r = row(m_hint);
    m_text->setFont(platform::designFont(sTheFont, 12));
    const Language language = languageOf(sLanguage);
    m_text->setText(QString::fromUtf8(r.texts[column(language)]));
    // Frameless and untitled, the window is known by its sentence.
    setAccessibleName(m_text->text());
    m_canvas->setAccessibleName(QString::fromUtf8(kBearNames[column(language)]));
    // Only the English texts are read aloud.
    if (language == Language::English && bSoundOn)
        speakHint(spokenText(m_hint));
}

void HintWindow::PushButton1_Action()
{
    const bool wasActive = isActiveWindow();
    close();
    // Without a window manager, or with one that gives the focus only to the window under the
    // pointer, the keyboard would go nowhere: hand it back to the window the hint came from, once
    // this one is off the screen. A window manager that drops the focus as the focused window
    // goes (evilwm does) may undo that, so ask once more a moment later if nothing of the program
    // is active by then.
    if (wasActive && m_returnTo && m_returnTo->isVisible()) {
        auto giveBack = [to = m_returnTo] {
            if (to && to->isVisible() && !QApplication::activeWindow())
                to->activateWindow();
        };
        QTimer::singleShot(0, m_returnTo, giveBack);
        QTimer::singleShot(kFocusRetryMs, m_returnTo, giveBack);
    }
}

void HintWindow::paintEvent(QPaintEvent *)
{
    // A box on a white page needs an edge to be seen: a hairline and a soft shadow inside it.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(width() - 3, 3, 3, height() - 3), QColor(0x80, 0x80, 0x80, 0x60));
    painter.fillRect(QRect(3, height() - 3, width() - 6, 3), QColor(0x80, 0x80, 0x80, 0x60));
    painter.setPen(QColor(0xa0, 0xa0, 0xa0));
    painter.drawRect(QRect(0, 0, width() - 4, height() - 4));
}

void HintWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_ok->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HintWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_openerActivationPending = false;
}

void HintWindow::closeEvent(QCloseEvent *event)
{
    // Gone for every request from now on, though the object itself goes a little later.
    slot(m_hint).release(this);
    event->accept();
}

} // namespace info
