/*
 * For Spanish voices, copies the text and puts " )" before every clause end that follows an "s" or
 * "S". The end of the text's last non-blank character counts as a clause end. Other voices get the
 * text back unchanged.
 */
#include "platform/audio/espeaktext.h"

#include <array>

namespace platform {

namespace {

// Where espeak ends a clause: its punctuation, in UTF-8.
constexpr std::array<std::string_view, 7> kClauseEnds
    = { ".", ",", ";", ":", "!", "?", "\xe2\x80\xa6" /* … */ };

constexpr std::string_view kBracket = " )";

bool isSpanish(std::string_view voice)
{
    return voice == "es" || voice.starts_with("es-") || voice.starts_with("es_");
}

// `| 0x20` folds ASCII "S" to "s", so both cases match.
bool endsInS(std::string_view before) { return !before.empty() && (before.back() | 0x20) == 's'; }

std::string_view clauseEndAt(std::string_view rest)
{
    for (std::string_view end : kClauseEnds)
        if (rest.starts_with(end))
            return end;
    return {};
}

} // namespace

std::string espeakSafeText(std::string_view text, std::string_view voice)
{
    if (!isSpanish(voice))
        return std::string(text);
    // The end of the text ends a clause too, after any blanks.
    std::size_t last = text.find_last_not_of(" \t\r\n");
    // Empty or all-blank text gives 0; the text before it is then empty, and no bracket is added.
    last = last == std::string_view::npos ? 0 : last + 1;
    std::string safe;
    safe.reserve(text.size() + 16);
    // `i` reaches text.size() so that a clause end at the very end of the text is still checked.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // For "Dos. ", `last` is 4: at the "." the text before ends in "s" and gets " )", so the
        // result is "Dos ). ".
        const bool clauseEnd = i == last || (i < last && !clauseEndAt(text.substr(i)).empty());
        if (clauseEnd && endsInS(text.substr(0, i)))
            safe += kBracket;
        if (i < text.size())
            safe += text[i];
    }
    return safe;
}

} // namespace platform
