#include "coloring/coloringwindow.h"

#include "book/captions.h"
#include "book/clickrules.h"
#include "book/floodfill.h"
#include "book/navigation.h"
#include "book/pageareas.h"
#include "book/pagelibrary.h"
#include "book/pagetexts.h"
#include "book/palette.h"
#include "coloring/captionfit.h"
#include "coloring/coloringlayout.h"
#include "coloring/pageprint.h"
#include "info/hintwindows.h"
#include "info/splashwindow.h"
#include "menus/menubar.h"
#include "platform/audio/speech.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "platform/system/random.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/onewindow.h"
#include "platform/ui/scaling.h"
#include "platform/ui/windows.h"
#include "sound/effects.h"
#include "sound/tones.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

using namespace mGlobals;
using tones::iTone;

namespace {

platform::OneAtATime<wColoringPages> g_window;

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xffffff;
// The window has no background colour of its own: the light grey of a plain window.
constexpr QRgb kWindowGrey = 0xefefef;

// The chosen area's edge: two pixels deep, in dashes that move every 150 ms.
constexpr int kEdgeThickness = 2;
constexpr int kEdgeDash = 4;
constexpr int kEdgeStepMs = 150;

// The canvas shows the page pixel for pixel.
static_assert(coloringlayout::kPlaces[0].rect == QRect(12, 10, pages::kWidth, pages::kHeight));

} // namespace

wColoringPages::wColoringPages(QMenuBar *menuBar, pages::PageLibrary *library,
    const pagechecks::Table *checks, Placement placement)
    : m_placement(placement)
    , m_library(library ? library : &pages::library())
    , m_checks(checks ? checks : &pagechecks::shippedTable())
{
    setObjectName(QStringLiteral("wColoringPages"));
    setWindowTitle(QStringLiteral("VUX Coloring Book"));
    setWindowFlags(
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    if (menuBar)
        setMenuBar(menuBar);
    if (auto *bar = qobject_cast<MenuBar *>(menuBar)) {
        bar->addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
        bar->setEnableMenuItems([this] { Event_EnableMenuItems(); });
    }

    // The page's frame and labels are black on the light grey of the window, on any desktop.
    platform::setWindowColours(this, QColor::fromRgb(kWindowGrey));
    // The book lies centred on a stage: the stage is just the book's size in a window, and the
    // whole screen below the menu bar in full screen.
    auto *stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("stage"));
    auto *centring = new QGridLayout(stage);
    centring->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(stage);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFixedSize(kContentWidth, kContentHeight);
    centring->addWidget(m_content, 0, 0, Qt::AlignCenter);
    setCentralWidget(stage);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Taken before the window's own key handler, like the menu shortcuts, and in every window of
    // the program: the book is the one thing that goes full screen.
    auto *fullScreen = new QAction(this);
    fullScreen->setObjectName(QStringLiteral("FullScreen"));
    fullScreen->setShortcut(Qt::Key_F11);
    fullScreen->setShortcutContext(Qt::ApplicationShortcut);
    connect(fullScreen, &QAction::triggered, this, [this] {
        // Pressed in another window, the keyboard stays there, though a window manager may give
        // it to the book as the book fills the screen.
        const QPointer<QWidget> from = QApplication::activeWindow();
        setFullScreen(!isFullScreenBook());
        if (from && from != this)
            from->activateWindow();
    });
    addAction(fullScreen);

    createControls();
    m_ring = new platform::FocusRing(m_content);
    installEventFilter(this);
    for (QWidget *control : focusOrder())
        control->installEventFilter(this);
    m_edgeTimer.setInterval(kEdgeStepMs);
    connect(&m_edgeTimer, &QTimer::timeout, this, [this] {
        m_edgePhase = (m_edgePhase + 1) % (2 * kEdgeDash);
        m_canvas->update(selectedAreaOnScreen());
    });
    g_window.hold(this);
    // The other windows open above the book.
    platform::setMainWindow(this);
    // The texts follow a language chosen in the Preferences window once that window closes.
    connect(&settings(), &Settings::languageCommitted, this, [this](Settings::Follower follower) {
        if (follower != Settings::Follower::ColoringPages || !bColoringPagesIsOpen
            || instance() != this)
            return;
        mSetPageTexts();
        mSetCaption();
        updateAccessibleNames();
    });
    // A failed opening has asked to quit: the window is never shown.
    if (!Event_Open())
        return;
    adjustSize();
    m_designSize = size();
    platform::scaleWindow(this);
    place();
}

