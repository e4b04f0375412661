// The twenty fill colours beside the page and how the L and D keys adjust a colour.
#pragma once

#include "state/languages.h"

#include <QRgb>
#include <QString>

#include <array>
#include <optional>

namespace palette {

constexpr int kSwatchCount = 20;

// Top to bottom. The darkest is (10, 10, 10): pure black is outline and never a fill colour.
constexpr std::array<QRgb, kSwatchCount> kSwatches = { 0xFF0000, 0xFF6699, 0xFFCCCC, 0xFFCC00,
    0xFFFF00, 0xFFFFCC, 0x009900, 0x00FF00, 0x66FF66, 0x000099, 0x0000FF, 0x66FFFF, 0x6666FF,
    0x6600FF, 0x0A0A0A, 0xFFFFFF, 0x993300, 0x996600, 0x444444, 0x888888 };

// Swatch n (1..20) as a child would name its colour, in `language`. No two share a name.
QString swatchName(Language language, int swatch);
// What `colour` looks like, in `language`: a swatch's name, or for a shade the L and D keys made,
// the nearest swatch's name and whether the shade is lighter or darker.
QString colourName(Language language, QRgb colour);

// Swatch n (1..20) sounds note 90 - 2n: high at the top, low at the bottom.
constexpr int note(int swatch) { return 90 - 2 * swatch; }

constexpr int kStep = 5;
constexpr int kDarkest = 10; // darkening stops here, so a colour never turns into outline
constexpr int kLightest = 255;

// Each channel 5 darker, but not below 10 (a channel under 10 even rises to 10).
QRgb darker(QRgb colour);
// Each channel 5 lighter, up to 255.
QRgb lighter(QRgb colour);

// What a key typed in the colouring window makes of `colour`: D or d darker, L or l lighter;
// nothing for any other key.
std::optional<QRgb> adjustedByKey(QRgb colour, const QString &key);

} // namespace palette
