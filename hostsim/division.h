// The host's division of a text into words and sentences.
//
// A word is a run of letters or digits (an apostrophe between two letters
// belongs to it) with the spaces that follow it.  Every other character
// (punctuation, a hyphen, a tab) is a word of its own with the spaces that
// follow it.  The paragraph mark "\r" is a word of its own without spaces,
// so that no word reaches into the next paragraph, and a run of spaces that
// follows no word (at the start of a paragraph) is a word of its own.
//
// A sentence ends after ".", "!" or "?" (a run of them counts as one end)
// and the spaces that follow, or at a paragraph mark, which belongs to it;
// a paragraph mark right after those spaces belongs to the same sentence.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hostsim {

struct Span {
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool operator==(const Span&) const = default;
};

inline constexpr char32_t kParagraphMark = U'\r';

bool is_letter(char32_t c);
bool is_letter_or_digit(char32_t c);

// Both cover the text without gaps, in order; an empty text has no units.
std::vector<Span> divide_words(std::u32string_view text);
std::vector<Span> divide_sentences(std::u32string_view text);

}  // namespace hostsim
