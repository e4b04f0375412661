// Texts of the colouring window that follow the interface language.
#pragma once

#include "languages.h"

#include <QString>

namespace pagetexts {

// "Page 12 of 100" in the given language.
QString pageLabel(Language language, int page);
QString randomButton(Language language);

// The window's controls that assistive technology names by what they do rather than by what
// they show.
enum class Control { CurrentColor, Darker, Lighter, PreviousPage, NextPage };
QString controlName(Language language, Control control);
// The picture as assistive technology names it: "Page 12: " and the page's caption.
QString pictureName(Language language, int page);

} // namespace pagetexts
