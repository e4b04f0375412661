#include "pageprint.h"

#include "hintwindows.h"
#include "mglobals.h"
#include "printing.h"

#include <QImage>

namespace printing {

void mPrintPage(const QImage &page)
{
    if (!bPrintOK) {
        info::showHint(info::Hint::Print);
        return;
    }
    platform::useDialogLanguage(sLanguage);
    platform::printPicture(page, kSource, kTarget);
}

} // namespace printing
