// The colouring window: the page on its canvas, the palette column, the current-colour circle,
// the page buttons and the caption line.
#pragma once

#include "book/fillhistory.h"
#include "book/pageareas.h"
#include "book/pagechecks.h"
#include "coloring/bookplacement.h"
#include "platform/system/scansettings.h"
#include "platform/ui/controls.h"
#include "state/languages.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QMenuBar;
class SmoothPicture;

class ColoringPlay;
class ColoringScan;

namespace pages {
class PageLibrary;
}

class wColoringPages : public QMainWindow
{
    Q_OBJECT
public:
    using Placement = BookPlacementKind;

    // Builds the window with its controls and runs its opening; `menuBar` becomes its own.
    explicit wColoringPages(QMenuBar *menuBar = nullptr, pages::PageLibrary *library = nullptr,
        const pagechecks::Table *checks = nullptr, Placement placement = Placement::AsDesigned);
    ~wColoringPages() override;

    // The open colouring window, or nullptr.
    static wColoringPages *instance();

    static constexpr int kContentWidth = 895;
    static constexpr int kContentHeight = 685;

    // Properties.
    QImage p;
    QRgb cClickedColor = 0;
    QRgb cSelectedColor = 0;
    QString sFileName;
    int32_t iPageNumber = 0;
    int32_t imyYPos = 0;

    // Controls.
    platform::Canvas *Canvas1() const { return m_canvas; }
    platform::BevelButton *bbPrevious() const { return m_previous; }
    platform::BevelButton *bbNext() const { return m_next; }
    platform::Label *stPage() const { return m_page; }
    platform::Label *stCaption() const { return m_caption; }
    platform::Shape *Rectangle(int n) const { return m_rectangles.at(std::size_t(n - 1)); } // 1..24
    platform::Shape *ovlCurrentColor() const { return m_currentColor; }
    platform::Label *StaticText1() const { return m_darker; }
    platform::Label *StaticText2() const { return m_lighter; }
    platform::BevelButton *BevelButton1() const { return m_random; }
    QWidget *content() const { return m_content; }

    // Keyboard play. Until Tab or an arrow key is first pressed nothing has the focus, as a
    // mouse user expects of this window; from then on the controls take it in focusOrder().
    bool isKeyboardPlay() const;
    std::vector<QWidget *> focusOrder() const;
    // The picture's areas as a keyboard user meets them, found when the picture first takes
    // the focus on a page; the one chosen, or -1.
    const pageareas::Areas &areas();
    int selectedArea() const;
    platform::FocusRing *focusRing() const;
    // Switch scanning: on (step or auto) or off, with its timing and highlight. Off until asked
    // for; keyboard play is as it always was meanwhile.
    void setScanning(const scansettings::Settings &settings);
    const scansettings::Settings &scanning() const;
    ColoringScan *scan() const;

    // The picture as drawn above its own size, with smooth outlines; it follows `p`.
    SmoothPicture *smoothPicture() const { return m_smooth; }

    // Full screen on or off (F11); off, the window fits the screen again.
    void setFullScreen(bool on);
    bool isFullScreenBook() const { return m_placement.kind() == Placement::FullScreen; }
    // The window's size at scale 1, its menu bar included.
    QSize designSize() const { return m_placement.designSize(); }

    // Handlers.
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseUp(int x, int y);
    void Canvas1_Paint(QPainter &g);
    void Rectangle_MouseUp(int swatch); // swatch 1..20
    // The circle and the letters beside it each open the hint window that explains them.
    void ovlCurrentColor_MouseUp();
    void StaticText1_MouseUp();
    void StaticText2_MouseUp();
    void StaticText_MouseEnter(platform::Label *letter);
    void StaticText_MouseExit(platform::Label *letter);
    void bbPrevious_Action();
    void bbNext_Action();
    void BevelButton1_Action();
    void stCaption_MouseUp(int x, int y);
    // A key typed in the window; every key counts as handled.
    bool Event_KeyDown(const QString &key);

    // False when a failure ended the opening (it has been reported and the program quits).
    bool Event_Open();
    void Event_Activate();
    void Event_Close();
    // Print is enabled whenever this window is in front, whether or not printing is enabled.
    void Event_EnableMenuItems();
    // The Print command: prints the page when printing is enabled, otherwise shows the hint.
    bool _FilePrint_Action();

    // Methods.
    // False when the working picture could not be made: reported, and the program quits.
    bool mLoadPicture();
    bool mVerify();
    bool mCheckPixel(int x, int y, char expected) const;

    void mSetCaptionEnglish();
    void mSetCaptionSpanish();
    void mSetCaptionFrench();
    // The caption of the current page in the language sLanguage names.
    void mSetCaption();
    // The page label, the random button's caption and the picture's accessible name (the page
    // and its caption) for the current page in sLanguage.
    void mSetPageTexts();

    // The page buttons; each reports a damaged page with its own code.
    enum class PageButton { Previous, Next, Random };
    // Checks the page just loaded; when it fails, reports it for `button` and quits.
    bool mVerifyOrQuit(PageButton button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void setSelectedColor(QRgb colour);
    // What assistive technology names the controls by, in sLanguage, for the current page and
    // colour: at the opening and when the language changes. A page turn renames only the picture.
    void updateAccessibleNames();
    // Only the circle's description follows a new colour: a key or swatch renames nothing else.
    void describeSelectedColor();
    // Everything a page turn does once the new page number is stored.
    void turnPage(PageButton button, int oldPage);
    // Keyboard play and switch scanning, reaching the controls' handlers.
    void createKeyboardPlay();
    // Ctrl+Z: the last fill taken back.
    void undoFill();
    // Tells a screen reader the result of what the focused control did.
    void announce(const QString &text);

    BookPlacement m_placement;

    QWidget *m_content = nullptr;
    platform::Canvas *m_canvas = nullptr;
    platform::BevelButton *m_previous = nullptr;
    platform::BevelButton *m_next = nullptr;
    platform::Label *m_page = nullptr;
    platform::Label *m_caption = nullptr;
    Language m_captionLanguage = Language::English; // the caption's, for reading it aloud
    std::array<platform::Shape *, 24> m_rectangles {};
    platform::Shape *m_currentColor = nullptr;
    platform::Label *m_darker = nullptr;
    platform::Label *m_lighter = nullptr;
    platform::BevelButton *m_random = nullptr;

    ColoringPlay *m_play = nullptr;
    fillhistory::History m_fills; // of the page shown

    SmoothPicture *m_smooth = nullptr;
    // The canvas's size in device pixels, which the smooth picture is drawn at.
    QSize canvasDevicePixels() const;

    pages::PageLibrary *m_library;
    const pagechecks::Table *m_checks;
    bool m_closed = false;
};
