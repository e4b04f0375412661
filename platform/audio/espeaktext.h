// The text handed to espeak-ng, made safe for a fault of its Spanish rules.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// espeak-ng 1.51's Spanish rules look, after a word that ends in "s", for a vowel up to the next
// blank. After the last word of a clause there is none: the search runs on through whatever the
// stack holds beyond the clause, and on a thread's stack it can run off its end. A closing bracket
// after that word gives the search its blank; espeak reads the bracket as nothing, and the clause
// sounds the same. Texts for other voices are returned unchanged. `voice` is espeak's voice name.
std::string espeakSafeText(std::string_view text, std::string_view voice);

} // namespace platform
