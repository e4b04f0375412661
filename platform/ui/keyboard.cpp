#include "platform/ui/keyboard.h"

#include "platform/ui/accessibility.h"
#include "platform/ui/scaling.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

namespace platform {

namespace {

// Qt's own controls show their focus by the same rule: once the keyboard has moved it in this
// window. A mouse user, whose clicks and window changes move the focus too, sees no ring.
bool focusShown(const QWidget *control)
{
    return control->hasFocus() && control->isVisible()
        && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

class KeyPress : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto *control = static_cast<QWidget *>(watched);
            // No control acts on a key while its focus cannot be seen: one that took the focus
            // as its window opened, or from a click, first shows its ring, and the next key
            // presses it.
            if (!focusShown(control)) {
                control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
                control->parentWidget()->update();
                return true;
            }
            // A key held down presses once, as a button held down clicks once.
            if (!key->isAutoRepeat())
                clickMiddle(control);
            return true;
        }
        default:
            return false;
        }
    }
};

// Draws the ring on the control's parent, where there is room around the control, so that the
// ring never covers what the control shows.
class FocusRing : public QObject
{
public:
    explicit FocusRing(QWidget *control)
        : QObject(control)
        , m_control(control)
        , m_parent(control->parentWidget())
    {
        control->installEventFilter(this);
        m_parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_parent->update(ring());
        else if (watched == m_parent && event->type() == QEvent::Paint && shown())
            paint();
        return false;
    }

private:
    bool shown() const { return focusShown(m_control); }

    int width(int designWidth) const
    {
        return std::max(1, scaled(designWidth, scaleOf(m_control)));
    }

    // The outer edge of the ring, in the parent.
    QRect ring() const
    {
        QRect around = m_control->rect();
        if (const auto *label = qobject_cast<const QLabel *>(m_control.data()))
            around &= label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(),
                int(label->alignment()), label->isEnabled(), label->text());
        const int outset = width(kGap) + width(kWhite) + width(kBlack);
        return around.translated(m_control->pos()).adjusted(-outset, -outset, outset, outset);
    }

    void paint()
    {
        QPainter painter(m_parent);
        const QRect outer = ring();
        const QRect white
            = outer.adjusted(width(kBlack), width(kBlack), -width(kBlack), -width(kBlack));
        frame(painter, outer, width(kBlack), Qt::black);
        frame(painter, white, width(kWhite), Qt::white);
    }

    static void frame(QPainter &painter, const QRect &outer, int thickness, QColor colour)
    {
        const QRect inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
        for (const QRect &part : QRegion(outer).subtracted(QRegion(inner)))
            painter.fillRect(part, colour);
    }

    // In design pixels, from the outside in.
    static constexpr int kBlack = 2;
    static constexpr int kWhite = 1;
    static constexpr int kGap = 1;

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_parent;
};

} // namespace

void closeOnEscape(QWidget *window, std::function<void()> close)
{
    if (!close)
        close = [window] { window->close(); };
    // A shortcut, not a key handler: it works whichever control has the focus, before that
    // control sees the key.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, std::move(close));
}

void pressWithKeys(QWidget *control)
{
    control->setFocusPolicy(Qt::TabFocus);
    control->installEventFilter(new KeyPress(control));
}

void showFocusRing(QWidget *control) { new FocusRing(control); }

} // namespace platform
