#include "platform/ui/scanner.h"

#include "platform/ui/accessibility.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr char kWayOutName[] = "scanWayOut";

// A group's object, with its way out inside it.
QWidget *newGroup(QWidget *parent)
{
    QWidget *group = newAccessibleGroup(parent);
    auto *wayOut = new QWidget(group);
    wayOut->setObjectName(QLatin1String(kWayOutName));
    wayOut->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QWidget *wayOutOf(const QWidget *group)
{
    return group->findChild<QWidget *>(QLatin1String(kWayOutName), Qt::FindDirectChildrenOnly);
}

} // namespace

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
    // One now, before the window shows: the window's interface is then made listing the groups.
    m_groups.push_back(newGroup(ring->parentWidget()));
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
    groupControls();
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
    for (QWidget *group : m_groups)
        wayOutOf(group)->setAccessibleName(name);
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
    groupControls();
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
    groupControls();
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

void Scanner::groupControls()
{
    m_groupOf.clear();
    std::size_t used = 0;
    if (m_on)
        for (const ScanStop &stop : m_stops)
            objectOf(stop, used);
    // The groups no stop uses now let their members go.
    for (std::size_t i = used; i < m_groups.size(); ++i) {
        if (m_groups[i]->isAncestorOf(QApplication::focusWidget()))
            QApplication::focusWidget()->clearFocus();
        m_groups[i]->hide();
        setAccessibleMembers(m_groups[i], {});
    }
    placeGroups();
}

// The object that stands for `stop` among its group's members: its focus, or the scanner's own
// for a group without one.
QWidget *Scanner::objectOf(const ScanStop &stop, std::size_t &used)
{
    std::vector<QWidget *> members;
    for (const ScanStop &member : stop.stops)
        if (QWidget *object = objectOf(member, used);
            object && std::find(members.begin(), members.end(), object) == members.end())
            members.push_back(object);
    if (stop.focus || !stop.isGroup())
        return stop.focus;
    if (used == m_groups.size())
        m_groups.push_back(newGroup(m_ring->parentWidget()));
    QWidget *group = m_groups[used++];
    group->setAccessibleName(stop.name);
    wayOutOf(group)->setAccessibleName(m_wayOutName);
    setAccessibleMembers(group, members);
    // Not lowered below the controls: the window lists its children in their stacking order, and
    // the groups come in the scan's order, after the controls they draw nothing over.
    group->show();
    m_groupOf[&stop] = group;
    return group;
}

// Each group lies over its members, and its way out with it, at the window's present scale. Only
// their places are set here, on every highlight: a name set again is told to assistive technology
// again, though it is the same.
void Scanner::placeGroups()
{
    for (const auto &[stop, group] : m_groupOf) {
        group->setGeometry(ringRect(stop->ringed));
        wayOutOf(group)->setGeometry(group->rect());
    }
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
    placeGroups();
    // A group's own object, or its way out inside it.
    QWidget *focus = shown->focus;
    if (const auto own = m_groupOf.find(shown); !focus && own != m_groupOf.end())
        focus = wayOut ? wayOutOf(own->second) : own->second;
    // A result told of the stop left behind is not heard again when the scan comes back to it.
    if (QWidget *left = m_window->focusWidget(); left && left != focus)
        clearAnnouncement(left);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    arm();
    Q_EMIT highlighted();
}

} // namespace platform
