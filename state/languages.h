// The three interface languages and what differs between them outside the text tables: the name
// the program-wide state and the preferences file hold, the voice that reads the captions and the
// locale of the standard dialogs. Every text table (menus, captions, page texts, windows) has one
// column per language, in the order of Language.
#pragma once

#include <QString>

#include <array>
#include <optional>

enum class Language { English, Spanish, French };

struct LanguageInfo
{
    Language language;
    const char *name; // as sLanguage holds it
    char prefDigit; // on the preferences file's third line
    const char *voice; // espeak-ng's name for the voice that reads it
    const char *locale; // the standard dialogs' translations; empty for Qt's own English
};

inline constexpr std::array<LanguageInfo, 3> kLanguages = { {
    { Language::English, "English", '0', "en-us", "" },
    { Language::Spanish, "Spanish", '1', "es", "es" },
    { Language::French, "French", '2', "fr", "fr" },
} };

// The language's column in every per-language text table.
constexpr std::size_t column(Language language) { return std::size_t(language); }

constexpr const LanguageInfo &languageInfo(Language language)
{
    return kLanguages[column(language)];
}

// The language of exactly that name, if any.
std::optional<Language> languageNamed(const QString &name);
// The language of that name; any other name reads as English.
Language languageOf(const QString &name);
// The name sLanguage holds for it.
QString languageName(Language language);
