/*
 * Prints the page as coloured so far. With printing off it shows the print hint and returns;
 * otherwise it sets the dialogs' language and hands the platform a drawing routine that draws the
 * page's colours, then its black outlines as an antialiased path.
 */
#include "coloring/pageprint.h"

#include "book/pageoutlines.h"
#include "info/hintwindows.h"
#include "platform/system/printing.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QImage>
#include <QPainter>

using namespace mGlobals;

namespace printing {

void mPrintPage(const QImage &page)
{
    if (!bPrintOK) {
        info::showHint(info::Hint::Print);
        return;
    }
    platform::useDialogLanguage(QString::fromLatin1(languageInfo(languageOf(sLanguage)).locale));
    // Made only once both dialogs are confirmed: a cancelled print costs nothing.
    const auto draw = [&page](QPainter &g) {
        const QImage source = page.copy(kSource);
        const pageoutlines::Mask mask = pageoutlines::Mask::of(source);
        QImage colours(source.size(), QImage::Format_RGB32);
        // The colours found under the lines go into a fresh image, so the black outlines filled
        // after them sit on top.
        pageoutlines::UnderLines::find(mask).carry(source, colours, colours.rect());
        g.drawImage(QPointF(0, 0), colours);
        g.setRenderHint(QPainter::Antialiasing);
        g.fillPath(pageoutlines::outlinesOf(mask)->path(), Qt::black);
    };
    platform::printDrawing(draw, kSource.size(), kTarget);
}

} // namespace printing
