// The dictionary's letter code: how the dictionary data and the lemmatizers
// spell letters outside plain ASCII, and capitals.  A lemma key is a lemma in
// this code; the engine is always asked with keys and the display always
// decodes them.
//
//   4a á  4e é  4i í  4o ó  4u ú     3a à  3e è  3i ì  3o ò  3u ù
//   5a â  5e ê  5i î  5o ô  5u û     2a ä  2e ë  2i ï  2o ö  2u ü
//   2x æ  6 ç   8 ñ   7 œ            9 before a letter: that letter is a capital
//
// Text is UTF-8; "character" means a character, not a byte.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::core {

// A capital becomes "9" and its small letter, then each letter of the table
// becomes its code.  Spaces, apostrophes and digits are left as they are.
std::string encode_word(std::string_view text);

// Each code becomes its letter (the single digits 7, 8 and 6 first, so that
// such a digit always reads as a letter), then a "9" is dropped and the
// character after it written as a capital.
std::string decode_word(std::string_view coded);

}  // namespace quorvane::core