wColoringPages::~wColoringPages()
{
    if (!m_closed)
        Event_Close();
}

wColoringPages *wColoringPages::instance() { return g_window.instance(); }

qreal wColoringPages::placementScale() const
{
    const QScreen *screen = platform::screenOf(this);
    if (!screen)
        return 1;
    switch (m_placement) {
    case Placement::FitScreen: {
        if (m_windowed)
            return m_windowed->scale;
        // Before the window manager has framed the window its frame is unknown: room for a
        // title bar is kept, and the real frame is checked once it is there.
        const QMargins frame = windowHandle() && windowHandle()->frameMargins() != QMargins()
            ? windowHandle()->frameMargins()
            : QMargins(0, 32, 0, 0);
        return platform::fitScale(m_designSize, frame, screen->availableGeometry().size(), 1);
    }
    case Placement::FullScreen:
        return platform::fitScale(m_designSize, {}, screen->geometry().size(), 100);
    case Placement::AsDesigned:
        break;
    }
    return 1;
}

void wColoringPages::place()
{
    platform::setWindowScale(placementScale());
    if (m_placement == Placement::FullScreen) {
        // The window covers the screen and the stage centres the book on it.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Not showFullScreen(), which activates the window each time: F11 pressed in Help leaves
        // the keyboard in Help, and a hint open stays open. Only shown the first time is the
        // window activated.
        const bool shown = isVisible();
        setWindowState(windowState() | Qt::WindowFullScreen);
        show();
        if (!shown)
            activateWindow();
        return;
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (isFullScreen())
        showNormal();
    adjustSize();
    if (m_windowed) {
        // The window's own area, not its frame: the frame it will have again is not known yet.
        setGeometry(QRect(m_windowed->at, size()));
        m_windowed.reset();
    } else {
        platform::centreOnScreen(this);
    }
    show();
}

void wColoringPages::setFullScreen(bool on)
{
    if (on == isFullScreenBook())
        return;
    if (on && isVisible() && !isFullScreen())
        m_windowed = Windowed { geometry().topLeft(), platform::windowScale() };
    m_placement = on ? Placement::FullScreen : Placement::FitScreen;
    place();
}

void wColoringPages::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Once the window manager has put its frame around the window, the frame's true size is
    // known: the window takes the scale that fits with it, and is centred again, frame and all.
    if (m_placement != Placement::FitScreen || m_framed || !windowHandle()
        || windowHandle()->frameMargins() == QMargins())
        return;
    m_framed = true;
    place();
}

