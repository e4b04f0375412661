/*
 * Maps between languages and the names sLanguage holds, and checks at compile time that each entry
 * of kLanguages sits at its own language's column.
 */
#include "state/languages.h"

static_assert(
    [] {
        for (std::size_t i = 0; i < kLanguages.size(); ++i)
            if (column(kLanguages[i].language) != i)
                return false;
        return true;
    }(),
    "kLanguages is in the order of Language");

// The comparison is exact and case-sensitive, so "french" finds nothing.
std::optional<Language> languageNamed(const QString &name)
{
    for (const LanguageInfo &l : kLanguages)
        if (name == QLatin1String(l.name))
            return l.language;
    return std::nullopt;
}

Language languageOf(const QString &name) { return languageNamed(name).value_or(Language::English); }

QString languageName(Language language) { return QLatin1String(languageInfo(language).name); }
