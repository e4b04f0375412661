// The properties every window's design keeps, read from the window's own table of places: each
// control at its place, inside the window, clear of the others, and wide enough for its text.
#pragma once

#include "platform/ui/designplaces.h"
#include "platform/ui/scaling.h"

#include <QAbstractButton>
#include <QFocusFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <initializer_list>
#include <span>

namespace layoutchecks {

using platform::DesignPlace;

inline QWidget *control(QWidget *window, const DesignPlace &row)
{
    return window->findChild<QWidget *>(QLatin1String(row.name));
}

inline QRect inWindow(QWidget *window, QWidget *control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The rows whose control is missing, or shown elsewhere than at the row's place.
inline QStringList misplaced(QWidget *window, std::span<const DesignPlace> table)
{
    QStringList wrong;
    for (const DesignPlace &row : table) {
        QWidget *c = control(window, row);
        if (!c)
            wrong << QStringLiteral("%1 missing").arg(QLatin1String(row.name));
        else if (inWindow(window, c) != row.rect)
            wrong << QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(QLatin1String(row.name))
                         .arg(inWindow(window, c).x())
                         .arg(inWindow(window, c).y())
                         .arg(c->width())
                         .arg(c->height());
    }
    return wrong;
}

// The controls of `window` (direct children, and those of a group) that no row places.
inline QStringList unplaced(QWidget *window, std::span<const DesignPlace> table)
{
    QStringList names;
    for (const DesignPlace &row : table)
        names << QLatin1String(row.name);
    QStringList missing;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        const bool designed
            = c->parentWidget() == window || qobject_cast<QGroupBox *>(c->parentWidget());
        // A focus ring lies over a window's controls and is none of them.
        if (designed && !c->isWindow() && c->isVisibleTo(window) && !qobject_cast<QFocusFrame *>(c)
            && !names.contains(c->objectName()))
            missing << (c->objectName().isEmpty() ? QLatin1String(c->metaObject()->className())
                                                  : c->objectName());
    }
    return missing;
}

// The rows whose control reaches beyond the window's area.
inline QStringList outside(QWidget *window, std::span<const DesignPlace> table)
{
    QStringList out;
    for (const DesignPlace &row : table)
        if (!window->rect().contains(inWindow(window, control(window, row))))
            out << QLatin1String(row.name);
    return out;
}

// The pairs of rows whose controls share a pixel, as "first/second" in the table's order, but for
// a control lying in the one that holds it. Controls that only touch share none.
inline QStringList overlapping(QWidget *window, std::span<const DesignPlace> table)
{
    QStringList pairs;
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            QWidget *a = control(window, table[i]);
            QWidget *b = control(window, table[j]);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (inWindow(window, a).intersects(inWindow(window, b)))
                pairs << QStringLiteral("%1/%2").arg(
                    QLatin1String(table[i].name), QLatin1String(table[j].name));
        }
    return pairs;
}

// How `text` in `control`'s font overflows the control; empty when it fits. Across, the text's
// advance must fit: within a push button's face, and with its box or circle for a check box or
// radio button; a word-wrapped label's lines at its width must fit in its height. Up and down,
// a line's ink must fit: the design gives its labels and buttons the height of their font's
// line or less, always less than Qt's line box and the style's smallest button.
inline QString overflow(QWidget *control, const QString &text)
{
    const QFontMetrics metrics = control->fontMetrics();
    QSize room = control->size();
    QSize needed(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height());
    if (auto *push = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = text;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).size();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        const QString shown = button->text();
        button->setText(text);
        needed.setWidth(button->sizeHint().width());
        button->setText(shown);
    } else if (auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap()) {
        needed = metrics.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, text)
                     .size();
    }
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("%1 \"%2\": %3x%4 in %5x%6")
        .arg(control->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// The pixels `label` would ink for `text`, accents and descenders included, in the label's
// coordinates: the text drawn as the label draws it, on a sheet reaching well beyond the label, so
// that ink the label would clip is seen too. Empty for a text with no ink.
inline QRect ink(QLabel *label, const QString &text)
{
    const int beyond = label->height() * 2;
    QImage sheet(
        label->size().grownBy(QMargins(beyond, beyond, beyond, beyond)), QImage::Format_Alpha8);
    sheet.fill(0);
    {
        QPainter painter(&sheet);
        painter.translate(beyond, beyond);
        painter.setFont(label->font());
        QRect room = label->contentsRect();
        room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
        label->style()->drawItemText(&painter, room,
            int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()))
                | Qt::TextDontClip,
            label->palette(), true, text, label->foregroundRole());
    }
    QRect inked;
    for (int y = 0; y < sheet.height(); ++y) {
        const uchar *line = sheet.constScanLine(y);
        for (int x = 0; x < sheet.width(); ++x)
            if (line[x])
                inked |= QRect(x - beyond, y - beyond, 1, 1);
    }
    return inked;
}

inline QString overflow(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return overflow(control, button->text());
    if (auto *label = qobject_cast<QLabel *>(control))
        return overflow(control, label->text());
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return overflow(control, group->title());
    return {};
}

// A text a widget draws, and where: from its start on the baseline across its advance, and from
// the line's ascent to its descent, in the widget's coordinates.
struct DrawnText
{
    QString text;
    QRectF place;
};

// The texts `widget` draws, read from its painting as drawn: a text cut short (elided) shows as
// drawn, not as the widget holds it.
inline QList<DrawnText> drawnTexts(QWidget *widget)
{
    class Recorder : public QPaintDevice, QPaintEngine
    {
    public:
        Recorder(QSize size, int dpi)
            : QPaintEngine(AllFeatures)
            , m_size(size)
            , m_dpi(dpi)
        {
        }
        QList<DrawnText> texts;

        QPaintEngine *paintEngine() const override
        {
            return const_cast<QPaintEngine *>(static_cast<const QPaintEngine *>(this));
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        Type type() const override { return User; }
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            const QRectF line(
                at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            texts << DrawnText { item.text(), painter()->deviceTransform().mapRect(line) };
        }

    protected:
        int metric(PaintDeviceMetric metric) const override
        {
            switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmWidthMM:
                return m_size.width() * 254 / (10 * m_dpi);
            case PdmHeightMM:
                return m_size.height() * 254 / (10 * m_dpi);
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return m_dpi;
            default:
                return 0;
            }
        }

    private:
        QSize m_size;
        int m_dpi;
    };
    Recorder recorder(widget->size(), widget->logicalDpiX());
    widget->render(&recorder);
    return recorder.texts;
}

// The scales the program shows its windows at: the design's, fitted to a netbook's 1024x600,
// and full screen at 1920x1080 and at 4K.
constexpr qreal kScales[] = { 1, 0.82, 1.53, 3.06 };

// The controls whose texts overflow them, shown at each of kScales in turn, as "scale name"
// ("0.82 StaticText1"); each overflow is logged with its sizes. Leaves the scale at 1.
inline QStringList overflowsAtEachScale(std::initializer_list<QWidget *> controls)
{
    QStringList found;
    for (qreal scale : kScales) {
        platform::setWindowScale(scale);
        for (QWidget *control : controls)
            if (const QString how = overflow(control); !how.isEmpty()) {
                qInfo("at %g, %s", scale, qPrintable(how));
                found << QStringLiteral("%1 %2").arg(scale).arg(control->objectName());
            }
    }
    platform::setWindowScale(1);
    return found;
}

} // namespace layoutchecks
