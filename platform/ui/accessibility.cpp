#include "platform/ui/accessibility.h"

#include "platform/ui/accessibleparts.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

// The property that holds what a control announces, shown as its description meanwhile.
constexpr char kAnnouncement[] = "vuxAnnouncement";

QString announcement(const QWidget *control) { return control->property(kAnnouncement).toString(); }

constexpr char kAnnouncerName[] = "vuxAnnouncer";
constexpr char kStatusBarName[] = "vuxAnnouncerStatusBar";

// A pixel in the window's corner that draws nothing and lets the mouse through: shown, because
// screen readers heed only what shows, yet neither seen nor taking room, so the window looks and
// measures as it would without it.
void makeUnseen(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setGeometry(0, 0, 1, 1);
}

QWidget *statusBar(QWidget *window)
{
    auto *bar = new QWidget(window);
    bar->setObjectName(QLatin1String(kStatusBarName));
    makeUnseen(bar);
    return bar;
}

// A notification that screen readers speak each time it shows. It lies in a status bar of its
// own: Orca (43) speaks the role name of any other notification before its text ("notification
// Red."), and of one in a status bar only the text.
//
// Qt 6.8 brings QAccessibleAnnouncementEvent, which Orca 45.2 and later speak as they are: with
// it, say() sends that event instead, and the status bar and the notification go. Never both, or
// each result is heard twice.
class Announcer : public QWidget
{
public:
    explicit Announcer(QWidget *window)
        : QWidget(statusBar(window))
    {
        // Named before anything shows it: its interface is made, by its name, when it first shows.
        setObjectName(QLatin1String(kAnnouncerName));
        makeUnseen(this);
        parentWidget()->show();
    }

    void say(const QString &text)
    {
        setAccessibleName(text);
        // Showing again is what is announced.
        hide();
        show();
    }
};

class AnnouncerInterface : public QAccessibleWidget
{
public:
    explicit AnnouncerInterface(QWidget *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }
};

constexpr char kDecoration[] = "vuxDecoration";

bool isDecoration(const QWidget *widget) { return widget->property(kDecoration).toBool(); }

constexpr char kGroup[] = "vuxAccessibleGroup";
constexpr char kMemberOf[] = "vuxAccessibleGroupOf";
constexpr char kMembersName[] = "vuxAccessibleMembers";
// On a widget whose children may be members of groups: the role its interface had before.
constexpr char kHolderRole[] = "vuxHoldsAccessibleGroups";

bool isGroup(const QWidget *widget) { return widget->property(kGroup).toBool(); }

// The group that holds `member` now, or nullptr.
QWidget *groupOf(const QWidget *member)
{
    return qobject_cast<QWidget *>(member->property(kMemberOf).value<QPointer<QObject>>().data());
}

// The members of a group, an object inside it so that they go with it.
class Members : public QObject
{
public:
    explicit Members(QWidget *group)
        : QObject(group)
    {
        setObjectName(QLatin1String(kMembersName));
    }
    std::vector<QPointer<QWidget>> list;
};

Members *membersOf(const QWidget *group)
{
    return group->findChild<Members *>(QLatin1String(kMembersName), Qt::FindDirectChildrenOnly);
}

// A member's parent, as assistive technology finds it: the group that holds it, if any.
QAccessibleInterface *parentOf(const QAccessibleWidget *member)
{
    QWidget *group = groupOf(static_cast<QWidget *>(member->object()));
    return group ? QAccessible::queryAccessibleInterface(group)
                 : member->QAccessibleWidget::parent();
}

// Children as a widget's interface lists them: `of` its child widgets (and, for a group, its
// members before them), less those some group holds and the groups that are hidden.
QList<QAccessibleInterface *> childrenOf(const QAccessibleWidget *of)
{
    QList<QAccessibleInterface *> found;
    if (const Members *members = membersOf(static_cast<QWidget *>(of->object())))
        for (QWidget *member : members->list)
            if (member)
                found.append(QAccessible::queryAccessibleInterface(member));
    for (int i = 0; i < of->QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface *c = of->QAccessibleWidget::child(i);
        auto *w = c ? qobject_cast<QWidget *>(c->object()) : nullptr;
        if (w && (groupOf(w) || (isGroup(w) && w->isHidden())))
            continue;
        found.append(c);
    }
    found.removeAll(nullptr);
    return found;
}

