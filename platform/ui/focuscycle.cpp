#include "platform/ui/focuscycle.h"

#include "platform/ui/accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace platform {

namespace {

// Sees every click of the program, and tells of those that land in one window.
class ClicksIn : public QObject
{
public:
    ClicksIn(QWidget *window, QObject *owner, std::function<void()> clicked)
        : QObject(owner)
        , m_window(window)
        , m_clicked(std::move(clicked))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && widget->window() == m_window)
                m_clicked();
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_clicked;
};

} // namespace

bool PressRule::accept(qint64 now, bool autoRepeat)
{
    if (autoRepeat)
        return false;
    if (m_last && m_interval > 0 && now - *m_last < m_interval)
        return false;
    m_last = now;
    return true;
}

FocusCycle::FocusCycle(QWidget *window, QWidget *ringParent)
    : QObject(window)
    , m_window(window)
    , m_ring(new FocusRing(ringParent))
{
    m_clock.start();
    window->installEventFilter(this);
    // A click anywhere in the window puts the ring away, as a browser does with a focus that
    // follows the keyboard: the mouse user is not shown where the keyboard was.
    new ClicksIn(window, this, [this] {
        if (m_enabled)
            setResting(true);
    });
}

void FocusCycle::setStops(std::vector<QWidget *> stops)
{
    for (QWidget *stop : m_stops)
        stop->removeEventFilter(this);
    m_stops = std::move(stops);
    for (QWidget *stop : m_stops) {
        stop->installEventFilter(this);
        if (m_active)
            stop->setFocusPolicy(Qt::TabFocus);
    }
}

void FocusCycle::setColumn(QWidget *first, QWidget *last) { m_column = { first, last }; }

void FocusCycle::setInside(QWidget *stop, Inside inside) { m_inside[stop] = std::move(inside); }

const FocusCycle::Inside *FocusCycle::insideOf(QWidget *stop) const
{
    const auto found = m_inside.find(stop);
    return found == m_inside.end() ? nullptr : &found->second;
}

QWidget *FocusCycle::current() const
{
    QWidget *focused = m_window->focusWidget();
    return std::find(m_stops.begin(), m_stops.end(), focused) != m_stops.end() ? focused : nullptr;
}

void FocusCycle::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_ring->setResting(false);
}

void FocusCycle::setResting(bool resting)
{
    if (resting == m_ring->isResting())
        return;
    m_ring->setResting(resting);
    Q_EMIT restingChanged(resting);
}

bool FocusCycle::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_window || current() == watched) {
            setResting(false);
            return key(static_cast<QKeyEvent *>(event));
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto *stop = qobject_cast<QWidget *>(watched);
        if (watched == m_window || std::find(m_stops.begin(), m_stops.end(), stop) == m_stops.end())
            break;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A window over this one, or the menus, take the focus for a while: what was chosen
        // stays.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason)
            break;
        if (event->type() == QEvent::FocusIn) {
            m_ring->follow(stop);
            Q_EMIT focusIn(stop);
        } else {
            if (m_ring->followed() == stop)
                m_ring->follow(nullptr);
            clearAnnouncement(stop);
            Q_EMIT focusOut(stop);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool FocusCycle::key(QKeyEvent *event)
{
    // Shortcuts (Ctrl+H, Alt for the menus) stay the menus'.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QWidget *focused = current();
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
        move(!(event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        move(false);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        const auto at = std::find(m_stops.begin(), m_stops.end(), focused);
        const auto first = std::find(m_stops.begin(), m_stops.end(), m_column.first);
        const auto last = std::find(m_stops.begin(), m_stops.end(), m_column.second);
        if (!m_active || !focused) {
            move(forward);
        } else if (const Inside *inside = insideOf(focused); inside && inside->arrow) {
            inside->arrow(Qt::Key(key));
        } else if (at >= first && at <= last && last != m_stops.end()
            && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // The column ends at its top and bottom.
            focusStop(
                *std::clamp(forward ? at + 1 : at - (at > first ? 1 : 0), first, last), forward);
        } else {
            move(forward);
        }
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_active || !focused)
            return false;
        // A key held down presses once, as a held mouse button clicks once.
        if (m_pressRule.accept(m_clock.elapsed(), event->isAutoRepeat()))
            press(focused);
        return true;
    default:
        return false;
    }
}

void FocusCycle::move(bool forward)
{
    if (!m_active) {
        m_active = true;
        // Focusable from now on only for the keyboard: a click still moves no focus.
        for (QWidget *stop : m_stops)
            stop->setFocusPolicy(Qt::TabFocus);
    }
    QWidget *focused = current();
    if (!focused) {
        focusStop(forward ? m_stops.front() : m_stops.back(), forward);
        return;
    }
    // Tab steps through a stop's places before it leaves the stop, so that two switches, Tab and
    // Space, reach every one.
    if (const Inside *inside = insideOf(focused); inside && inside->step && inside->step(forward))
        return;
    const auto n = std::ptrdiff_t(m_stops.size());
    const auto at = std::find(m_stops.begin(), m_stops.end(), focused) - m_stops.begin();
    focusStop(m_stops[std::size_t((at + (forward ? 1 : -1) + n) % n)], forward);
}

void FocusCycle::focusStop(QWidget *stop, bool forward)
{
    if (const Inside *inside = insideOf(stop); inside && inside->enter && !inside->enter(forward)) {
        // Nothing inside to reach: the stop is passed over.
        const auto n = std::ptrdiff_t(m_stops.size());
        const auto at = std::find(m_stops.begin(), m_stops.end(), stop) - m_stops.begin();
        focusStop(m_stops[std::size_t((at + (forward ? 1 : -1) + n) % n)], forward);
        return;
    }
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void FocusCycle::press(QWidget *stop)
{
    if (const Inside *inside = insideOf(stop); inside && inside->press)
        inside->press();
    else if (auto *button = qobject_cast<QAbstractButton *>(stop))
        button->click();
    else
        clickMiddle(stop);
}

} // namespace platform
