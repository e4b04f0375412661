#include "coloring/pageprint.h"

#include "info/hintwindows.h"
#include "platform/system/printing.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QImage>

using namespace mGlobals;

namespace printing {

void mPrintPage(const QImage &page)
{
    if (!bPrintOK) {
        info::showHint(info::Hint::Print);
        return;
    }
    platform::useDialogLanguage(QString::fromLatin1(languageInfo(languageOf(sLanguage)).locale));
    platform::printPicture(page, kSource, kTarget);
}

} // namespace printing
