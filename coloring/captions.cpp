#include "captions.h"

namespace captions {

Language fromName(const QString &name)
{
    if (name == QLatin1String("Spanish"))
        return Language::Spanish;
    if (name == QLatin1String("French"))
        return Language::French;
    return Language::English;
}

QString text(int page, Language language)
{
    if (page < 1 || page > kPageCount)
        return {};
    const Caption &c = kCaptions[std::size_t(page - 1)];
    switch (language) {
    case Language::Spanish: return QString::fromUtf8(c.spanish);
    case Language::French: return QString::fromUtf8(c.french);
    case Language::English: break;
    }
    return QString::fromUtf8(c.english);
}

} // namespace captions
