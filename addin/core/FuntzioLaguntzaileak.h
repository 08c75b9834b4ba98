// Shared lookup helpers: the language tests, the dictionary's letter code, and
// the small list and string clean-ups that every consultation uses.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::core {

// The dictionary's letter code.  Letters outside plain ASCII are spelled with
// digits ("4a" á, "3e" è, "5o" ô, "2u" ü, "2x" æ, "6" ç, "7" œ, "8" ñ) and a
// capital is written "9" followed by its small letter.  Text is UTF-8.
std::string encode_word(std::string_view text);
std::string decode_word(std::string_view coded);

}  // namespace quorvane::core
