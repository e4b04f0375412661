// Each window's controls at their places in its design: one table per window, which the window
// builds from and its tests read back, so that a place is written once.
#pragma once

#include <QRect>

#include <span>

class QWidget;

namespace platform {

// A control, by its design name, and its rectangle in its window's design, at scale 1. The
// rectangle is in the window's coordinates (its content's, for a window with a menu bar), also
// for a control that lies inside another one.
struct DesignPlace
{
    const char *name;
    QRect rect;
};

// Puts each row's control, a descendant of `window` named as the row, at the row's place. A
// control inside another one comes after it in the table. A row without its control is a
// programming error: the window's table and its controls disagree.
void placeControls(QWidget *window, std::span<const DesignPlace> table);

} // namespace platform
