#include "book/pagetexts.h"

#include "book/captions.h"
#include "book/pagelibrary.h"
#include "book/palette.h"

#include <array>

namespace pagetexts {

namespace {
struct Texts
{
    const char *pageWord; // before the page number
    const char *ofWord; // between the page number and the total
    const char *randomText; // caption of the random-page button
};

// One row per language, in the order of Language.
constexpr std::array<Texts, kLanguages.size()> kTexts = { {
    { "Page ", " of ", "Random" },
    { "Página ", " de ", "Azar" },
    { "Page ", " de ", "Aléatoire" },
} };
struct AccessibleTexts
{
    const char *picture; // %1 the page number, %2 its caption
    std::array<const char *, 5> controls; // in the order of Control
    const char *withColour; // %1 a control's name, %2 a colour
    const char *area; // %1 the area, %2 how many there are, %3 its colour
    const char *keyboardHelp;
};

// One row per language, in the order of Language.
constexpr std::array<AccessibleTexts, kLanguages.size()> kAccessibleTexts = { {
    { "Page %1: %2", { "Current colour", "Darker", "Lighter", "Previous page", "Next page" },
        "%1: %2", "Area %1 of %2, %3",
        "Press Tab to choose a colour, then Tab to the picture, arrows to choose a place and "
        "Space to fill it." },
    { "Página %1: %2",
        { "Color actual", "Más oscuro", "Más claro", "Página anterior", "Página siguiente" },
        "%1: %2", "Zona %1 de %2, %3",
        "Pulsa Tab para elegir un color, luego Tab hasta el dibujo, las flechas para elegir un "
        "lugar y Espacio para pintarlo." },
    { "Page %1 : %2",
        { "Couleur actuelle", "Plus foncé", "Plus clair", "Page précédente", "Page suivante" },
        "%1 : %2", "Zone %1 sur %2, %3",
        "Appuie sur Tab pour choisir une couleur, puis Tab jusqu'au dessin, les flèches pour "
        "choisir un endroit et Espace pour le colorier." },
} };

// A colour's name within a sentence: "red, darker" rather than "Red, darker".
QString inSentence(Language language, QRgb colour)
{
    QString name = palette::colourName(language, colour);
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name;
}
} // namespace

QString pageLabel(Language language, int page)
{
    const Texts &t = kTexts[column(language)];
    return QString::fromUtf8(t.pageWord) + QString::number(page) + QString::fromUtf8(t.ofWord)
        + QString::number(pages::kPageCount);
}

QString randomButton(Language language)
{
    return QString::fromUtf8(kTexts[column(language)].randomText);
}

QString controlName(Language language, Control control)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].controls[std::size_t(control)]);
}

QString currentColourName(Language language, QRgb colour)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].withColour)
        .arg(controlName(language, Control::CurrentColor), inSentence(language, colour));
}

QString areaName(Language language, int area, int count, QRgb colour)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].area)
        .arg(QString::number(area), QString::number(count), inSentence(language, colour));
}

QString keyboardHelp(Language language)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].keyboardHelp);
}

QString pictureName(Language language, int page)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].picture)
        .arg(QString::number(page), captions::text(page, language).trimmed());
}

} // namespace pagetexts
