#include "platform/ui/scanner.h"

#include "platform/ui/accessibility.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace platform {

Scanner::Scanner(QWidget *window, FocusRing *ring)
    : QObject(window)
    , m_window(window)
    , m_ring(ring)
    , m_ownClock(std::make_unique<SystemClock>())
    , m_clock(m_ownClock.get())
{
    m_pressRule.setInterval(m_timing.ignoreRepeatMs);
    // Before any control's own handling, so that a switch's Space never also presses a button.
    qApp->installEventFilter(this);
    for (QWidget *&standIn : m_standIns) {
        standIn = new QWidget(ring->parentWidget());
        standIn->setObjectName(QStringLiteral("scanStop"));
        standIn->setAttribute(Qt::WA_TransparentForMouseEvents);
        standIn->hide();
    }
    m_standIn = m_standIns[0];
}

Scanner::~Scanner() { m_clock->stopTimer(); }

void Scanner::setClock(Clock *clock)
{
    m_clock->stopTimer();
    m_clock = clock ? clock : m_ownClock.get();
    m_pressRule.reset();
    arm();
}

void Scanner::setStops(std::vector<ScanStop> stops)
{
    m_stops = std::move(stops);
    if (m_place.empty())
        return;
    // The longest part of the place that still exists.
    Place kept;
    for (int index : m_place) {
        const ScanStop *at = stopAt(kept);
        const int size = at ? int(at->stops.size()) + 1 : int(m_stops.size());
        if (index >= size || (at && !at->isGroup()))
            break;
        kept.push_back(index);
    }
    m_place = kept.empty() ? Place { 0 } : kept;
    if (m_on)
        show();
}

void Scanner::setWayOutName(const QString &name)
{
    m_wayOutName = name;
    if (m_on && atWayOut())
        show();
}

void Scanner::setTiming(const ScanTiming &timing)
{
    m_timing = timing;
    m_pressRule.setInterval(timing.ignoreRepeatMs);
    arm();
}

void Scanner::setLook(const FocusRing::Look &look)
{
    m_look = look;
    if (m_on && !isResting())
        show();
}

void Scanner::start(Kind kind)
{
    m_kind = kind;
    m_on = true;
    m_pressRule.reset();
    m_stepsWithoutPress = 0;
    m_place.clear();
    if (kind == Kind::Auto && !m_stops.empty())
        moveTo({ 0 });
    else
        rest();
}

void Scanner::stop()
{
    if (!m_on)
        return;
    m_on = false;
    m_clock->stopTimer();
    m_place.clear();
    if (m_ring) {
        m_ring->surround({});
        m_ring->setLook({});
    }
    for (QWidget *standIn : m_standIns) {
        if (standIn->hasFocus())
            standIn->clearFocus();
        standIn->hide();
    }
    Q_EMIT highlighted();
}

bool Scanner::atWayOut() const
{
    const ScanStop *in = group();
    return in && m_place.back() == int(in->stops.size());
}

const ScanStop *Scanner::stopAt(const Place &place) const
{
    const std::vector<ScanStop> *level = &m_stops;
    const ScanStop *at = nullptr;
    for (int index : place) {
        if (index < 0 || index >= int(level->size()))
            return nullptr;
        at = &(*level)[std::size_t(index)];
        level = &at->stops;
    }
    return at;
}

const ScanStop *Scanner::current() const { return m_place.empty() ? nullptr : stopAt(m_place); }

const ScanStop *Scanner::group() const
{
    if (m_place.size() < 2)
        return nullptr;
    return stopAt(Place(m_place.begin(), m_place.end() - 1));
}

QString Scanner::currentName() const
{
    if (atWayOut())
        return m_wayOutName;
    const ScanStop *at = current();
    return at ? at->name : QString();
}

int Scanner::levelSize() const
{
    const ScanStop *in = group();
    return in ? int(in->stops.size()) + 1 : int(m_stops.size());
}

void Scanner::moveTo(Place place)
{
    if (m_selecting)
        m_movedWhileSelecting = true;
    m_place = std::move(place);
    if (!stopAt(m_place) && !atWayOut())
        m_place = { 0 };
    m_heldAsFirst = true;
    m_stepsWithoutPress = 0;
    show();
}

bool Scanner::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_on || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (keyEvent->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The switch's release, too, is the scan's: a button must not see half a press.
        if (event->type() == QEvent::KeyPress)
            key(keyEvent);
        return true;
    default:
        return false;
    }
}

