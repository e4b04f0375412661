#include "platform/ui/controls.h"

#include "platform/ui/accessibility.h"
#include "platform/ui/scaling.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QtMath>

namespace platform {

namespace {
// A press or release, taken by the control and reported as its `signal`. Controls report
// positions in their design's pixels, whatever scale they are shown at: the pixel they draw under
// the pointer. Floor keeps a release just left of or above a control negative.
template <class Control>
void reportAt(Control *control, QMouseEvent *event, void (Control::*signal)(int, int))
{
    event->accept();
    const QPoint at = designPixel(
        event->position(), control->size(), designSize(control), control->devicePixelRatioF());
    Q_EMIT(control->*signal)(at.x(), at.y());
}

// Scales a painter from a control's design onto its size on the screen. Whole-number scales
// keep each design pixel a sharp block; other scales smooth the picture instead of dropping
// every few rows and columns.
void scaleToDesign(QPainter &painter, const QWidget *control)
{
    const QSize design = designSize(control);
    if (design == control->size() || design.isEmpty())
        return;
    const qreal across = qreal(control->width()) / design.width();
    const qreal down = qreal(control->height()) / design.height();
    painter.scale(across, down);
    const bool whole
        = qFuzzyCompare(across, std::round(across)) && qFuzzyCompare(down, std::round(down));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
}

template <class Control> bool controlAnswersClicks(const QWidget *control)
{
    return static_cast<const Control *>(control)->answersClicks();
}

bool neverAnswersClicks(const QWidget *) { return false; }

QAccessibleInterface *interfaceOf(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<BevelButton *>(object))
        return buttonInterface(button);
    // A click on the canvas acts where it lands, so no one place stands for it: the canvas is a
    // picture without a press.
    if (auto *canvas = qobject_cast<Canvas *>(object))
        return controlInterface(canvas, QAccessible::Graphic, neverAnswersClicks);
    if (auto *shape = qobject_cast<Shape *>(object))
        return controlInterface(shape, QAccessible::Graphic, controlAnswersClicks<Shape>);
    if (auto *label = qobject_cast<Label *>(object))
        return controlInterface(label, QAccessible::StaticText, controlAnswersClicks<Label>);
    return nullptr;
}

// Canvas, Shape, Label and BevelButton as assistive technology finds them: a canvas is a
// picture, a shape that answers clicks a button (any other a picture), a label text named by
// what it shows, or a button when it answers clicks.
void installControlInterfaces()
{
    static const bool installed = [] {
        platform::installAccessibility();
        QAccessible::installFactory(interfaceOf);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    installControlInterfaces();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::setBackdrop(const QImage *picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_paint) {
        painter.fillRect(rect(), Qt::white);
    } else if (designSize(this) != size()) {
        // A scaled picture may leave the last row or column of a rounded size uncovered; the
        // rest it paints over, and whitening all of it first would only double a large paint.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), Qt::white);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Qt::white);
    }
    scaleToDesign(painter, this);
    if (m_paint) {
        m_paint(painter);
        return;
    }
    if (m_backdrop)
        painter.drawImage(0, 0, *m_backdrop);
}

void Canvas::mousePressEvent(QMouseEvent *event) { reportAt(this, event, &Canvas::mouseDown); }

void Canvas::mouseReleaseEvent(QMouseEvent *event) { reportAt(this, event, &Canvas::mouseUp); }

Shape::Shape(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    installControlInterfaces();
}

bool Shape::answersClicks() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Shape::mouseUp));
}

void Shape::setFillColor(QColor colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    update();
}

void Shape::setBorder(QColor colour, int width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = QRectF(rect());
    const int border = m_borderWidth > 0 ? std::max(1, scaled(m_borderWidth, scaleOf(this))) : 0;
    if (m_kind == Rectangle) {
        painter.fillRect(rect(), m_border);
        painter.fillRect(rect().adjusted(border, border, -border, -border), m_fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = border / 2.0;
    painter.setPen(QPen(m_border, border));
    painter.setBrush(m_fill);
    painter.drawEllipse(box.adjusted(half, half, -half, -half));
}

void Shape::mousePressEvent(QMouseEvent *event) { reportAt(this, event, &Shape::mouseDown); }

void Shape::mouseReleaseEvent(QMouseEvent *event) { reportAt(this, event, &Shape::mouseUp); }

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    installControlInterfaces();
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
}

bool Label::answersClicks() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Label::mouseUp));
}

void Label::mousePressEvent(QMouseEvent *event) { reportAt(this, event, &Label::mouseDown); }

void Label::mouseReleaseEvent(QMouseEvent *event) { reportAt(this, event, &Label::mouseUp); }

void Label::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    Q_EMIT mouseEnter();
}

