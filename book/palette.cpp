/*
 * Names fill colours and adjusts them for the colouring window. colourName finds the nearest
 * swatch by squared RGB distance, then uses shadeOf to say whether the colour is darker or lighter
 * than that swatch. darker and lighter step every channel through eachChannel, which drops alpha.
 * adjustedByKey maps one typed character onto one of those two steps.
 */
#include "book/palette.h"

#include <algorithm>

namespace palette {

namespace {
// Top to bottom, one column per language in the order of Language.
constexpr std::array<std::array<const char *, kLanguages.size()>, kSwatchCount> kSwatchNames = { {
    { "Red", "Rojo", "Rouge" },
    { "Pink", "Rosa", "Rose" },
    { "Light pink", "Rosa claro", "Rose clair" },
    { "Golden yellow", "Amarillo dorado", "Jaune doré" },
    { "Yellow", "Amarillo", "Jaune" },
    { "Light yellow", "Amarillo claro", "Jaune clair" },
    { "Dark green", "Verde oscuro", "Vert foncé" },
    { "Green", "Verde", "Vert" },
    { "Light green", "Verde claro", "Vert clair" },
    { "Dark blue", "Azul oscuro", "Bleu foncé" },
    { "Blue", "Azul", "Bleu" },
    { "Light blue", "Azul claro", "Bleu clair" },
    { "Periwinkle", "Azul lavanda", "Bleu pervenche" },
    { "Purple", "Morado", "Violet" },
    { "Black", "Negro", "Noir" },
    { "White", "Blanco", "Blanc" },
    { "Reddish brown", "Marrón rojizo", "Brun roux" },
    { "Brown", "Marrón", "Marron" },
    { "Dark gray", "Gris oscuro", "Gris foncé" },
    { "Gray", "Gris", "Gris" },
} };

// A shade named after the swatch it comes from (%1), in the order of Language.
constexpr std::array<const char *, kLanguages.size()> kDarkerShade
    = { "%1, darker", "%1, más oscuro", "%1, plus foncé" };
constexpr std::array<const char *, kLanguages.size()> kLighterShade
    = { "%1, lighter", "%1, más claro", "%1, plus clair" };

// How a shade compares with the swatch it is named after: the D key lowers the strongest channel
// (the weak ones even rise to 10), the L key raises it or, once it is full, the weakest.
int shadeOf(QRgb colour, QRgb swatch)
{
    // Example: red (255, 0, 0) darkened once is (250, 10, 10), so strongest differs by -5 and it
    // reads darker; lightened once it is (255, 5, 5), strongest is unchanged, so the weakest
    // decides: +5, lighter.
    const auto strongest = [](QRgb c) { return std::max({ qRed(c), qGreen(c), qBlue(c) }); };
    const auto weakest = [](QRgb c) { return std::min({ qRed(c), qGreen(c), qBlue(c) }); };
    const int stronger = strongest(colour) - strongest(swatch);
    return stronger != 0 ? stronger : weakest(colour) - weakest(swatch);
}

// Squared distance is enough, since it is only compared and never shown.
int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// Alpha comes out zero; the channel functions here keep each value in 0..255, so the shifted bytes
// never overlap.
template <typename Channel> QRgb eachChannel(QRgb colour, Channel channel)
{
    return QRgb(
        channel(qRed(colour)) << 16 | channel(qGreen(colour)) << 8 | channel(qBlue(colour)));
}
} // namespace

QString swatchName(Language language, int swatch)
{
    // Swatches are counted from 1, the table from 0.
    return QString::fromUtf8(kSwatchNames[std::size_t(swatch - 1)][column(language)]);
}

QString colourName(Language language, QRgb colour)
{
    colour &= 0xffffff;
    // On equal distances min_element keeps the first, so ties go to the swatch higher in the list.
    const auto nearest = std::min_element(kSwatches.begin(), kSwatches.end(),
        [colour](QRgb a, QRgb b) { return distance(a, colour) < distance(b, colour); });
    const QString name = swatchName(language, int(nearest - kSwatches.begin()) + 1);
    const int shade = shadeOf(colour, *nearest);
    // Zero means the same strongest and weakest channels as the swatch, which includes the swatch
    // itself.
    if (shade == 0)
        return name;
    return QString::fromUtf8((shade < 0 ? kDarkerShade : kLighterShade)[column(language)])
        .arg(name);
}

QRgb darker(QRgb colour)
{
    return eachChannel(colour, [](int v) { return std::max(v - kStep, kDarkest); });
}

QRgb lighter(QRgb colour)
{
    return eachChannel(colour, [](int v) { return std::min(v + kStep, kLightest); });
}

std::optional<QRgb> adjustedByKey(QRgb colour, const QString &key)
{
    struct Adjustment
    {
        QChar key;
        QRgb (*adjust)(QRgb);
    };
    static constexpr std::array<Adjustment, 4> kKeys
        = { { { u'd', darker }, { u'D', darker }, { u'l', lighter }, { u'L', lighter } } };
    // An empty string or several characters, such as a pasted word, adjusts nothing.
    if (key.size() != 1)
        return std::nullopt;
    for (const Adjustment &a : kKeys) {
        if (key.front() == a.key)
            return a.adjust(colour);
    }
    return std::nullopt;
}

} // namespace palette
