/*
 * The main colouring window: it builds the page's controls at their design places, loads each
 * page's picture into the image p, flood-fills it on canvas clicks, turns pages and sets page
 * texts, captions and accessible names in the chosen language. Much of the state is shared through
 * mGlobals: the page number, p, the selected and clicked colours, the tone and the sound switch.
 * The constructor must create the controls and then ColoringPlay before Event_Open runs, because
 * loading a picture and drawing reach m_play's area cursor. Keyboard play, scanning and
 * announcements are handed to ColoringPlay. Fills are recorded in m_fills for Ctrl+Z, and m_smooth
 * redraws the changed part of the canvas.
 */
#include "coloring/coloringwindow.h"

#include "book/captions.h"
#include "book/clickrules.h"
#include "book/floodfill.h"
#include "book/navigation.h"
#include "book/pageareas.h"
#include "book/pagelibrary.h"
#include "book/pagetexts.h"
#include "book/palette.h"
#include "coloring/areacursor.h"
#include "coloring/captionfit.h"
#include "coloring/coloringlayout.h"
#include "coloring/coloringplay.h"
#include "coloring/coloringscan.h"
#include "coloring/pageprint.h"
#include "coloring/smoothpicture.h"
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

#include <algorithm>

using namespace mGlobals;
using tones::iTone;

namespace {

// Holds the one open window; the constructor registers itself and instance() reads it back.
platform::OneAtATime<wColoringPages> g_window;

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xffffff;
// The window has no background colour of its own: the light grey of a plain window.
constexpr QRgb kWindowGrey = 0xefefef;

// The canvas shows the page pixel for pixel.
static_assert(coloringlayout::kPlaces[0].rect == QRect(12, 10, pages::kWidth, pages::kHeight));

} // namespace