bool Scanner::key(QKeyEvent *event)
{
    // A switch held down does not repeat, and one that bounces or a hand that trembles does not
    // press twice.
    if (!m_pressRule.accept(m_clock->now(), event->isAutoRepeat()))
        return true;
    m_stepsWithoutPress = 0;
    const bool moves = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (isResting()) {
        // A press wakes the scan at its first stop; step scanning begins at its first Tab.
        if (m_stops.empty() || (m_kind == Kind::Step && !moves))
            return true;
        moveTo({ 0 });
        return true;
    }
    if (moves)
        step(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    else
        select();
    return true;
}

void Scanner::step(bool forward)
{
    const int size = levelSize();
    m_place.back() = (m_place.back() + (forward ? 1 : -1) + size) % size;
    m_heldAsFirst = false;
    show();
}

void Scanner::select()
{
    if (atWayOut()) {
        m_place.pop_back();
        moveTo(m_place);
        return;
    }
    const ScanStop *at = current();
    if (!at)
        return;
    if (at->isGroup()) {
        Place inside = m_place;
        inside.push_back(0);
        moveTo(inside);
        return;
    }
    m_selecting = true;
    m_movedWhileSelecting = false;
    if (at->select)
        at->select(); // may change the stops, and `at` with them
    m_selecting = false;
    // Unless the selection said where the next choice lies, the scan starts again from the top.
    if (m_on && !m_movedWhileSelecting)
        moveTo({ 0 });
}

void Scanner::rest()
{
    m_clock->stopTimer();
    m_place.clear();
    if (m_ring)
        m_ring->surround({});
    Q_EMIT highlighted();
}

void Scanner::tick()
{
    if (!m_on || isResting())
        return;
    // Rounds without a press: the child has stopped for now, and the scan waits at the top.
    if (++m_stepsWithoutPress >= m_timing.roundsBeforeRest * levelSize()) {
        rest();
        return;
    }
    step(true);
}

void Scanner::arm()
{
    m_clock->stopTimer();
    if (!m_on || m_kind != Kind::Auto || isResting())
        return;
    const bool first = m_heldAsFirst || m_place.back() == 0;
    const double ms = m_timing.stopMs * (first ? m_timing.firstStopFactor : 1.0);
    m_clock->startTimer(int(std::lround(ms)), [this] { tick(); });
}

QRect Scanner::ringRect(const std::vector<QWidget *> &members) const
{
    QRect rect;
    for (QWidget *member : members)
        rect |= QRect(member->mapTo(m_ring->parentWidget(), QPoint(0, 0)), member->size());
    return rect;
}

void Scanner::focusStandIn(const QString &name, const QRect &rect)
{
    // The stand-ins take turns, so that each stop is a new object that takes the focus: a screen
    // reader reads a stop as the focus comes to it, and hears nothing of one the focus already
    // had that is merely renamed.
    QWidget *before = m_standIn;
    if (before->hasFocus())
        m_standIn = m_standIns[m_standIn == m_standIns[0] ? 1 : 0];
    m_standIn->setAccessibleName(name);
    m_standIn->setGeometry(rect);
    m_standIn->show();
    m_standIn->lower();
    m_standIn->setFocus(Qt::OtherFocusReason);
    if (before != m_standIn)
        before->hide();
}

void Scanner::show()
{
    if (!m_on)
        return;
    const ScanStop *at = current();
    const bool wayOut = atWayOut();
    const ScanStop *shown = wayOut ? group() : at;
    if (!shown)
        return;
    FocusRing::Look look = m_look;
    look.dashed = wayOut;
    if (m_ring) {
        m_ring->setLook(look);
        m_ring->surround(shown->ringed);
    }
    QWidget *focus = wayOut ? nullptr : at->focus;
    // A result told of the stop left behind is not heard again when the scan comes back to it.
    if (QWidget *left = m_window->focusWidget(); left && left != focus)
        clearAnnouncement(left);
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        for (QWidget *standIn : m_standIns)
            standIn->hide();
    } else {
        const QWidget *over = shown->ringed.empty() ? shown->focus : nullptr;
        focusStandIn(wayOut ? m_wayOutName : at->name,
            over ? ringRect({ const_cast<QWidget *>(over) }) : ringRect(shown->ringed));
    }
    arm();
    Q_EMIT highlighted();
}

} // namespace platform
