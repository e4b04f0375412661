#include "pagetexts.h"

#include "captions.h"
#include "pagelibrary.h"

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
};

// One row per language, in the order of Language.
constexpr std::array<AccessibleTexts, kLanguages.size()> kAccessibleTexts = { {
    { "Page %1: %2", { "Current colour", "Darker", "Lighter", "Previous page", "Next page" } },
    { "Página %1: %2",
        { "Color actual", "Más oscuro", "Más claro", "Página anterior", "Página siguiente" } },
    { "Page %1 : %2",
        { "Couleur actuelle", "Plus foncé", "Plus clair", "Page précédente", "Page suivante" } },
} };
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

QString pictureName(Language language, int page)
{
    return QString::fromUtf8(kAccessibleTexts[column(language)].picture)
        .arg(QString::number(page), captions::text(page, language).trimmed());
}

} // namespace pagetexts