// A null library or check table falls back to the shipped ones, so only tests or callers with
// their own data need pass them.
wColoringPages::wColoringPages(QMenuBar *menuBar, pages::PageLibrary *library,
    const pagechecks::Table *checks, Placement placement)
    : m_placement(this, placement)
    , m_library(library ? library : &pages::library())
    , m_checks(checks ? checks : &pagechecks::shippedTable())
{
    setObjectName(QStringLiteral("wColoringPages"));
    setWindowTitle(QStringLiteral("VUX Coloring Book"));
    setWindowFlags(
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // The menu bar is optional; only a MenuBar gets the print handler and the menu-enabling
    // callback.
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
    // The content keeps the design's fixed size; the grid centres it on the stage, however large
    // the stage is.
    m_content->setFixedSize(kContentWidth, kContentHeight);
    centring->addWidget(m_content, 0, 0, Qt::AlignCenter);
    setCentralWidget(stage);
    // The window's size is fixed to its contents.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_placement.addFullScreenKey();
    // Ctrl+Z takes back the last fill: taken before the window's key handler too, and in this
    // window only, whose fills they are.
    auto *undo = new QAction(this);
    undo->setObjectName(QStringLiteral("UndoFill"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, &wColoringPages::undoFill);
    addAction(undo);

    // Created before the controls' connections below, because the canvas is redrawn when the
    // smoothed picture is ready.
    m_smooth = new SmoothPicture(this);
    createControls();
    // After createControls, because ColoringPlay is given those controls.
    createKeyboardPlay();
    connect(m_smooth, &SmoothPicture::ready, m_canvas, qOverload<>(&QWidget::update));
    g_window.hold(this);
    // The other windows open above the book.
    platform::setMainWindow(this);
    // The texts follow a language chosen in the Preferences window once that window closes.
    connect(&settings(), &Settings::languageCommitted, this, [this](Settings::Follower follower) {
        // Ignores language commits meant for another window, and any that arrive while the book is
        // closed or this is no longer the held instance.
        if (follower != Settings::Follower::ColoringPages || !bColoringPagesIsOpen
            || instance() != this)
            return;
        mSetPageTexts();
        mSetCaption();
        updateAccessibleNames();
        // The scan's stops carry spoken names, so they are rebuilt only while scanning is on.
        if (scan()->isOn())
            scan()->rebuild();
    });
    // A failed opening has asked to quit: the window is never shown.
    if (!Event_Open())
        return;
    // Sizing and placement happen only after a successful open.
    adjustSize();
    // The design size is recorded before scaling, as the base the placement scales from.
    m_placement.setDesignSize(size());
    platform::scaleWindow(this);
    m_placement.place();
}

wColoringPages::~wColoringPages()
{
    // Runs Event_Close once, if closeEvent has not already done so, so the open flag and tones are
    // reset.
    if (!m_closed)
        Event_Close();
}

wColoringPages *wColoringPages::instance() { return g_window.instance(); }

void wColoringPages::setFullScreen(bool on) { m_placement.setFullScreen(on); }

void wColoringPages::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_placement.moved();
}

void wColoringPages::createControls()
{
    // The design font is replaced in Event_Open by one in the program's chosen font.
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
    // A placeholder until mSetPageTexts writes the real page label.
    m_page->setText(QStringLiteral("Page x of .."));
    m_page->setFont(designFont);
    m_caption = label("stCaption", Qt::AlignRight);
    m_caption->setFont(designFont);

    for (int i = 0; i < palette::kSwatchCount; ++i) {
        auto *swatch = new platform::Shape(platform::Shape::Rectangle, m_content);
        name(swatch, qPrintable(QStringLiteral("Rectangle%1").arg(i + 1)));
        swatch->setBorder(Qt::black, 1);
        // Swatch indices are 0-based here and 1-based in Rectangle_MouseUp.
        connect(swatch, &platform::Shape::mouseUp, this, [this, i] { Rectangle_MouseUp(i + 1); });
        m_rectangles[std::size_t(i)] = swatch;
    }

    m_currentColor = new platform::Shape(platform::Shape::Oval, m_content);
    name(m_currentColor, "ovlCurrentColor");
    m_currentColor->setBorder(Qt::black, 2);

    // The rectangles after the swatches are the black page frame, named from Rectangle21 on.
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
    // The letters turn bold while the mouse is over them.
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
    // The page label and the caption are placed again when the window is scaled; the caption's
    // room depends on the page label.
    platform::refitWhenScaled(m_page, [this] { captionfit::placePageLabel(m_page); });
    platform::refitWhenScaled(m_caption, [this] { captionfit::placeCaption(m_caption, m_page); });

    m_random = new platform::BevelButton(m_content);
    name(m_random, "BevelButton1");
    m_random->setText(QStringLiteral("RANDOM"));
    QFont systemFont = QApplication::font();
    // The random button uses the application's font at a fixed 12-pixel size.
    systemFont.setPixelSize(12);
    m_random->setFont(systemFont);
    connect(m_random, &QPushButton::clicked, this, &wColoringPages::BevelButton1_Action);

    // Positions every named control from the design table.
    platform::placeControls(m_content, coloringlayout::kPlaces);
}

bool wColoringPages::Event_Open()
{
    // Set first: the language handler and other windows test this flag.
    bColoringPagesIsOpen = true;
    mMenusLanguageUpdate();

    const QFont font = platform::designFont(sTheFont, coloringlayout::kTextSize);
    for (QWidget *w : { static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_page),
             static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_previous) })
        w->setFont(font);

    // Each swatch's fill comes from the palette in the same order as the swatch indices.
    for (int i = 0; i < palette::kSwatchCount; ++i)
        m_rectangles[std::size_t(i)]->setFillColor(
            QColor::fromRgb(palette::kSwatches[std::size_t(i)]));

    // The book always opens at page 1.
    iPageNumber = 1;
    mSetPageTexts();

    // The clicked colour starts black and the selected colour white, before any click.
    cClickedColor = kBlack;
    setSelectedColor(kWhite);
    updateAccessibleNames();

    // On failure mLoadPicture has already shown a message and asked to quit.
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
    // Returning to the book closes these hint windows.
    info::closeHintsOnReturn(
        { info::Hint::CurrentColor, info::Hint::Darker, info::Hint::Lighter, info::Hint::Print });
}

void wColoringPages::Event_Close()
{
    // Marks the window closed so the destructor and closeEvent do not run this again.
    m_closed = true;
    bColoringPagesIsOpen = false;
    tones::close();
}

void wColoringPages::Event_EnableMenuItems()
{
    // Printing is enabled whenever the menus are refreshed.
    if (auto *bar = qobject_cast<MenuBar *>(menuWidget()))
        bar->item(QStringLiteral("FilePrint"))->setEnabled(true);
}

bool wColoringPages::_FilePrint_Action()
{
    // Prints the working picture p, fills included.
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
        // Refuses to close unless already closed, so a close before quitting is ignored.
        event->setAccepted(m_closed);
        return;
    }
    Event_Close();
    event->accept();
}

// Accepts the press so the canvas sends the matching release; the fill happens on release.
bool wColoringPages::Canvas1_MouseDown(int, int) { return true; }

