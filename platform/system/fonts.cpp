/*
 * Registers DejaVu Sans, Liberation Sans and Sans Serif, in that order, as Qt's substitutes for
 * Geneva.
 */
#include "platform/system/fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("Geneva"),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Sans Serif") });
}

} // namespace platform
