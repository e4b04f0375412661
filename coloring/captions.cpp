/*
 * Maps each language to its name and back by its position in kNames, and picks a page's caption
 * from kCaptions in the chosen language, decoding it from UTF-8.
 */
#include "captions.h"

#include <array>

namespace captions {

namespace {
// In the order of Language.
constexpr std::array<const char *, 3> kNames = { "English", "Spanish", "French" };
} // namespace

Language fromName(const QString &name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i]))
            return Language(i);
    // Any name without an exact match, case included, falls back to English.
    return Language::English;
}

QString name(Language language) { return QLatin1String(kNames[std::size_t(language)]); }

QString text(int page, Language language)
{
    if (page < 1 || page > kPageCount)
        return {};
    // Pages count from 1: page 1 reads kCaptions[0], and 0 or 101 give an empty string.
    const Caption &c = kCaptions[std::size_t(page - 1)];
    switch (language) {
    case Language::Spanish:
        return QString::fromUtf8(c.spanish);
    case Language::French:
        return QString::fromUtf8(c.french);
    case Language::English:
        break;
    }
    return QString::fromUtf8(c.english);
}

} // namespace captions