void wColoringPages::Canvas1_MouseUp(int x, int y)
{
    // The colour under the click is read before the fill, so it is the colour being replaced and
    // is kept for undo.
    cClickedColor = floodfill::pixelColor(p, x, y);

    if (bSoundOn) {
        // The next note comes from the last note and height together with the click's y.
        const clickrules::Tone tone = clickrules::toneAfterClick({ iTone, imyYPos }, y);
        iTone = tone.note;
        imyYPos = tone.height;
        mPlayTone();
    }

    // The click rule decides whether this colour at this point may be filled; any other outcome
    // ends here with only the tone played.
    if (clickrules::fillRule(x, y, cClickedColor, cSelectedColor) != clickrules::Fill::Fills)
        return;
    QRect filled;
    std::vector<floodfill::Run> runs;
    // Only a fill that changed at least one pixel is recorded with its point, old colour and runs
    // for undo.
    if (floodfill::floodFill(p, x, y, cSelectedColor, &filled, &runs) > 0) {
        m_fills.record(QPoint(x, y), cClickedColor, std::move(runs));
        // The cursor finds the areas again after the fill; false here, where mLoadPicture passes
        // true for a new page.
        m_play->cursor()->pictureChanged(false);
        // Only what the fill changed is drawn again: at a large scale the whole canvas takes
        // several times as long.
        const QRect shown = m_smooth->changed(p, filled);
        // An empty rectangle from the smoother redraws the whole canvas.
        if (shown.isEmpty()) {
            m_canvas->update();
        } else {
            // The smoother's rectangle is in device pixels and is divided by the ratio for widget
            // coordinates. For example, at ratio 2 the rectangle (10, 10, 5, 5) becomes (5, 5,
            // 2.5, 2.5), which aligns outward to (5, 5, 3, 3).
            const qreal ratio = m_canvas->devicePixelRatioF();
            m_canvas->update(QRectF(
                shown.x() / ratio, shown.y() / ratio, shown.width() / ratio, shown.height() / ratio)
                                 .toAlignedRect());
        }
    }
}

void wColoringPages::Canvas1_Paint(QPainter &g)
{
    // With no picture loaded the page area is white. Otherwise the smoothed picture is drawn at
    // device size, with the raw image as fallback, and the cursor goes on top.
    if (p.isNull())
        g.fillRect(0, 0, pages::kWidth, pages::kHeight, Qt::white);
    else if (!m_smooth->draw(g, p, canvasDevicePixels()))
        g.drawImage(0, 0, p);
    m_play->cursor()->draw(g);
}

QSize wColoringPages::canvasDevicePixels() const
{
    const qreal ratio = m_canvas->devicePixelRatioF();
    // The canvas size in device pixels, rounded; a width of 640 at ratio 1.5 gives 960.
    return QSize(qRound(m_canvas->width() * ratio), qRound(m_canvas->height() * ratio));
}

void wColoringPages::setSelectedColor(QRgb rgb)
{
    // The global selected colour, the circle's fill and its accessible name are kept together
    // here.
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
    // swatch is 1-based: swatch 1 is kSwatches[0], and its note comes from the palette.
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
    // A key that does not darken or lighten gives no colour and is still reported handled.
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
    // The key's text, not its code, decides the adjustment.
    event->setAccepted(Event_KeyDown(event->text()));
}

void wColoringPages::bbPrevious_Action()
{
    // The old page is kept for the page-turn sound.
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
    // navigation::random picks a page from the old one using the generator's range.
    iPageNumber = navigation::random(
        old, [&generator](int lo, int hi) { return generator.inRange(lo, hi); });
    turnPage(PageButton::Random, old);
}

void wColoringPages::turnPage(PageButton button, int oldPage)
{
    // Indexed by PageButton, so the enum's order must stay Previous, Next, Random.
    static constexpr PageTurn kTurns[] = { PageTurn::Previous, PageTurn::Next, PageTurn::Random };
    mSetPageTexts();
    // If loading fails the program is quitting, so nothing further is done.
    if (!mLoadPicture())
        return;
    mSetCaption();
    // The picture is checked after loading; a damaged one quits the program before any sound or
    // announcement.
    if (!mVerifyOrQuit(button))
        return;
    mRandomInstrument();
    playPageTurnSound(kTurns[int(button)], oldPage, iPageNumber);
    announce(pagetexts::pictureName(languageOf(sLanguage), iPageNumber));
    // Keyboard play is told last, once the new picture is loaded and checked.
    m_play->pageTurned();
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
    // The file name is set even when loading fails.
    sFileName = pages::pageName(iPageNumber);
    const pages::PageImage *image = m_library->picture(iPageNumber);
    if (!pages::drawWorkingPicture(p, image)) {
        // On failure the canvas drops its backdrop before the program quits.
        m_canvas->setBackdrop(nullptr);
        platform::messageBox(QStringLiteral("New Picture Failed. [104]"));
        platform::quitApplication();
        return false;
    }
    m_canvas->setBackdrop(&p);
    // Undo history belongs to one page, so a new page starts with none.
    m_fills.clear();
    m_smooth->setPage(p);
    m_play->cursor()->pictureChanged(true);
    return true;
}

