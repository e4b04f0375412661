// Texts of the colouring window that follow the interface language.
#pragma once

#include <QString>

namespace pagetexts {

struct Language
{
    const char *name; // value of sLanguage
    const char *pageWord; // before the page number
    const char *ofWord; // between the page number and the total
    const char *randomText; // caption of the random-page button
};

// "Spanish" gives Spanish, otherwise "French" gives French, anything else English.
const Language &forLanguage(const QString &language);

// "Page 12 of 100" in the given language.
QString pageLabel(const QString &language, int page);
QString randomButton(const QString &language);

} // namespace pagetexts
