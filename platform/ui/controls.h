// The controls the program's windows are built from. Each reports presses, releases and the
// pointer entering and leaving as signals with positions in its own coordinates.
#pragma once

#include <QColor>
#include <QFocusFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform {

// Shows a backdrop picture at its origin, unscaled. A paint handler, when set, draws instead.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);
    void setBackdrop(const QImage *picture);
    const QImage *backdrop() const { return m_backdrop; }
    void setPaintHandler(std::function<void(QPainter &)> handler) { m_paint = std::move(handler); }

Q_SIGNALS:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QImage *m_backdrop = nullptr;
    std::function<void(QPainter &)> m_paint;
};

// A filled rectangle or oval with a border.
class Shape : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Rectangle, Oval };
    Shape(Kind kind, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    void setFillColor(QColor colour);
    QColor fillColor() const { return m_fill; }
    void setBorder(QColor colour, int width);
    // A window acts on its clicks: assistive technology can then press it.
    bool answersClicks() const;

Q_SIGNALS:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Kind m_kind;
    QColor m_fill = Qt::white;
    QColor m_border = Qt::black;
    int m_borderWidth = 1;
};

// A one-line, non-selectable label that reports clicks and the pointer passing over it.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    // A window acts on its clicks: assistive technology can then press it.
    bool answersClicks() const;

Q_SIGNALS:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    void mouseEnter();
    void mouseExit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// A push button that a click never gives the keyboard's focus: only a window that lets the
// keyboard reach it (a focus policy of its own) does.
class BevelButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BevelButton(QWidget *parent = nullptr);
};

// The ring around whichever control has the keyboard focus, in every window: thick, black and
// white together so that it shows on every colour, and outside the control so that it covers none
// of what the control shows; a text is ringed where its words are, a little apart from them. It
// lies over all of `parent`, above its other children, and lets the mouse through. A focus frame
// is what assistive technology already leaves out of a window's tree. A scan rings a group of
// controls at once, in a look of its own.
class FocusRing : public QFocusFrame
{
    Q_OBJECT
public:
    explicit FocusRing(QWidget *parent);
    // The ring of `control`'s parent, made on first use: one ring a parent, whoever asks.
    static FocusRing *of(QWidget *control);
    // The control the ring goes round, a descendant of the ring's parent; nullptr for none.
    void follow(QWidget *control);
    // Around all of `members` at once: the ring of a group.
    void surround(std::vector<QWidget *> members);
    QWidget *followed() const;
    const std::vector<QPointer<QWidget>> &members() const { return m_members; }

    // How the ring is drawn: the keyboard's black and white, or one colour, bold, and dashed
    // with white for a scan's way out of a group. Widths are at the design's size.
    struct Look
    {
        QColor colour; // invalid: black and white
        qreal width = 3;
        bool dashed = false;
        bool operator==(const Look &) const = default;
    };
    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // The ring's width at the present scale: 3 pixels at the design's size for the keyboard's.
    int thickness() const;
    // A mouse user's click puts the ring away until the next key: the focus stays where it is.
    void setResting(bool resting);
    bool isResting() const { return m_resting; }
    // Where the ring's inner edge lies, in the ring's parent.
    QRect around() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::vector<QPointer<QWidget>> m_members;
    Look m_look;
    bool m_resting = false;
};

// The colours a window's design gives, whatever the desktop's theme: black text on `background`,
// and white text fields and light button faces, on which black text reads. Every control in the
// window takes them, except where a control sets a colour of its own (a red link).
void setWindowColours(QWidget *window, QColor background);

// Font of a design size in screen pixels.
QFont designFont(const QString &family, int pixelSize);

} // namespace platform