void wColoringPages::createControls()
{
    const QFont designFont
        = platform::designFont(QStringLiteral("Geneva"), coloringlayout::kTextSize);
    // Named here, placed at the end from the design's table.
    auto name
        = [](QWidget *w, const char *designName) { w->setObjectName(QLatin1String(designName)); };

    m_canvas = new platform::Canvas(m_content);
    name(m_canvas, "Canvas1");
    m_canvas->setPaintHandler([this](QPainter &g) { Canvas1_Paint(g); });
    connect(m_canvas, &platform::Canvas::mouseDown, this, &wColoringPages::Canvas1_MouseDown);
    connect(m_canvas, &platform::Canvas::mouseUp, this, &wColoringPages::Canvas1_MouseUp);

    auto pageButton = [&](const char *designName, const char *text) {
        auto *button = new platform::BevelButton(m_content);
        name(button, designName);
        button->setText(QString::fromUtf8(text));
        button->setFont(designFont);
        return button;
    };
    m_previous = pageButton("bbPrevious", "<");
    m_next = pageButton("bbNext", ">");

    auto label = [&](const char *designName, Qt::Alignment align) {
        auto *l = new platform::Label(m_content);
        name(l, designName);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    m_page = label("stPage", Qt::AlignLeft);
    m_page->setText(QStringLiteral("Page x of .."));
    m_page->setFont(designFont);
    m_caption = label("stCaption", Qt::AlignRight);
    m_caption->setFont(designFont);

    for (int i = 0; i < palette::kSwatchCount; ++i) {
        auto *swatch = new platform::Shape(platform::Shape::Rectangle, m_content);
        name(swatch, qPrintable(QStringLiteral("Rectangle%1").arg(i + 1)));
        swatch->setBorder(Qt::black, 1);
        connect(swatch, &platform::Shape::mouseUp, this, [this, i] { Rectangle_MouseUp(i + 1); });
        m_rectangles[std::size_t(i)] = swatch;
    }

    m_currentColor = new platform::Shape(platform::Shape::Oval, m_content);
    name(m_currentColor, "ovlCurrentColor");
    m_currentColor->setBorder(Qt::black, 2);

    for (std::size_t i = 0; i < m_rectangles.size() - palette::kSwatchCount; ++i) {
        auto *shape = new platform::Shape(platform::Shape::Rectangle, m_content);
        name(shape, qPrintable(QStringLiteral("Rectangle%1").arg(21 + int(i))));
        shape->setFillColor(Qt::black);
        shape->setBorder(Qt::black, 1);
        // The page's frame means nothing to someone who cannot see it.
        platform::hideFromAssistiveTechnology(shape);
        m_rectangles[palette::kSwatchCount + i] = shape;
    }

    const QFont letterFont = platform::designFont(QStringLiteral("Geneva"), 10);
    m_darker = label("StaticText1", Qt::AlignHCenter);
    m_darker->setText(QStringLiteral("D"));
    m_darker->setFont(letterFont);
    m_lighter = label("StaticText2", Qt::AlignHCenter);
    m_lighter->setText(QStringLiteral("L"));
    m_lighter->setFont(letterFont);
    for (platform::Label *letter : { m_darker, m_lighter }) {
        connect(letter, &platform::Label::mouseEnter, this,
            [this, letter] { StaticText_MouseEnter(letter); });
        connect(letter, &platform::Label::mouseExit, this,
            [this, letter] { StaticText_MouseExit(letter); });
    }
    connect(
        m_currentColor, &platform::Shape::mouseUp, this, &wColoringPages::ovlCurrentColor_MouseUp);
    connect(m_darker, &platform::Label::mouseUp, this, &wColoringPages::StaticText1_MouseUp);
    connect(m_lighter, &platform::Label::mouseUp, this, &wColoringPages::StaticText2_MouseUp);
    connect(m_previous, &QPushButton::clicked, this, &wColoringPages::bbPrevious_Action);
    connect(m_next, &QPushButton::clicked, this, &wColoringPages::bbNext_Action);
    connect(m_caption, &platform::Label::mouseUp, this, &wColoringPages::stCaption_MouseUp);
    platform::refitWhenScaled(m_caption, [this] { fitCaption(); });

    m_random = new platform::BevelButton(m_content);
    name(m_random, "BevelButton1");
    m_random->setText(QStringLiteral("RANDOM"));
    QFont systemFont = QApplication::font();
    systemFont.setPixelSize(12);
    m_random->setFont(systemFont);
    connect(m_random, &QPushButton::clicked, this, &wColoringPages::BevelButton1_Action);

    platform::placeControls(m_content, coloringlayout::kPlaces);
}

bool wColoringPages::Event_Open()
{
    bColoringPagesIsOpen = true;
    mMenusLanguageUpdate();

    const QFont font = platform::designFont(sTheFont, coloringlayout::kTextSize);
    for (QWidget *w : { static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_page),
             static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_previous) })
        w->setFont(font);

    for (int i = 0; i < palette::kSwatchCount; ++i)
        m_rectangles[std::size_t(i)]->setFillColor(
            QColor::fromRgb(palette::kSwatches[std::size_t(i)]));

    iPageNumber = 1;
    mSetPageTexts();

    cClickedColor = kBlack;
    setSelectedColor(kWhite);
    updateAccessibleNames();

    if (!mLoadPicture())
        return false;
    mSetCaption();
    playStartUpSound();
    tones::open();
    info::openAndCloseSplashWindow();
    return true;
}

void wColoringPages::Event_Activate()
{
    info::closeHintsOnReturn(
        { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter, info::Hint::Print });
}

void wColoringPages::Event_Close()
{
    m_closed = true;
    bColoringPagesIsOpen = false;
    tones::close();
}

void wColoringPages::Event_EnableMenuItems()
{
    if (auto *bar = qobject_cast<MenuBar *>(menuWidget()))
        bar->item(QStringLiteral("FilePrint"))->setEnabled(true);
}

bool wColoringPages::_FilePrint_Action()
{
    printing::mPrintPage(p);
    return false;
}

void wColoringPages::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void wColoringPages::closeEvent(QCloseEvent *event)
{
    // No close box: the window closes only when the program quits.
    if (!platform::isQuitting() || m_closed) {
        event->setAccepted(m_closed);
        return;
    }
    Event_Close();
    event->accept();
}

