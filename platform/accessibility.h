// How the program's own controls (controls.h) show themselves to assistive technology: screen
// readers and switch access find them through Qt's accessibility interfaces, which Qt's AT-SPI
// bridge exports on Linux. Qt's own widgets need nothing of this.
#pragma once

class QWidget;

namespace platform {

// Gives Canvas, Shape and Label their accessibility interfaces: a canvas is a picture, a shape
// that answers clicks a button (any other a picture), a label text named by what it shows. Each
// shape or label that answers clicks can be pressed, which does what a click in its middle does.
// The names come from QWidget::setAccessibleName, or a label's text. Safe to call repeatedly;
// every control calls it as it is made.
void installAccessibility();

// Clicks in the middle of `control` as the left button would: a press and a release, delivered
// like the real ones. Positions follow the control's present geometry, whatever its scale.
void clickMiddle(QWidget *control);

} // namespace platform
