// Keyboard play in a window whose controls take no focus from the mouse: Tab and Shift+Tab move
// the focus round an order of stops, wrapping at the ends, the arrows step the same way (or up and
// down a column), Space and Enter press the stop with the focus, and the window's one ring shows
// where the focus is. Nothing has the focus until the keyboard is first used, as a mouse user
// expects.
#pragma once

#include "platform/ui/controls.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace platform {

// The rule a key or switch's presses follow: one held down does not repeat, and a press within
// `interval` ms of the last one taken is a bounce or a tremor, not a second press.
class PressRule
{
public:
    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    // Whether a press at `now` (ms, on a steady clock) counts; one that counts starts the
    // interval again.
    bool accept(qint64 now, bool autoRepeat);
    void reset() { m_last.reset(); }

private:
    int m_interval = 0;
    std::optional<qint64> m_last;
};

class FocusCycle : public QObject
{
    Q_OBJECT
public:
    // Takes the keys of `window`, whose stops lie in `ringParent`, over which the ring lies.
    FocusCycle(QWidget *window, QWidget *ringParent);

    void setStops(std::vector<QWidget *> stops);
    const std::vector<QWidget *> &stops() const { return m_stops; }
    // Up and Down stay between `first` and `last`, a run of stops laid out as a column; the
    // other arrows step as Tab does.
    void setColumn(QWidget *first, QWidget *last);

    // A stop with places of its own inside it, which Tab passes through before it leaves.
    struct Inside
    {
        // The focus is coming in, forward or back: the place it starts at is chosen. False when
        // there is none, and the stop is passed over.
        std::function<bool(bool forward)> enter;
        // Tab inside: true when it moved to the next place, false at the last.
        std::function<bool(bool forward)> step;
        std::function<void(Qt::Key arrow)> arrow;
        std::function<void()> press;
    };
    void setInside(QWidget *stop, Inside inside);

    // True once the keyboard has first moved the focus.
    bool isActive() const { return m_active; }
    // The stop with the focus, or nullptr.
    QWidget *current() const;
    FocusRing *ring() const { return m_ring; }
    PressRule &pressRule() { return m_pressRule; }
    // Off, the cycle takes no keys and follows no focus: a scan has them.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Tab's move, forward or back.
    void move(bool forward);

Q_SIGNALS:
    // A stop took the focus or lost it (a window or menu in front for a while counts as neither).
    void focusIn(QWidget *stop);
    void focusOut(QWidget *stop);
    // The ring was put away by a click, or came back with a key.
    void restingChanged(bool resting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key(QKeyEvent *event);
    void focusStop(QWidget *stop, bool forward);
    void press(QWidget *stop);
    const Inside *insideOf(QWidget *stop) const;
    void setResting(bool resting);

    QWidget *m_window;
    FocusRing *m_ring;
    std::vector<QWidget *> m_stops;
    std::pair<QWidget *, QWidget *> m_column {};
    std::map<QWidget *, Inside> m_inside;
    PressRule m_pressRule;
    QElapsedTimer m_clock;
    bool m_active = false;
    bool m_enabled = true;
};

} // namespace platform
