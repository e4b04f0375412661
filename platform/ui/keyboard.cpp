#include "platform/ui/keyboard.h"

#include "platform/ui/accessibility.h"
#include "platform/ui/controls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace platform {

namespace {

// The window's ring is round the control: its focus can be seen.
bool focusShown(QWidget *control)
{
    return control->hasFocus() && control->isVisible()
        && FocusRing::of(control)->followed() == control;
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
                FocusRing::of(control)->follow(control);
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

// Hands the window's one ring to the control while it has a focus that came from the keyboard.
class RingedOnFocus : public QObject
{
public:
    explicit RingedOnFocus(QWidget *control)
        : QObject(control)
        , m_control(control)
        , m_ring(FocusRing::of(control))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Qt's own controls show their focus by the same rule: once the keyboard has moved it
            // in this window. A mouse user, whose clicks and window changes move the focus too,
            // sees no ring.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || m_control->window()->testAttribute(Qt::WA_KeyboardFocusChange))
                m_ring->follow(m_control);
        } else if (event->type() == QEvent::FocusOut && m_ring && m_ring->followed() == m_control) {
            m_ring->follow(nullptr);
        }
        return false;
    }

private:
    QWidget *m_control;
    QPointer<FocusRing> m_ring;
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

void showFocusRing(QWidget *control) { new RingedOnFocus(control); }

} // namespace platform
