// One layout at any size: every window is designed in fixed pixel positions and shown at the
// program's one scale, text, controls and pictures alike. The colouring window sets the scale to
// fit the screen (or to fill it); every window follows.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QStyle;
class QWidget;

namespace platform {

// The scale every window is shown at; 1 is the design's own size.
qreal windowScale();
// Sets the scale and shows every window handed to scaleWindow() at it.
void setWindowScale(qreal scale);

// Takes `window`, built with its controls at their design positions and fonts, as its design, and
// shows it at the program's scale from now on. Call it once the window's fonts are set.
void scaleWindow(QWidget *window);

// Runs `fit` each time `control`'s window is shown at a new scale, once every control stands at
// its design place with its design font at that scale: for a control that fits itself to its text.
void refitWhenScaled(QWidget *control, std::function<void()> fit);

// The scale a control is shown at: its window's, or 1 for one not scaled.
qreal scaleOf(const QWidget *widget);

// A control's size in its window's design (its size on the screen when it is not scaled).
QSize designSize(const QWidget *widget);

// A font of `designPixels` at `scale`: whole pixels, rounded down, so that a text never grows
// faster than the control that holds it, which is scaled edge by edge, and a line that fits the
// design fits at every scale.
int scaledPixelSize(int designPixels, qreal scale);

// A design length at `scale`, and a design rectangle: its edges are scaled, so that controls that
// touch in the design touch on the screen too.
int scaled(int length, qreal scale);
QRect scaled(const QRect &design, qreal scale);

// The largest scale, at most `maximum`, at which a window of `design` size with `frame` around it
// fits inside `available`. A scale in whole hundredths, never below a tenth.
qreal fitScale(QSize design, QMargins frame, QSize available, qreal maximum);

// The design pixel under a pointer at `position` in a control of `shown` size that shows a
// picture of `design` size scaled to fill it: the pixel the control draws where the pointer is.
// `pixelRatio` is the screen's device pixel ratio: a pointer position names a device pixel,
// whose centre is half a device pixel in. Positions outside the control give pixels outside the
// picture (negative, or the design size and beyond).
QPoint designPixel(QPointF position, QSize shown, QSize design, qreal pixelRatio);

// The style the program draws with: the desktop's, with its measures (check boxes, scroll bars,
// menu margins) at each window's scale.
QStyle *newScaledStyle(QStyle *base);

} // namespace platform