void Label::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseExit();
}

BevelButton::BevelButton(QWidget *parent)
    : QPushButton(parent)
{
    installControlInterfaces();
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

FocusRing::FocusRing(QWidget *parent)
    : QFocusFrame(parent)
{
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    hide();
}

FocusRing *FocusRing::of(QWidget *control)
{
    QWidget *parent = control->parentWidget();
    if (auto *ring = parent->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly))
        return ring;
    return new FocusRing(parent);
}

QWidget *FocusRing::followed() const
{
    return m_members.size() == 1 ? m_members.front().data() : nullptr;
}

int FocusRing::thickness() const
{
    const int width = int(std::lround(m_look.width));
    return std::max(width, scaled(width, scaleOf(parentWidget())));
}

void FocusRing::follow(QWidget *control)
{
    if (control)
        surround({ control });
    else
        surround({});
}

void FocusRing::surround(std::vector<QWidget *> members)
{
    if (members.size() == m_members.size()
        && std::equal(members.begin(), members.end(), m_members.begin()))
        return;
    for (const QPointer<QWidget> &member : m_members)
        if (member)
            member->removeEventFilter(this);
    m_members.assign(members.begin(), members.end());
    for (QWidget *member : members)
        member->installEventFilter(this);
    refresh();
}

void FocusRing::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void FocusRing::setResting(bool resting)
{
    if (resting == m_resting)
        return;
    m_resting = resting;
    refresh();
}

void FocusRing::refresh()
{
    setVisible(!m_members.empty() && !m_resting);
    raise();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && type == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched != parentWidget()
        && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide
            || type == QEvent::Show))
        update();
    return QFocusFrame::eventFilter(watched, event);
}

QRect FocusRing::around() const
{
    QRect around;
    for (const QPointer<QWidget> &member : m_members) {
        if (!member || !member->isVisible())
            continue;
        QRect own = member->rect();
        // Only the words of a text: a label is often far wider than what it says.
        if (const auto *label = qobject_cast<const QLabel *>(member.data())) {
            own &= label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(),
                int(label->alignment()), label->isEnabled(), label->text());
            const int gap = std::max(1, scaled(1, scaleOf(member)));
            own.adjust(-gap, -gap, gap, gap);
        }
        around |= own.translated(member->mapTo(parentWidget(), QPoint(0, 0)));
    }
    return around;
}

void FocusRing::paintEvent(QPaintEvent *)
{
    const QRect inner = around();
    if (inner.isEmpty())
        return;
    QPainter painter(this);
    const int width = thickness();
    const qreal half = width / 2.0;
    const QRectF middle = QRectF(inner).adjusted(-half, -half, half, half);
    const QWidget *only = followed();
    const auto *shape = qobject_cast<const Shape *>(only);
    const bool oval = shape && shape->kind() == Shape::Oval;
    if (oval)
        painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const QPen &pen) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (oval)
            painter.drawEllipse(middle);
        else
            painter.drawRect(middle);
    };
    const auto pen = [](QColor colour, qreal penWidth) {
        return QPen(colour, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    };
    if (!m_look.colour.isValid()) {
        // Black, white, black, each a third of the ring: on white the black shows, on black the
        // white, and on any colour between, both.
        draw(pen(Qt::black, width));
        draw(pen(Qt::white, width / 3.0));
        return;
    }
    draw(pen(m_look.dashed ? QColor(Qt::white) : m_look.colour, width));
    if (m_look.dashed) {
        QPen dashes = pen(m_look.colour, width);
        dashes.setStyle(Qt::DashLine);
        dashes.setCapStyle(Qt::FlatCap);
        draw(dashes);
    }
}

void setWindowColours(QWidget *window, QColor background)
{
    // Each role a control of ours draws with, so that none is left to the theme: a dark theme's
    // light text would otherwise vanish on white.
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Button, QColor(0xef, 0xef, 0xef));
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        colours.setColor(group, QPalette::WindowText, Qt::black);
        colours.setColor(group, QPalette::Text, Qt::black);
        colours.setColor(group, QPalette::ButtonText, Qt::black);
    }
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        colours.setColor(QPalette::Disabled, role, Qt::darkGray);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    // The style caches the pieces it draws (scroll bars, button faces) under a key made from the
    // palette's identity, and each window, with its children, gets palettes of its own. Once the
    // window is gone nothing can ask for those pieces again, yet they would stay until the cache
    // reached its limit of several megabytes: opening and closing Help would then grow the
    // program by a kilobyte or so each time. The windows still open just draw theirs once more.
    QObject::connect(window, &QObject::destroyed, [] { QPixmapCache::clear(); });
}

QFont designFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace platform
