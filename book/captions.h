// The caption shown under each page, in the three interface languages.
#pragma once

#include "book/pagelibrary.h"
#include "state/languages.h"

#include <QString>

#include <array>

namespace captions {

// One column per language, in the order of Language.
using Caption = std::array<const char *, kLanguages.size()>;

// Page n's captions are kCaptions[n - 1].
extern const std::array<Caption, pages::kPageCount> kCaptions;

// The caption of `page` in `language`; empty for a page outside the book.
QString text(int page, Language language);

} // namespace captions