bool wColoringPages::Canvas1_MouseDown(int, int) { return true; }

void wColoringPages::Canvas1_MouseUp(int x, int y)
{
    cClickedColor = floodfill::pixelColor(p, x, y);

    if (bSoundOn) {
        const clickrules::Tone tone = clickrules::toneAfterClick({ iTone, imyYPos }, y);
        iTone = tone.note;
        imyYPos = tone.height;
        mPlayTone();
    }

    if (clickrules::fillRule(x, y, cClickedColor, cSelectedColor) != clickrules::Fill::Fills)
        return;
    if (floodfill::floodFill(p, x, y, cSelectedColor) > 0) {
        m_areasFound = false;
        m_canvas->update();
    }
}

void wColoringPages::Canvas1_Paint(QPainter &g)
{
    if (p.isNull())
        g.fillRect(0, 0, pages::kWidth, pages::kHeight, Qt::white);
    else
        g.drawImage(0, 0, p);
    drawSelectedArea(g);
}

void wColoringPages::setSelectedColor(QRgb rgb)
{
    cSelectedColor = rgb;
    m_currentColor->setFillColor(QColor::fromRgb(rgb));
    describeSelectedColor();
}

void wColoringPages::describeSelectedColor()
{
    m_currentColor->setAccessibleName(
        pagetexts::currentColourName(languageOf(sLanguage), cSelectedColor));
}

void wColoringPages::Rectangle_MouseUp(int swatch)
{
    setSelectedColor(palette::kSwatches[std::size_t(swatch - 1)]);
    iTone = palette::note(swatch);
    mPlayTone();
    announce(palette::colourName(languageOf(sLanguage), cSelectedColor));
}

void wColoringPages::ovlCurrentColor_MouseUp() { info::showHint(info::Hint::CurrentColor, this); }

void wColoringPages::StaticText1_MouseUp() { info::showHint(info::Hint::Darker, this); }

void wColoringPages::StaticText2_MouseUp() { info::showHint(info::Hint::Lighter, this); }

void wColoringPages::StaticText_MouseEnter(platform::Label *letter)
{
    QFont font = letter->font();
    font.setBold(true);
    letter->setFont(font);
}

void wColoringPages::StaticText_MouseExit(platform::Label *letter)
{
    QFont font = letter->font();
    font.setBold(false);
    letter->setFont(font);
}

bool wColoringPages::Event_KeyDown(const QString &key)
{
    const std::optional<QRgb> next = palette::adjustedByKey(cSelectedColor, key);
    if (!next)
        return true;
    if (bSoundOn)
        mRandomTone();
    setSelectedColor(*next);
    // The circle, when it has the focus, is heard by its new name.
    if (focusWidget() != m_currentColor)
        announce(palette::colourName(languageOf(sLanguage), cSelectedColor));
    return true;
}

void wColoringPages::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(Event_KeyDown(event->text()));
}

void wColoringPages::bbPrevious_Action()
{
    const int old = iPageNumber;
    iPageNumber = navigation::previous(iPageNumber);
    turnPage(PageButton::Previous, old);
}

void wColoringPages::bbNext_Action()
{
    const int old = iPageNumber;
    iPageNumber = navigation::next(iPageNumber);
    turnPage(PageButton::Next, old);
}

void wColoringPages::BevelButton1_Action()
{
    const int old = iPageNumber;
    platform::RandomGenerator generator;
    iPageNumber = navigation::random(
        old, [&generator](int lo, int hi) { return generator.inRange(lo, hi); });
    turnPage(PageButton::Random, old);
}

void wColoringPages::turnPage(PageButton button, int oldPage)
{
    static constexpr PageTurn kTurns[] = { PageTurn::Previous, PageTurn::Next, PageTurn::Random };
    mSetPageTexts();
    if (!mLoadPicture())
        return;
    mSetCaption();
    if (!mVerifyOrQuit(button))
        return;
    mRandomInstrument();
    playPageTurnSound(kTurns[int(button)], oldPage, iPageNumber);
    announce(pagetexts::pictureName(languageOf(sLanguage), iPageNumber));
    if (m_keyboard && focusWidget() == m_canvas && !areas().isEmpty())
        selectArea(0);
}

