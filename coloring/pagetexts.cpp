#include "pagetexts.h"

#include "pagelibrary.h"

#include <array>

namespace pagetexts {

namespace {
constexpr std::array<Language, 3> kLanguages = { {
    { "English", "Page ", " of ", "Random" },
    { "Spanish", "Página ", " de ", "Azar" },
    { "French", "Page ", " de ", "Aléatoire" },
} };
} // namespace

const Language &forLanguage(const QString &language)
{
    for (const Language &l : kLanguages)
        if (language == QLatin1String(l.name))
            return l;
    return kLanguages[0];
}

QString pageLabel(const QString &language, int page)
{
    const Language &l = forLanguage(language);
    return QString::fromUtf8(l.pageWord) + QString::number(page) + QString::fromUtf8(l.ofWord)
        + QString::number(pages::kPageCount);
}

QString randomButton(const QString &language)
{
    return QString::fromUtf8(forLanguage(language).randomText);
}

} // namespace pagetexts
