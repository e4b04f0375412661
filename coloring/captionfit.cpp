#include "coloring/captionfit.h"

#include "coloring/coloringlayout.h"
#include "platform/ui/scaling.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <optional>

namespace captionfit {

namespace {

// The place `text` in `font` needs around `design`, or nothing when that place leaves `room`.
std::optional<QRect> placeFor(const QString &text, const QFont &font, QRect design, QRect room)
{
    const QFontMetricsF metrics(font);
    const int width = std::max(design.width(), int(std::ceil(metrics.horizontalAdvance(text))));
    const QRect tall = inkHeight(text, font, design);
    const QRect place(design.right() + 1 - width, tall.top(), width, tall.height());
    if (!room.contains(place))
        return std::nullopt;
    return place;
}

} // namespace

QRect inkHeight(const QString &text, const QFont &font, QRect design)
{
    const QFontMetricsF metrics(font);
    // A label centres the line's height on its own, the baseline on a whole pixel; the ink
    // (accents above capitals, descenders) can reach past the line and past the label.
    const QRect ink = QFontMetrics(font).tightBoundingRect(text);
    const int baseline
        = qRound((design.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent());
    const int above = std::max(0, -(baseline + ink.top()));
    const int below = std::max(0, baseline + ink.bottom() - (design.height() - 1));
    // As much above as below: the label's centre, and so the baseline, stays.
    const int grow = std::max(above, below);
    return design.adjusted(0, -grow, 0, grow);
}

Fit fit(const QString &text, const QFont &font, QRect design, QRect room)
{
    // A page label so long that it reaches the caption's place takes none of it.
    room |= design;
    QFont letters = font;
    for (int pixels = font.pixelSize(); pixels > 1; --pixels) {
        letters.setPixelSize(pixels);
        if (const std::optional<QRect> place = placeFor(text, letters, design, room))
            return { *place, pixels };
    }
    return { design, 1 };
}

void placeCaption(QLabel *caption, const QLabel *pageLabel)
{
    using coloringlayout::place;
    const qreal scale = platform::scaleOf(caption);
    const QRect design = platform::scaled(place("stCaption"), scale);
    const int pageTextEnd
        = pageLabel->x() + pageLabel->fontMetrics().horizontalAdvance(pageLabel->text());
    const int top = platform::scaled(place("Rectangle22"), scale).bottom() + 1;
    const QRect room(
        QPoint(pageTextEnd + platform::scaled(coloringlayout::kCaptionGap, scale), top),
        QPoint(design.right(), design.bottom() + design.top() - top));
    QFont font = caption->font();
    font.setPixelSize(platform::scaledPixelSize(coloringlayout::kTextSize, scale));
    const Fit placed = fit(caption->text(), font, design, room);
    font.setPixelSize(placed.pixelSize);
    caption->setFont(font);
    caption->setGeometry(placed.place);
}

void placePageLabel(QLabel *pageLabel)
{
    const QRect design
        = platform::scaled(coloringlayout::place("stPage"), platform::scaleOf(pageLabel));
    pageLabel->setGeometry(inkHeight(pageLabel->text(), pageLabel->font(), design));
}

} // namespace captionfit