bool wColoringPages::mVerify()
{
    const pagechecks::PageCheck *check = pagechecks::find(*m_checks, iPageNumber);
    // A page with no check entry is reported and counts as failing.
    if (!check) {
        platform::messageBox(QStringLiteral("Error [MV100]"));
        return false;
    }
    // The loaded picture must pass the page's check.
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
    // The caption is placed again because its text length changed.
    captionfit::placeCaption(m_caption, m_page);
}

void wColoringPages::mSetPageTexts()
{
    const Language language = languageOf(sLanguage);
    m_page->setText(pagetexts::pageLabel(language, iPageNumber));
    captionfit::placePageLabel(m_page);
    m_random->setText(pagetexts::randomButton(language));
    // The picture's name is what assistive technology finds on coming to it; the page turn
    // itself is told by an announcement (turnPage).
    m_canvas->setAccessibleName(pagetexts::pictureName(language, iPageNumber));
    // The room a long caption takes ends at the page label's text.
    captionfit::placeCaption(m_caption, m_page);
}

void wColoringPages::updateAccessibleNames()
{
    const Language language = languageOf(sLanguage);
    for (int i = 0; i < palette::kSwatchCount; ++i)
        m_rectangles[std::size_t(i)]->setAccessibleName(palette::swatchName(language, i + 1));
    // The canvas is named with the current page's picture name.
    m_canvas->setAccessibleName(pagetexts::pictureName(language, iPageNumber));
    setAccessibleDescription(pagetexts::keyboardHelp(language));
    // A screen reader that changes its voice with the language finds it on every control.
    static constexpr std::array<QLocale::Language, kLanguages.size()> kLocales
        = { QLocale::English, QLocale::Spanish, QLocale::French };
    // The window's locale and the application default both follow the language.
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
    // The code is picked by the button: a failed next on page 5 reports [V102-5], with the new
    // page number.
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

std::vector<QWidget *> wColoringPages::focusOrder() const { return m_play->focusOrder(); }

const pageareas::Areas &wColoringPages::areas() { return m_play->cursor()->areas(); }

int wColoringPages::selectedArea() const { return m_play->cursor()->selected(); }

bool wColoringPages::isKeyboardPlay() const { return m_play->isKeyboardPlay(); }

platform::FocusRing *wColoringPages::focusRing() const { return m_play->cycle()->ring(); }

ColoringScan *wColoringPages::scan() const { return m_play->scan(); }

void wColoringPages::setScanning(const scansettings::Settings &settings) { scan()->set(settings); }

const scansettings::Settings &wColoringPages::scanning() const { return scan()->settings(); }

bool wColoringPages::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab are handed to keyboard play; returning true keeps Qt from moving the focus
    // itself.
    m_play->move(next);
    return true;
}

void wColoringPages::createKeyboardPlay()
{
    m_play = new ColoringPlay(
        { .window = this,
            .swatches = { m_rectangles.begin(), m_rectangles.begin() + palette::kSwatchCount },
            .darker = m_darker,
            .lighter = m_lighter,
            .canvas = m_canvas,
            .pageButtons = { m_previous, m_next, m_random },
            .caption = m_caption,
            .chooseColour = [this](int swatch) { Rectangle_MouseUp(swatch); },
            .typeKey = [this](const QString &key) { Event_KeyDown(key); },
            .readCaption = [this] { stCaption_MouseUp(0, 0); },
            .fillAt =
                [this](QPoint at) {
                    // A press then a release at the point, as a mouse click does, so the
                    // keyboard's fill follows the same click rules and tone.
                    Canvas1_MouseDown(at.x(), at.y());
                    Canvas1_MouseUp(at.x(), at.y());
                } },
        m_content, m_currentColor, &p);
}

void wColoringPages::undoFill()
{
    const std::optional<fillhistory::Undone> undone = m_fills.undo(p);
    if (!undone)
        return;
    // The areas are found again: the undo may part what the fill joined. No note: the note
    // follows clicks, and an undo is none.
    m_play->cursor()->pictureChanged(false);
    m_canvas->update();
    // Keyboard play returns the area at the undone point, or a negative value when there is none
    // to name.
    const int area = m_play->undone(undone->at);
    if (area >= 0)
        announce(pagetexts::undoneName(languageOf(sLanguage), area + 1, undone->colour));
}

// Every announcement goes through keyboard play.
void wColoringPages::announce(const QString &text) { m_play->announce(text); }
