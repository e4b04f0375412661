#include "book/pagetexts.h"

#include "book/areagroups.h"
#include "book/captions.h"
#include "book/pagelibrary.h"
#include "book/palette.h"

#include <algorithm>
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
    const char *area; // %1 the area, %2 how many there are, %3 its colour, %4 where it lies
    const char *keyboardHelp;
};

// One row per language, in the order of Language.
constexpr std::array<AccessibleTexts, kLanguages.size()> kAccessibleTexts = { {
    { "Page %1: %2", { "Current colour", "Darker", "Lighter", "Previous page", "Next page" },
        "%1: %2", "Area %1 of %2, %3, %4",
        "Press Tab to choose a colour, then Tab to the picture, arrows to choose a place and "
        "Space to fill it." },
    { "Página %1: %2",
        { "Color actual", "Más oscuro", "Más claro", "Página anterior", "Página siguiente" },
        "%1: %2", "Zona %1 de %2, %3, %4",
        "Pulsa Tab para elegir un color, luego Tab hasta el dibujo, las flechas para elegir un "
        "lugar y Espacio para pintarlo." },
    { "Page %1 : %2",
        { "Couleur actuelle", "Plus foncé", "Plus clair", "Page précédente", "Page suivante" },
        "%1 : %2", "Zone %1 sur %2, %3, %4",
        "Appuie sur Tab pour choisir une couleur, puis Tab jusqu'au dessin, les flèches pour "
        "choisir un endroit et Espace pour le colorier." },
} };

struct ScanTexts
{
    // Where an area's middle lies, in thirds of the picture: top row left to right, then the
    // middle row, then the bottom row.
    std::array<const char *, 9> places;
    std::array<const char *, 3> pictureColumns; // left to right
    std::array<const char *, 4> sizes; // tiny, small, medium, big
    const char *allAround; // an area that spans most of the picture
    const char *placeAndSize; // %1 where, %2 how big
    std::array<const char *, 6> stops; // in the order of ScanStop
    const char *row; // %1 the row
    // A group below the thirds, by its band: the first, the middle one of an odd count and the
    // last; any other, %1 its place from the first.
    std::array<const char *, 3> columnBands;
    std::array<const char *, 3> rowBands;
    const char *columnBand;
    const char *rowBand;
    const char *bandOf; // %1 its place from the first, %2 of how many
    const char *shortArea; // %1 the area
    const char *undone; // %1 the area, %2 its colour again
};

// One row per language, in the order of Language. Short words a child knows: the areas are
// told by ear many times in a game.
constexpr std::array<ScanTexts, kLanguages.size()> kScanTexts = { {
    { { "top left", "top", "top right", "left", "middle", "right", "bottom left", "bottom",
          "bottom right" },
        { "Left column", "Middle column", "Right column" }, { "tiny", "small", "medium", "big" },
        "all around", "%1, %2", { "Colours", "Shades", "Picture", "Pages", "Caption", "Back" },
        "Row %1", { "Left part", "Middle part", "Right part" },
        { "Top part", "Middle part", "Bottom part" }, "Part %1 from left", "Part %1 from top",
        "Part %1 of %2", "Area %1", "Undone: area %1, %2" },
    { { "arriba a la izquierda", "arriba", "arriba a la derecha", "a la izquierda", "en el medio",
          "a la derecha", "abajo a la izquierda", "abajo", "abajo a la derecha" },
        { "Columna izquierda", "Columna del medio", "Columna derecha" },
        { "muy pequeña", "pequeña", "mediana", "grande" }, "alrededor de todo", "%1, %2",
        { "Colores", "Tonos", "Dibujo", "Páginas", "Leyenda", "Volver" }, "Fila %1",
        { "Parte izquierda", "Parte del medio", "Parte derecha" },
        { "Parte de arriba", "Parte del medio", "Parte de abajo" }, "Parte %1 desde la izquierda",
        "Parte %1 desde arriba", "Parte %1 de %2", "Zona %1", "Deshecho: zona %1, %2" },
    { { "en haut à gauche", "en haut", "en haut à droite", "à gauche", "au milieu", "à droite",
          "en bas à gauche", "en bas", "en bas à droite" },
        { "Colonne de gauche", "Colonne du milieu", "Colonne de droite" },
        { "toute petite", "petite", "moyenne", "grande" }, "tout autour", "%1, %2",
        { "Couleurs", "Nuances", "Dessin", "Pages", "Légende", "Retour" }, "Rangée %1",
        { "Partie gauche", "Partie du milieu", "Partie droite" },
        { "Partie du haut", "Partie du milieu", "Partie du bas" }, "Partie %1 depuis la gauche",
        "Partie %1 depuis le haut", "Partie %1 sur %2", "Zone %1", "Annulé : zone %1, %2" },
} };

