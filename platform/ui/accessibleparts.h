// The parts of a control that assistive technology finds as objects of their own, though no
// widget stands for them: the picture's groups and areas. A screen reader reads them as the
// keyboard or a switch reaches them, and switch access and tests follow them through AT-SPI.
#pragma once

#include <QRect>
#include <QString>

#include <vector>

class QAccessibleInterface;
class QWidget;

namespace platform {

// Something inside a control that assistive technology finds as an object of its own: the
// picture's groups and areas.
struct AccessiblePart
{
    QString name; // in the interface language, e.g. "Area 3 of 41, white, top left, small"
    QRect rect; // in the control's design pixels (as its mouse events report)
    std::vector<AccessiblePart> parts; // a group's members; empty for an item
    // A group's way back out, which switch scanning offers as its last member: found as the
    // scan's way out of a group of controls is, not as a piece of the picture.
    bool wayOut = false;
};

// Replaces the parts `control` holds (a Canvas): they become its accessible children, with
// their extents on screen at the window's scale. A part at the same place in the tree as before
// stays the same object, so that one a screen reader is on stays there and its new name is told
// (an area after its fill).
void setAccessibleParts(QWidget *control, std::vector<AccessiblePart> parts);

// The part at `path` (indices from the top level down) takes the keyboard focus as assistive
// technology sees it, the control keeping Qt's focus; an empty path gives it back to the control
// itself. Only that part is focused: a group around it is not. A path that leads to no part
// gives the focus back too.
void focusAccessiblePart(QWidget *control, const std::vector<int> &path);

// For the interface of a control that holds parts, which lists them after its child widgets:
// the parts at the top level, the one at `x`,`y` on the screen, and the focused part at any
// depth, nullptr for none.
int accessiblePartCount(const QWidget *control);
QAccessibleInterface *accessiblePart(const QWidget *control, int index);
int indexOfAccessiblePart(const QWidget *control, const QAccessibleInterface *part);
QAccessibleInterface *accessiblePartAt(const QWidget *control, int x, int y);
QAccessibleInterface *focusedAccessiblePart(const QWidget *control);

} // namespace platform
