#include "pagetexts.h"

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

} // namespace pagetexts
