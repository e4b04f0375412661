/*
 * Places each named control of a window from its design table, shifting every row's
 * window-coordinate rectangle into the coordinates of the control's own parent.
 */
#include "platform/ui/designplaces.h"

#include <QWidget>

namespace platform {

void placeControls(QWidget *window, std::span<const DesignPlace> table)
{
    for (const DesignPlace &row : table) {
        auto *control = window->findChild<QWidget *>(QLatin1String(row.name));
        if (!control)
            qFatal("No control %s in %s", row.name, qPrintable(window->objectName()));
        const QWidget *parent = control->parentWidget();
        // A nested control's parent must already be placed: a parent at (10,20) in the window
        // turns a row rectangle at (15,25) into (5,5).
        const QPoint origin = parent == window ? QPoint() : parent->mapTo(window, QPoint());
        control->setGeometry(row.rect.translated(-origin));
    }
}

} // namespace platform