// The upper bounds of the first three size words, in pixels of the 800 by 600 picture: about a
// thousandth, a hundredth and a sixteenth of it.
constexpr std::array<int, 3> kSizeLimits = { 500, 5000, 30000 };

// Where the middle of `bounds` lies, in thirds across and down: 0 (top left) to 8 (bottom right).
std::size_t third(const QRect &bounds)
{
    return std::size_t(3 * areagroups::thirdDown(bounds) + areagroups::thirdAcross(bounds));
}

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

QString areaPlace(Language language, const QRect &bounds, int pixels)
{
    const ScanTexts &t = kScanTexts[column(language)];
    if (areagroups::spansMost(bounds))
        return QString::fromUtf8(t.allAround);
    const auto size = std::size_t(
        std::upper_bound(kSizeLimits.begin(), kSizeLimits.end(), pixels) - kSizeLimits.begin());
    return QString::fromUtf8(t.placeAndSize)
        .arg(QString::fromUtf8(t.places[third(bounds)]), QString::fromUtf8(t.sizes[size]));
}

QString areaName(
    Language language, int area, int count, QRgb colour, const QRect &bounds, int pixels)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].area)
        .arg(QString::number(area), QString::number(count), inSentence(language, colour),
            areaPlace(language, bounds, pixels));
}

QString groupName(Language language, const areagroups::Node &group, const QString &inName)
{
    const ScanTexts &t = kScanTexts[column(language)];
    if (group.cut == areagroups::Cut::PictureColumns)
        return QString::fromUtf8(t.pictureColumns[std::size_t(std::clamp(group.place % 3, 0, 2))]);
    if (group.cut == areagroups::Cut::Thirds) {
        QString name = QString::fromUtf8(t.places[std::size_t(std::clamp(group.place, 0, 8))]);
        name[0] = name[0].toUpper();
        return name;
    }
    const bool columns = group.cut == areagroups::Cut::Columns;
    const std::array<const char *, 3> &words = columns ? t.columnBands : t.rowBands;
    // The first band, the last and the one in the middle have words; the others are counted.
    const int word = group.place == 0        ? 0
        : group.place == group.bands - 1     ? 2
        : 2 * group.place + 1 == group.bands ? 1
                                             : -1;
    // A band of a band cut the same way might repeat its name: "Left part" in "Left part".
    if (word >= 0 && QString::fromUtf8(words[std::size_t(word)]) != inName)
        return QString::fromUtf8(words[std::size_t(word)]);
    const QString counted
        = QString::fromUtf8(columns ? t.columnBand : t.rowBand).arg(group.place + 1);
    return counted != inName ? counted
                             : QString::fromUtf8(t.bandOf).arg(group.place + 1).arg(group.bands);
}

QString scanStopName(Language language, ScanStop stop)
{
    return QString::fromUtf8(kScanTexts[column(language)].stops[std::size_t(stop)]);
}

QString colourRowName(Language language, int row)
{
    return QString::fromUtf8(kScanTexts[column(language)].row).arg(row);
}

QString shortAreaName(Language language, int area)
{
    return QString::fromUtf8(kScanTexts[column(language)].shortArea).arg(area);
}

QString undoneName(Language language, int area, QRgb colour)
{
    return QString::fromUtf8(kScanTexts[column(language)].undone)
        .arg(QString::number(area), inSentence(language, colour));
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