// A widget that lists some of its children inside groups instead (or a group itself).
class HolderInterface : public QAccessibleWidget
{
public:
    HolderInterface(QWidget *holder, QAccessible::Role role)
        : QAccessibleWidget(holder, role)
    {
    }

    QAccessibleInterface *parent() const override { return parentOf(this); }
    int childCount() const override { return int(childrenOf(this).size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = childrenOf(this);
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(childrenOf(this).indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QAccessibleInterface *c : childrenOf(this))
            if (c->rect().contains(x, y))
                return c;
        return nullptr;
    }
};

// Makes the interface of `holder` one that lists its children's groups in their place. Done
// before the holder shows, its interface is made so from the start; an interface made before is
// replaced, and assistive technology told.
void holdGroups(QWidget *holder)
{
    if (!holder || holder->property(kHolderRole).isValid())
        return;
    QAccessibleInterface *before = QAccessible::queryAccessibleInterface(holder);
    holder->setProperty(kHolderRole, int(before ? before->role() : QAccessible::Client));
    if (!before)
        return;
    QAccessibleInterface *parent = before->parent();
    {
        QAccessibleEvent gone(before, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
    if (parent) {
        QAccessibleEvent reordered(parent, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

// A control of ours as Qt's own widgets are seen: its name, description, place and state come
// from the widget (QAccessibleWidget), so they follow its real geometry once it is scaled.
class ControlInterface : public QAccessibleWidget
{
public:
    ControlInterface(QWidget *control, QAccessible::Role role, AnswersClicks answersClicks)
        : QAccessibleWidget(control, role)
        , m_answersClicks(answersClicks)
    {
    }

    QAccessible::Role role() const override
    {
        const QAccessible::Role own = QAccessibleWidget::role();
        // A picture or a text that does something when clicked is a button.
        return m_answersClicks(widget()) ? QAccessible::PushButton : own;
    }

    QAccessibleInterface *parent() const override { return parentOf(this); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (isDecoration(widget()))
            s.invisible = true;
        // Only the part the keyboard is on is focused, not the control around it.
        if (focusedAccessiblePart(widget()))
            s.focused = false;
        return s;
    }

    // The parts the control holds (accessibleparts.h) come after its child widgets.
    int childCount() const override
    {
        return QAccessibleWidget::childCount() + accessiblePartCount(widget());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        return index < widgets ? QAccessibleWidget::child(index)
                               : accessiblePart(widget(), index - widgets);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int part = indexOfAccessiblePart(widget(), child);
        return part < 0 ? QAccessibleWidget::indexOfChild(child)
                        : QAccessibleWidget::childCount() + part;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *found = QAccessibleWidget::childAt(x, y);
        return found ? found : accessiblePartAt(widget(), x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        QAccessibleInterface *part = focusedAccessiblePart(widget());
        return part ? part : QAccessibleWidget::focusChild();
    }

    // Nothing to find by pointing: a screen reader's mouse review passes a decoration by.
    QRect rect() const override
    {
        return isDecoration(widget()) ? QRect() : QAccessibleWidget::rect();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && !announcement(widget()).isEmpty())
            return announcement(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && pressable()) {
            clickMiddle(widget());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    bool pressable() const { return widget()->isEnabled() && m_answersClicks(widget()); }

    AnswersClicks m_answersClicks;
};

// A window shown as a dialog, its children as Qt finds them less the decorations and what the
// window keeps hidden for good (a menu bar that only lends the window its shortcuts). Asked
// afresh each time, as windows add controls after their interface may have been made.
class DialogInterface : public QAccessibleWidget
{
public:
    explicit DialogInterface(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Dialog)
    {
    }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index])
                                                : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QWidget *w : children())
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
                i && i->rect().contains(x, y))
                return i;
        return nullptr;
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> shown;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            auto *w = c ? qobject_cast<QWidget *>(c->object()) : nullptr;
            if (w && !isDecoration(w) && !w->isHidden())
                shown.append(w);
        }
        return shown;
    }
};

bool isDialogWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    // Qt presents its own dialogs itself.
    return widget && widget->isWindow() && widget->windowType() == Qt::Dialog
        && !qobject_cast<const QDialog *>(object);
}

// A page button as Qt's own push buttons are seen, with what it announces as its description.
class ButtonInterface : public QAccessibleWidget
{
public:
    explicit ButtonInterface(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessibleInterface *parent() const override { return parentOf(this); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && !announcement(widget()).isEmpty())
            return announcement(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && widget()->isEnabled()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(widget()); }
};

QAccessibleInterface *windowInterface(const QString &, QObject *object)
{
    if (isDialogWindow(object))
        return new DialogInterface(static_cast<QWidget *>(object));
    if (object->objectName() == QLatin1String(kAnnouncerName) && object->isWidgetType())
        return new AnnouncerInterface(static_cast<QWidget *>(object));
    if (object->objectName() == QLatin1String(kStatusBarName) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    if (object->isWidgetType() && object->property(kGroup).toBool())
        return new HolderInterface(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (const QVariant role = object->property(kHolderRole);
        role.isValid() && object->isWidgetType())
        return new HolderInterface(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface *controlInterface(
    QWidget *control, QAccessible::Role role, AnswersClicks answersClicks)
{
    return new ControlInterface(control, role, answersClicks);
}

QAccessibleInterface *buttonInterface(QPushButton *button) { return new ButtonInterface(button); }

void describe(QWidget *control, const QString &text) { control->setProperty(kAnnouncement, text); }

void announce(QWidget *control, const QString &text)
{
    installAccessibility();
    describe(control, text);
    QWidget *window = control->window();
    auto *notice = static_cast<Announcer *>(announcer(window));
    if (!notice)
        notice = new Announcer(window);
    notice->say(text);
}

void clearAnnouncement(QWidget *control) { describe(control, QString()); }

QWidget *announcer(QWidget *window)
{
    auto *bar
        = window->findChild<QWidget *>(QLatin1String(kStatusBarName), Qt::FindDirectChildrenOnly);
    return bar
        ? bar->findChild<Announcer *>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly)
        : nullptr;
}

void hideFromAssistiveTechnology(QWidget *decoration)
{
    installAccessibility();
    decoration->setProperty(kDecoration, true);
}

QWidget *newAccessibleGroup(QWidget *parent)
{
    installAccessibility();
    holdGroups(parent);
    auto *group = new QWidget(parent);
    group->setProperty(kGroup, true);
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->hide();
    return group;
}

void setAccessibleMembers(QWidget *group, const std::vector<QWidget *> &members)
{
    Members *held = membersOf(group);
    if (!held)
        held = new Members(group);
    if (std::equal(held->list.begin(), held->list.end(), members.begin(), members.end()))
        return;
    std::vector<QWidget *> moved;
    for (QWidget *member : held->list)
        if (member && groupOf(member) == group
            && std::find(members.begin(), members.end(), member) == members.end()) {
            member->setProperty(kMemberOf, QVariant());
            moved.push_back(member);
        }
    held->list.assign(members.begin(), members.end());
    for (QWidget *member : members) {
        holdGroups(member->parentWidget());
        if (groupOf(member) != group) {
            member->setProperty(kMemberOf, QVariant::fromValue(QPointer<QObject>(group)));
            moved.push_back(member);
        }
    }
    if (!QAccessible::isActive())
        return;
    for (QWidget *member : moved) {
        QAccessibleEvent told(member, QAccessible::ParentChanged);
        QAccessible::updateAccessibility(&told);
    }
    for (QWidget *changed : { group, group->parentWidget() }) {
        QAccessibleEvent told(changed, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&told);
    }
}

void clickMiddle(QWidget *control)
{
    const QPointF middle = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(middle);
    QMouseEvent press(
        QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
}

} // namespace platform
