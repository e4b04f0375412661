#include "platform/ui/scaling.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

qreal g_scale = 1;
QList<QPointer<QWidget>> g_windows;
struct Refit
{
    QPointer<QWidget> control;
    std::function<void()> fit;
};
QList<Refit> g_refits;

// What a control looked like in its window's design, kept on the control itself.
constexpr char kDesignRect[] = "vuxDesignRect";
constexpr char kDesignFixedSize[] = "vuxDesignFixedSize";
constexpr char kDesignPixelSize[] = "vuxDesignPixelSize";
constexpr char kDesignPointSize[] = "vuxDesignPointSize";
constexpr char kScale[] = "vuxScale";

// Controls whose place something else decides: a layout, or the scroll area they belong to.
bool placedByOthers(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow())
        return true;
    if (parent->layout() && parent->layout()->indexOf(w) >= 0)
        return true;
    for (const QWidget *up = parent; up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    return false;
}

void record(QWidget *w)
{
    if (!placedByOthers(w))
        w->setProperty(kDesignRect, w->geometry());
    // A window laid out by its layout takes its size from what the layout holds.
    if (w->minimumSize() == w->maximumSize() && !w->minimumSize().isEmpty()
        && !(w->isWindow() && w->layout()))
        w->setProperty(kDesignFixedSize, w->minimumSize());
    // Windows carry the font the rest inherits; other controls only a font of their own.
    if (w->isWindow() || w->testAttribute(Qt::WA_SetFont)) {
        const QFont font = w->font();
        if (font.pixelSize() > 0)
            w->setProperty(kDesignPixelSize, font.pixelSize());
        else
            w->setProperty(kDesignPointSize, font.pointSizeF());
    }
}

void apply(QWidget *w, qreal scale)
{
    if (w->isWindow())
        w->setProperty(kScale, scale);
    if (const QVariant px = w->property(kDesignPixelSize); px.isValid()) {
        QFont font = w->font();
        font.setPixelSize(scaledPixelSize(px.toInt(), scale));
        w->setFont(font);
    } else if (const QVariant pt = w->property(kDesignPointSize); pt.isValid()) {
        QFont font = w->font();
        font.setPointSizeF(pt.toReal() * scale);
        w->setFont(font);
    }
    if (const QVariant size = w->property(kDesignFixedSize); size.isValid()) {
        const QSize design = size.toSize();
        w->setFixedSize(scaled(design.width(), scale), scaled(design.height(), scale));
    }
    if (const QVariant rect = w->property(kDesignRect); rect.isValid())
        w->setGeometry(scaled(rect.toRect(), scale));
}

void applyToWindow(QWidget *window, qreal scale)
{
    apply(window, scale);
    // Parents come before their children in the list, so a group box has its size before the
    // buttons inside it are placed.
    for (QWidget *w : window->findChildren<QWidget *>())
        apply(w, scale);
    if (window->layout())
        window->layout()->activate();
    g_refits.removeIf([](const Refit &r) { return !r.control; });
    for (const Refit &r : std::as_const(g_refits))
        if (r.control->window() == window)
            r.fit();
}

class ScaledStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (!widget && option)
            widget = qobject_cast<const QWidget *>(option->styleObject);
        const qreal scale = widget ? scaleOf(widget) : 1;
        return scale == 1 ? value : qRound(value * scale);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
        const QWidget *widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        const qreal scale = widget ? scaleOf(widget) : 1;
        if (type != CT_MenuItem || !item || scale <= 1)
            return size;
        // The style reserves fixed pixels around a menu item's text, but draws its check column
        // as wide as a share of the item's height, which grows with the letters: at a large scale
        // the text's room shrank below its width and the text was cut short in the middle. The
        // room around the text grows with the scale like every other measure; below the design's
        // scale it stays, as the check column does not shrink with the letters.
        const int text = contents.width()
            + (item->text.contains(QLatin1Char('\t')) ? item->reservedShortcutWidth : 0);
        size.setWidth(text + qCeil((size.width() - text) * scale));
        return size;
    }
};

} // namespace

qreal windowScale() { return g_scale; }

void setWindowScale(qreal scale)
{
    // Every window already stands at the program's scale: placing the book again once its frame
    // is known mostly finds the scale it has.
    if (scale == g_scale)
        return;
    g_scale = scale;
    g_windows.removeAll(nullptr);
    for (const QPointer<QWidget> &window : std::as_const(g_windows))
        applyToWindow(window, scale);
}

void scaleWindow(QWidget *window)
{
    if (g_windows.contains(window))
        return;
    record(window);
    for (QWidget *w : window->findChildren<QWidget *>())
        record(w);
    g_windows.removeAll(nullptr);
    g_windows.append(window);
    if (g_scale != 1)
        applyToWindow(window, g_scale);
}

void refitWhenScaled(QWidget *control, std::function<void()> fit)
{
    g_refits.append({ control, std::move(fit) });
}

QSize designSize(const QWidget *widget)
{
    const QVariant rect = widget->property(kDesignRect);
    return rect.isValid() ? rect.toRect().size() : widget->size();
}

qreal scaleOf(const QWidget *widget)
{
    const QVariant scale = widget->window()->property(kScale);
    return scale.isValid() ? scale.toReal() : 1;
}

int scaledPixelSize(int designPixels, qreal scale)
{
    return std::max(1, int(std::floor(designPixels * scale + 1e-9)));
}

int scaled(int length, qreal scale) { return qRound(length * scale); }

QRect scaled(const QRect &design, qreal scale)
{
    const int left = qRound(design.x() * scale);
    const int top = qRound(design.y() * scale);
    const int right = qRound((design.x() + design.width()) * scale);
    const int bottom = qRound((design.y() + design.height()) * scale);
    return QRect(left, top, right - left, bottom - top);
}

qreal fitScale(QSize design, QMargins frame, QSize available, qreal maximum)
{
    if (design.isEmpty())
        return 1;
    const qreal across = qreal(available.width() - frame.left() - frame.right()) / design.width();
    const qreal down = qreal(available.height() - frame.top() - frame.bottom()) / design.height();
    // Whole hundredths: the same screen gives the same scale, whatever rounding brought it.
    const qreal scale = std::floor(std::min({ across, down, maximum }) * 100 + 1e-9) / 100;
    return std::max(scale, 0.1);
}

QPoint designPixel(QPointF position, QSize shown, QSize design, qreal pixelRatio)
{
    if (shown.isEmpty())
        return position.toPoint();
    // The centre of the device pixel the pointer names, carried into the picture.
    const qreal half = 0.5 / std::max(pixelRatio, qreal(1));
    const auto carry = [half](qreal at, int shownLength, int designLength) {
        const qreal device = std::floor(at / (2 * half)) * (2 * half);
        return qFloor((device + half) * designLength / shownLength);
    };
    return QPoint(carry(position.x(), shown.width(), design.width()),
        carry(position.y(), shown.height(), design.height()));
}

QStyle *newScaledStyle(QStyle *base) { return new ScaledStyle(base); }

} // namespace platform
