// The keyboard in the program's smaller windows: Escape closes them, and the texts a click acts on
// (a link, a topic) are reached with Tab and pressed with Space or Enter, with a ring around the
// one that has the focus.
#pragma once

#include <functional>

class QWidget;

namespace platform {

// Escape closes `window` through `close`, the step its close box or OK button takes; without
// `close`, as its close box does.
void closeOnEscape(QWidget *window, std::function<void()> close = {});

// Lets the keyboard reach `control`, whose clicks its window acts on: Tab stops at it, and Space or
// Enter presses it as a click in its middle does, once its ring shows: while it does not (the
// focus came with the window), the key shows the ring instead. A click still gives it no focus.
void pressWithKeys(QWidget *control);

// While `control` has a focus that came from the keyboard, the ring every window shows its focus
// with (FocusRing, over the control's parent) goes round it.
void showFocusRing(QWidget *control);

} // namespace platform
