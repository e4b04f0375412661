#include "platform/ui/accessibleparts.h"

#include "platform/ui/scaling.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

constexpr char kStoreName[] = "vuxAccessibleParts";

// A rectangle in a control's design pixels on the screen, scaled as the control draws its design
// (edge by edge, across and down on their own).
QRect onScreen(const QWidget *control, const QRect &design)
{
    const QSize designed = designSize(control);
    const qreal across = designed.width() > 0 ? qreal(control->width()) / designed.width() : 1;
    const qreal down = designed.height() > 0 ? qreal(control->height()) / designed.height() : 1;
    const QRect shown(QPoint(qRound(design.left() * across), qRound(design.top() * down)),
        QPoint(
            qRound((design.right() + 1) * across) - 1, qRound((design.bottom() + 1) * down) - 1));
    return shown.translated(control->mapToGlobal(QPoint(0, 0)));
}

class PartStore;

// One part as assistive technology finds it. No object of Qt stands for it: it is an interface of
// its own in Qt's cache of interfaces, which owns it, and which its store empties when the parts
// go. With no object, an event about it reaches the bridge as this part and not as the control.
class PartInterface : public QAccessibleInterface
{
public:
    PartInterface(const PartStore *store, PartInterface *group)
        : m_store(store)
        , m_group(group)
    {
        m_id = QAccessible::registerAccessibleInterface(this);
    }

    QAccessible::Id id() const { return m_id; }
    PartInterface *group() const { return m_group; }
    std::vector<PartInterface *> &members() { return m_members; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    void setDesignRect(const QRect &rect) { m_design = rect; }
    void setWayOut(bool wayOut) { m_wayOut = wayOut; }

    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (PartInterface *member : m_members)
            if (member->rect().contains(x, y))
                return member;
        return nullptr;
    }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? m_members[size_t(index)] : nullptr;
    }
    int childCount() const override { return int(m_members.size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto at = std::find(m_members.begin(), m_members.end(), child);
        return at == m_members.end() ? -1 : int(at - m_members.begin());
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_name : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    // A group of areas is a grouping; an area, a piece of the picture; a way out, a plain object
    // as the scan's way out of a group of controls is.
    QAccessible::Role role() const override
    {
        if (m_wayOut)
            return QAccessible::Client;
        return m_members.empty() ? QAccessible::Graphic : QAccessible::Grouping;
    }
    QAccessible::State state() const override;

private:
    const PartStore *m_store;
    PartInterface *m_group;
    QAccessible::Id m_id = 0;
    QString m_name;
    QRect m_design;
    bool m_wayOut = false;
    std::vector<PartInterface *> m_members;
};

// The parts a control holds, an object inside the control so that they go with it.
class PartStore : public QObject
{
public:
    explicit PartStore(QWidget *control)
        : QObject(control)
        , m_control(control)
    {
        setObjectName(QLatin1String(kStoreName));
        // Qt's focus gone to another control takes the part's with it: the bridge tells the
        // part's loss itself, and the part must not go on saying it has the focus.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && now != m_control)
                m_focused = nullptr;
        });
    }
    ~PartStore() override { release(m_top); }

    QWidget *control() const { return m_control; }
    std::vector<PartInterface *> &top() { return m_top; }
    PartInterface *focused() const { return m_focused; }
    void setFocused(PartInterface *part) { m_focused = part; }

    // Takes `parts` in place of `nodes` (the members of `group`, or the top level), keeping each
    // node that stands where a part stands. Collects the nodes whose names changed and the groups
    // whose members came or went (nullptr for the top level).
    void merge(std::vector<PartInterface *> &nodes, PartInterface *group,
        std::vector<AccessiblePart> &parts, std::vector<PartInterface *> &renamed,
        std::vector<PartInterface *> &regrouped)
    {
        const size_t kept = std::min(nodes.size(), parts.size());
        if (nodes.size() != parts.size())
            regrouped.push_back(group);
        std::vector<PartInterface *> gone(nodes.begin() + ptrdiff_t(kept), nodes.end());
        nodes.resize(kept);
        release(gone);
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i >= kept)
                nodes.push_back(new PartInterface(this, group));
            PartInterface *node = nodes[i];
            if (i < kept && node->name() != parts[i].name)
                renamed.push_back(node);
            node->setName(parts[i].name);
            node->setDesignRect(parts[i].rect);
            node->setWayOut(parts[i].wayOut);
            merge(node->members(), node, parts[i].parts, renamed, regrouped);
        }
    }

    PartInterface *at(const std::vector<int> &path)
    {
        PartInterface *found = nullptr;
        std::vector<PartInterface *> *level = &m_top;
        for (const int index : path) {
            if (index < 0 || size_t(index) >= level->size())
                return nullptr;
            found = (*level)[size_t(index)];
            level = &found->members();
        }
        return found;
    }