void wColoringPages::stCaption_MouseUp(int, int)
{
    if (!bSoundOn)
        return;
    // In the language the caption was set in: after a change of language in the Preferences
    // window the caption stays as it is until that window closes.
    platform::speak(m_caption->text(), languageInfo(m_captionLanguage).voice);
}

bool wColoringPages::mLoadPicture()
{
    sFileName = pages::pageName(iPageNumber);
    const pages::PageImage *image = m_library->picture(iPageNumber);
    if (!pages::drawWorkingPicture(p, image)) {
        m_canvas->setBackdrop(nullptr);
        platform::messageBox(QStringLiteral("New Picture Failed. [104]"));
        platform::quitApplication();
        return false;
    }
    m_canvas->setBackdrop(&p);
    m_areasFound = false;
    m_area = -1;
    m_edge.clear();
    m_edgeTimer.stop();
    return true;
}

bool wColoringPages::mVerify()
{
    const pagechecks::PageCheck *check = pagechecks::find(*m_checks, iPageNumber);
    if (!check) {
        platform::messageBox(QStringLiteral("Error [MV100]"));
        return false;
    }
    return pagechecks::passes(p, *check);
}

void wColoringPages::mSetCaptionEnglish()
{
    m_caption->setText(captions::text(iPageNumber, Language::English));
    m_captionLanguage = Language::English;
}

void wColoringPages::mSetCaptionSpanish()
{
    m_caption->setText(captions::text(iPageNumber, Language::Spanish));
    m_captionLanguage = Language::Spanish;
}

void wColoringPages::mSetCaptionFrench()
{
    m_caption->setText(captions::text(iPageNumber, Language::French));
    m_captionLanguage = Language::French;
}

void wColoringPages::mSetCaption()
{
    // One setter per language, in the order of Language.
    static constexpr std::array<void (wColoringPages::*)(), kLanguages.size()> kSetters
        = { &wColoringPages::mSetCaptionEnglish, &wColoringPages::mSetCaptionSpanish,
              &wColoringPages::mSetCaptionFrench };
    (this->*kSetters[column(languageOf(sLanguage))])();
    fitCaption();
}

void wColoringPages::fitCaption()
{
    using coloringlayout::place;
    const qreal scale = platform::scaleOf(m_caption);
    const QRect design = platform::scaled(place("stCaption"), scale);
    // Leftwards, the room ends a little after the page label's text; up and down, at the canvas's
    // frame above, and as far below.
    const int pageTextEnd = m_page->x() + m_page->fontMetrics().horizontalAdvance(m_page->text());
    const int top = platform::scaled(place("Rectangle22"), scale).bottom() + 1;
    const QRect room(
        QPoint(pageTextEnd + platform::scaled(coloringlayout::kCaptionGap, scale), top),
        QPoint(design.right(), design.bottom() + design.top() - top));
    QFont font = m_caption->font();
    font.setPixelSize(platform::scaledPixelSize(coloringlayout::kTextSize, scale));
    const captionfit::Fit fit = captionfit::fit(m_caption->text(), font, design, room);
    font.setPixelSize(fit.pixelSize);
    m_caption->setFont(font);
    m_caption->setGeometry(fit.place);
}

void wColoringPages::mSetPageTexts()
{
    const Language language = languageOf(sLanguage);
    m_page->setText(pagetexts::pageLabel(language, iPageNumber));
    m_random->setText(pagetexts::randomButton(language));
    // The picture's name is what assistive technology finds on coming to it; the page turn
    // itself is told by an announcement (turnPage).
    m_canvas->setAccessibleName(pagetexts::pictureName(language, iPageNumber));
    // The room a long caption takes ends at the page label's text.
    fitCaption();
}

void wColoringPages::updateAccessibleNames()
{
    const Language language = languageOf(sLanguage);
    for (int i = 0; i < palette::kSwatchCount; ++i)
        m_rectangles[std::size_t(i)]->setAccessibleName(palette::swatchName(language, i + 1));
    m_canvas->setAccessibleName(pagetexts::pictureName(language, iPageNumber));
    setAccessibleDescription(pagetexts::keyboardHelp(language));
    // A screen reader that changes its voice with the language finds it on every control.
    static constexpr std::array<QLocale::Language, kLanguages.size()> kLocales
        = { QLocale::English, QLocale::Spanish, QLocale::French };
    const QLocale locale(kLocales[column(language)]);
    setLocale(locale);
    // What the accessibility bus reports as the program's locale.
    QLocale::setDefault(locale);
    const std::pair<QWidget *, pagetexts::Control> named[] = {
        { m_darker, pagetexts::Control::Darker },
        { m_lighter, pagetexts::Control::Lighter },
        { m_previous, pagetexts::Control::PreviousPage },
        { m_next, pagetexts::Control::NextPage },
    };
    for (const auto &[control, name] : named)
        control->setAccessibleName(pagetexts::controlName(language, name));
    describeSelectedColor();
}

