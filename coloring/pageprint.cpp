#include "pageprint.h"

#include "hintwindows.h"
#include "languages.h"
#include "mglobals.h"
#include "printing.h"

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