private:
    void release(std::vector<PartInterface *> &nodes)
    {
        for (PartInterface *node : nodes) {
            release(node->members());
            if (m_focused == node)
                m_focused = nullptr;
            QAccessible::deleteAccessibleInterface(node->id());
        }
        nodes.clear();
    }

    QWidget *m_control;
    std::vector<PartInterface *> m_top;
    PartInterface *m_focused = nullptr;
};

QWindow *PartInterface::window() const { return m_store->control()->window()->windowHandle(); }

QAccessibleInterface *PartInterface::parent() const
{
    if (m_group)
        return m_group;
    return QAccessible::queryAccessibleInterface(m_store->control());
}

QRect PartInterface::rect() const { return onScreen(m_store->control(), m_design); }

QAccessible::State PartInterface::state() const
{
    QAccessible::State s;
    s.focusable = true;
    s.focused = m_store->focused() == this;
    s.invisible = !m_store->control()->isVisible();
    return s;
}

PartStore *storeOf(const QWidget *control)
{
    return control->findChild<PartStore *>(QLatin1String(kStoreName), Qt::FindDirectChildrenOnly);
}

void tell(QAccessibleInterface *about, QAccessible::Event event)
{
    QAccessibleEvent told(about, event);
    QAccessible::updateAccessibility(&told);
}

} // namespace

void setAccessibleParts(QWidget *control, std::vector<AccessiblePart> parts)
{
    PartStore *store = storeOf(control);
    if (!store)
        store = new PartStore(control);
    std::vector<PartInterface *> renamed, regrouped;
    store->merge(store->top(), nullptr, parts, renamed, regrouped);
    if (!QAccessible::isActive())
        return;
    for (PartInterface *group : regrouped) {
        if (group) {
            tell(group, QAccessible::ObjectReorder);
        } else {
            QAccessibleEvent told(control, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&told);
        }
    }
    // The focused area's new colour is heard as its new name.
    for (PartInterface *part : renamed)
        tell(part, QAccessible::NameChanged);
}

void focusAccessiblePart(QWidget *control, const std::vector<int> &path)
{
    PartStore *store = storeOf(control);
    if (!store)
        return;
    PartInterface *part = store->at(path);
    PartInterface *before = store->focused();
    store->setFocused(part);
    if (part) {
        // Told each time, the same part too: a scan that comes round to it again says it again.
        tell(part, QAccessible::Focus);
        return;
    }
    if (!before)
        return;
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent lost(before, focused);
    QAccessible::updateAccessibility(&lost);
    // The control is told focused again only if it still has Qt's focus once the caller is done:
    // a scan that leaves the picture for a swatch moves Qt's focus next, and a screen reader
    // would read the picture on the way.
    QTimer::singleShot(0, store, [store] {
        QWidget *held = store->control();
        if (!store->focused() && held->hasFocus()) {
            QAccessibleEvent told(held, QAccessible::Focus);
            QAccessible::updateAccessibility(&told);
        }
    });
}

int accessiblePartCount(const QWidget *control)
{
    PartStore *store = storeOf(control);
    return store ? int(store->top().size()) : 0;
}

QAccessibleInterface *accessiblePart(const QWidget *control, int index)
{
    PartStore *store = storeOf(control);
    return store && index >= 0 && size_t(index) < store->top().size() ? store->top()[size_t(index)]
                                                                      : nullptr;
}

int indexOfAccessiblePart(const QWidget *control, const QAccessibleInterface *part)
{
    PartStore *store = storeOf(control);
    if (!store)
        return -1;
    const auto &top = store->top();
    const auto at = std::find(top.begin(), top.end(), part);
    return at == top.end() ? -1 : int(at - top.begin());
}

QAccessibleInterface *accessiblePartAt(const QWidget *control, int x, int y)
{
    PartStore *store = storeOf(control);
    if (!store)
        return nullptr;
    for (PartInterface *part : store->top())
        if (part->rect().contains(x, y))
            return part;
    return nullptr;
}

QAccessibleInterface *focusedAccessiblePart(const QWidget *control)
{
    PartStore *store = storeOf(control);
    return store ? store->focused() : nullptr;
}

} // namespace platform
