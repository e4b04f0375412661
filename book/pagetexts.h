// Texts of the colouring window that follow the interface language.
#pragma once

#include "state/languages.h"

#include <QRgb>
#include <QString>

namespace pagetexts {

// "Page 12 of 100" in the given language.
QString pageLabel(Language language, int page);
QString randomButton(Language language);

// The window's controls that assistive technology names by what they do rather than by what
// they show.
enum class Control { CurrentColor, Darker, Lighter, PreviousPage, NextPage };
QString controlName(Language language, Control control);
// The colour circle as assistive technology names it: what it is, then the colour it shows.
QString currentColourName(Language language, QRgb colour);
// An area of the picture chosen by keyboard: "Area 3 of 41, white".
QString areaName(Language language, int area, int count, QRgb colour);
// What the colouring window tells a screen reader when it opens: how to play without a mouse.
QString keyboardHelp(Language language);
// The picture as assistive technology names it: "Page 12: " and the page's caption.
QString pictureName(Language language, int page);

} // namespace pagetexts
