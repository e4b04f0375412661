// Texts of the colouring window that follow the interface language.
#pragma once

#include "languages.h"

#include <QString>

namespace pagetexts {

// "Page 12 of 100" in the given language.
QString pageLabel(Language language, int page);
QString randomButton(Language language);

} // namespace pagetexts
