// The caption shown under each page, in the three interface languages.
#pragma once

#include <QString>

#include <array>

namespace captions {

constexpr int kPageCount = 100;

struct Caption
{
    const char *english;
    const char *spanish;
    const char *french;
};

// Page n's captions are kCaptions[n - 1].
extern const std::array<Caption, kPageCount> kCaptions;

enum class Language { English, Spanish, French };

// "Spanish" gives Spanish, otherwise "French" gives French, anything else English.
Language fromName(const QString &name);
// The name fromName reads: "English", "Spanish" or "French".
QString name(Language language);

// The caption of `page` in `language`; empty for a page outside the book.
QString text(int page, Language language);

} // namespace captions
