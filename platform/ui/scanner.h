// Switch scanning, as AAC software does it: the stops of a window in groups, one highlighted at a
// time. Step scanning, for two switches: Tab moves the highlight to the next stop, Space or Enter
// selects it. Auto scanning, for one switch: the highlight moves by itself, Space or Enter
// selects. Selecting a group goes into it; every group ends with a way back out of it.
#pragma once

#include "platform/ui/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/focuscycle.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace platform {

struct ScanStop
{
    QString name; // short, spoken as the stop is highlighted
    // Ringed while highlighted: the control, or every member of a group. Empty when the owner
    // shows the stop itself (the areas of a picture).
    std::vector<QWidget *> ringed;
    // Takes the keyboard focus while the stop, or a group's way out, is highlighted, so that
    // assistive technology follows the scan: an item's control, or a control that shows a group
    // itself (the picture, whose owner focuses the group's parts inside it). A group without
    // one is an object of the scanner's while scanning, named as the stop, which holds its
    // members' objects and its way out, and takes the focus for them.
    QWidget *focus = nullptr;
    std::function<void()> select; // an item's action
    std::vector<ScanStop> stops; // a group's, in order; the way back out is the scanner's own
    std::vector<int> marks; // the owner's, for showing the stop itself

    bool isGroup() const { return !stops.empty(); }
};

struct ScanTiming
{
    int stopMs = 1500;
    double firstStopFactor = 1.5; // the first stop of a group is held this much longer
    int roundsBeforeRest = 3; // rounds without a press, then back to the first level to rest
    int ignoreRepeatMs = 300; // a press within this of the last one counts as none
};

class Scanner : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Step, Auto };
    // Indices from the first level down; at a group's way out the last index is its stop count.
    using Place = std::vector<int>;

    // Scans the controls of `window`, ringing them with `ring`; the clock is the system's unless
    // a test gives its own.
    Scanner(QWidget *window, FocusRing *ring);
    ~Scanner() override;
    void setClock(Clock *clock);

    // The first level. The place highlighted stays where it still exists.
    void setStops(std::vector<ScanStop> stops);
    const std::vector<ScanStop> &stops() const { return m_stops; }
    void setWayOutName(const QString &name);
    void setTiming(const ScanTiming &timing);
    const ScanTiming &timing() const { return m_timing; }
    // How the ring looks while scanning.
    void setLook(const FocusRing::Look &look);
    const FocusRing::Look &look() const { return m_look; }

    // Auto scanning starts highlighting at once; step scanning at the first Tab.
    void start(Kind kind);
    void stop();
    bool isOn() const { return m_on; }
    Kind kind() const { return m_kind; }

    // Nothing highlighted: before step scanning's first Tab, and after rounds without a press.
    bool isResting() const { return m_place.empty(); }
    const Place &place() const { return m_place; }
    bool atWayOut() const;
    // The stop highlighted; nullptr at a way out or while resting.
    const ScanStop *current() const;
    // The group the highlighted place lies in; nullptr on the first level.
    const ScanStop *group() const;
    // The name spoken for the highlighted place.
    QString currentName() const;
    // Highlights `place`, as after a press: after a selection, where the next choice most likely
    // lies.
    void moveTo(Place place);

Q_SIGNALS:
    // The highlight moved, or went away.
    void highlighted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key(QKeyEvent *event);
    void step(bool forward);
    void select();
    void rest();
    void show();
    void arm();
    void tick();
    int levelSize() const;
    const ScanStop *stopAt(const Place &place) const;
    QRect ringRect(const std::vector<QWidget *> &members) const;
    void groupControls();
    QWidget *objectOf(const ScanStop &stop, std::size_t &used);
    void placeGroups();

    QWidget *m_window;
    QPointer<FocusRing> m_ring;
    std::unique_ptr<Clock> m_ownClock;
    Clock *m_clock;
    std::vector<ScanStop> m_stops;
    QString m_wayOutName = QStringLiteral("Back");
    ScanTiming m_timing;
    FocusRing::Look m_look { QColor(0xff, 0x00, 0xcc), 6, false };
    PressRule m_pressRule;
    Kind m_kind = Kind::Step;
    bool m_on = false;
    Place m_place;
    bool m_heldAsFirst = false; // the place was reached by a press: held as a first stop
    int m_stepsWithoutPress = 0;
    bool m_selecting = false;
    bool m_movedWhileSelecting = false;
    // The objects of the groups without a focus of their own, each with its way out, made as
    // needed and kept for the next stops; those of the present stops by their stop.
    std::vector<QWidget *> m_groups;
    std::map<const ScanStop *, QWidget *> m_groupOf;
};

} // namespace platform
