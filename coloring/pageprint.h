// The Print command of the colouring window: the page as coloured so far, on one sheet.
#pragma once

#include <QRect>

class QImage;

namespace printing {

// The whole page picture goes to 35 points right of and below the printable area's corner, at
// three fifths of its size, whatever the paper; it is never fitted to the sheet.
inline constexpr QRect kSource { 0, 0, 800, 600 };
inline constexpr QRect kTarget { 35, 35, 480, 360 };

// With printing enabled: page setup, then the print dialog (both in the interface language),
// then `page` on one sheet, its outlines smooth at the printer's resolution and its colours
// reaching them; cancelling either prints nothing. With printing off it shows the printing hint
// instead and no dialog. The page is only read.
void mPrintPage(const QImage &page);

} // namespace printing