bool wColoringPages::mVerifyOrQuit(PageButton button)
{
    static constexpr std::array<const char *, 3> kCodes = { "V101", "V102", "V103" };
    if (mVerify())
        return true;
    platform::messageBox(QStringLiteral("Program resources damaged.  [%1-%2]")
                             .arg(QLatin1String(kCodes[std::size_t(button)]))
                             .arg(iPageNumber));
    platform::quitApplication();
    return false;
}

bool wColoringPages::mCheckPixel(int x, int y, char expected) const
{
    return pagechecks::pixelMatches(p, x, y, expected);
}

std::vector<QWidget *> wColoringPages::focusOrder() const
{
    std::vector<QWidget *> order(
        m_rectangles.begin(), m_rectangles.begin() + palette::kSwatchCount);
    order.insert(order.end(),
        { m_currentColor, m_darker, m_lighter, m_canvas, m_previous, m_next, m_random, m_caption });
    return order;
}

const pageareas::Areas &wColoringPages::areas()
{
    if (!m_areasFound) {
        m_areas = pageareas::Areas::find(p);
        m_areasFound = true;
    }
    return m_areas;
}

bool wColoringPages::focusNextPrevChild(bool next)
{
    moveFocus(next);
    return true;
}

bool wColoringPages::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (keyboardKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched != this) {
            const auto *focus = static_cast<QFocusEvent *>(event);
            // A window over this one, or the menus, take the focus for a while: what was
            // chosen stays.
            if (focus->reason() != Qt::ActiveWindowFocusReason
                && focus->reason() != Qt::PopupFocusReason
                && focus->reason() != Qt::MenuBarFocusReason)
                focusChanged(static_cast<QWidget *>(watched), event->type() == QEvent::FocusIn);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool wColoringPages::keyboardKey(QKeyEvent *event)
{
    // Shortcuts (Ctrl+H, Alt for the menus) stay the menus'.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const auto order = focusOrder();
    QWidget *focused = focusWidget();
    const auto at = std::find(order.begin(), order.end(), focused);
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
        moveFocus(!(event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        moveFocus(false);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        if (!m_keyboard || at == order.end()) {
            moveFocus(forward);
        } else if (focused == m_canvas) {
            using Direction = pageareas::Areas::Direction;
            static constexpr std::pair<int, Direction> kDirections[]
                = { { Qt::Key_Left, Direction::Left }, { Qt::Key_Right, Direction::Right },
                      { Qt::Key_Up, Direction::Up }, { Qt::Key_Down, Direction::Down } };
            for (const auto &[k, direction] : kDirections)
                if (k == key)
                    if (const int to = areas().nearest(m_area, direction); to >= 0)
                        selectArea(to);
        } else if (const auto swatch = at - order.begin();
                   swatch < palette::kSwatchCount && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // The column of swatches ends at its top and bottom swatches.
            const auto to = std::clamp<std::ptrdiff_t>(
                swatch + (forward ? 1 : -1), 0, palette::kSwatchCount - 1);
            focusControl(order[std::size_t(to)], forward);
        } else {
            moveFocus(forward);
        }
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_keyboard || at == order.end())
            return false;
        // A key held down presses once, as a held mouse button clicks once.
        if (!event->isAutoRepeat())
            pressFocused();
        return true;
    default:
        return false;
    }
}

void wColoringPages::moveFocus(bool forward)
{
    const auto order = focusOrder();
    if (!m_keyboard) {
        m_keyboard = true;
        // Focusable from now on only for the keyboard: a click still moves no focus.
        for (QWidget *control : order)
            control->setFocusPolicy(Qt::TabFocus);
    }
    QWidget *focused = focusWidget();
    const auto at = std::find(order.begin(), order.end(), focused);
    if (at == order.end()) {
        focusControl(forward ? order.front() : order.back(), forward);
        return;
    }
    // Tab steps through the picture's areas before it leaves the picture, so that two switches,
    // Tab and Space, reach every one.
    if (focused == m_canvas && m_area >= 0) {
        const int next = m_area + (forward ? 1 : -1);
        if (next >= 0 && next < areas().count()) {
            selectArea(next);
            return;
        }
    }
    const auto n = std::ptrdiff_t(order.size());
    const auto index = ((at - order.begin()) + (forward ? 1 : -1) + n) % n;
    focusControl(order[std::size_t(index)], forward);
}

void wColoringPages::focusControl(QWidget *control, bool forward)
{
    if (control == m_canvas) {
        if (areas().isEmpty()) {
            // Nothing on this page can be filled: the picture is passed over.
            const auto order = focusOrder();
            const auto at = std::find(order.begin(), order.end(), control) - order.begin();
            const auto n = std::ptrdiff_t(order.size());
            focusControl(order[std::size_t((at + (forward ? 1 : -1) + n) % n)], forward);
            return;
        }
        // Chosen before the focus arrives, so that the picture is heard with its area at once.
        selectArea(forward ? 0 : m_areas.count() - 1);
    }
    control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void wColoringPages::focusChanged(QWidget *control, bool in)
{
    if (in) {
        m_ring->follow(control);
        if (control == m_canvas && m_area >= 0)
            m_edgeTimer.start();
        return;
    }
    if (m_ring->followed() == control)
        m_ring->follow(nullptr);
    platform::clearAnnouncement(control);
    if (control == m_canvas) {
        m_edgeTimer.stop();
        m_area = -1;
        m_edge.clear();
        m_canvas->update();
    }
}

void wColoringPages::pressFocused()
{
    QWidget *focused = focusWidget();
    if (focused == m_canvas)
        fillSelectedArea();
    else if (auto *button = qobject_cast<QAbstractButton *>(focused))
        button->click();
    else
        platform::clickMiddle(focused);
}

void wColoringPages::selectArea(int index)
{
    const QRect before = selectedAreaOnScreen();
    m_area = index;
    m_edge = pageareas::edge(m_areas, index, kEdgeThickness);
    const pageareas::Area &area = m_areas.area(index);
    const QString name
        = pagetexts::areaName(languageOf(sLanguage), index + 1, m_areas.count(), area.colour);
    // Coming into the picture, the area is heard with the picture itself.
    if (focusWidget() == m_canvas)
        platform::announce(m_canvas, name);
    else
        platform::describe(m_canvas, name);
    m_canvas->update(before);
    m_canvas->update(selectedAreaOnScreen());
    if (focusWidget() == m_canvas)
        m_edgeTimer.start();
}

void wColoringPages::fillSelectedArea()
{
    if (m_area < 0)
        return;
    // As a click at the area's own point: the same fill, and the same note for its height.
    const QPoint at = m_areas.area(m_area).at;
    Canvas1_MouseDown(at.x(), at.y());
    Canvas1_MouseUp(at.x(), at.y());
    // A fill only recolours an area, but one that joined two of one colour is found again whole.
    const int index = areas().indexAt(at);
    if (index >= 0)
        selectArea(index);
}

void wColoringPages::announce(const QString &text)
{
    if (!m_keyboard)
        return;
    const auto order = focusOrder();
    QWidget *focused = focusWidget();
    if (std::find(order.begin(), order.end(), focused) != order.end())
        platform::announce(focused, text);
}

QRect wColoringPages::selectedAreaOnScreen() const
{
    if (m_area < 0)
        return {};
    const QRectF bounds = m_areas.area(m_area).bounds;
    const qreal across = qreal(m_canvas->width()) / pages::kWidth;
    const qreal down = qreal(m_canvas->height()) / pages::kHeight;
    return QRectF(
        bounds.x() * across, bounds.y() * down, bounds.width() * across, bounds.height() * down)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void wColoringPages::drawSelectedArea(QPainter &g) const
{
    if (m_area < 0 || m_edge.empty() || focusWidget() != m_canvas)
        return;
    const QRect bounds = m_areas.area(m_area).bounds;
    QImage edge(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    // Black and white dashes across the edge, so that it shows on any colour, moving so that
    // it catches the eye.
    for (const QPoint &at : m_edge) {
        const bool black = ((at.x() + at.y() + m_edgePhase) / kEdgeDash) % 2 == 0;
        edge.setPixel(at - bounds.topLeft(), black ? 0xff000000 : 0xffffffff);
    }
    g.drawImage(bounds.topLeft(), edge);
}
