/*
 * Cuts a UTF-32 text into word spans and sentence spans that follow one another with no gaps. Each
 * loop step takes at least one character, so no span is empty and each scan ends. The document
 * module runs both again on every edit.
 */
#include "hostsim/division.h"

namespace hostsim {
namespace {

bool is_space(char32_t c) { return c == U' '; }
bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }
bool is_sentence_end(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

std::int32_t skip_spaces(std::u32string_view text, std::size_t i) {
  while (i < text.size() && is_space(text[i])) ++i;
  return static_cast<std::int32_t>(i);
}

}  // namespace

bool is_letter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  // The two points left out of Latin-1 are counted as punctuation.
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;  // Latin-1 and Latin Extended
  if (c >= 0x370 && c <= 0x3FF) return c != 0x37E && c != 0x387;  // Greek
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);  // Cyrillic
  if (c >= 0x1E00 && c <= 0x1EFF) return true;  // Latin Extended Additional
  return false;
}

bool is_letter_or_digit(char32_t c) { return is_letter(c) || (c >= U'0' && c <= U'9'); }

// Each branch moves i past one unit and its trailing spaces. For "l'eau  x" the units are [0,7)
// and [7,8). An apostrophe joins only two letters, so in "5'a" it ends the word "5".
std::vector<Span> divide_words(std::u32string_view text) {
  std::vector<Span> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto start = static_cast<std::int32_t>(i);
    const char32_t c = text[i];
    if (is_letter_or_digit(c)) {
      ++i;
      while (i < text.size()) {
        if (is_letter_or_digit(text[i])) {
          ++i;
        } else if (is_apostrophe(text[i]) && is_letter(text[i - 1]) && i + 1 < text.size() &&
                   is_letter(text[i + 1])) {
          // Takes the apostrophe and the letter after it in one step.
          i += 2;
        } else {
          break;
        }
      }
      i = skip_spaces(text, i);
    } else if (is_space(c)) {
      // Spaces that follow no word, as at the start of a paragraph, form a unit of their own.
      i = skip_spaces(text, i);
    } else if (c == kParagraphMark) {
      ++i;
    } else {
      i = skip_spaces(text, i + 1);
    }
    words.push_back(Span{start, static_cast<std::int32_t>(i)});
  }
  return words;
}

// For "Hi!! Yes\r" the sentences are [0,5) and [5,9). In "Hi. \rNo" the mark after the spaces
// closes the first sentence, [0,5).
std::vector<Span> divide_sentences(std::u32string_view text) {
  std::vector<Span> sentences;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kParagraphMark) {
      ++i;
    } else if (is_sentence_end(text[i])) {
      while (i < text.size() && is_sentence_end(text[i])) ++i;
      i = skip_spaces(text, i);
      if (i < text.size() && text[i] == kParagraphMark) ++i;
    } else {
      ++i;
      continue;
    }
    sentences.push_back(Span{static_cast<std::int32_t>(start), static_cast<std::int32_t>(i)});
    start = i;
  }
  // Text after the last end, with no closing punctuation or mark, is a final sentence.
  if (start < text.size()) {
    sentences.push_back(Span{static_cast<std::int32_t>(start), static_cast<std::int32_t>(text.size())});
  }
  return sentences;
}

}  // namespace hostsim
