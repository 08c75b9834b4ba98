// Small UTF-8 text routines shared by every module of the add-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Reads code points from UTF-8 text.  A malformed sequence (bad lead byte,
// missing continuation, overlong form, surrogate, value past U+10FFFF) yields
// kInvalidCodePoint and consumes one byte, so reading always advances and each
// malformed byte counts as one character.  Reading at the end yields
// kInvalidCodePoint and consumes nothing.
class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }
  char32_t next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Appends the UTF-8 form of a code point; a surrogate or a value past U+10FFFF
// becomes U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// Number of characters (code points; malformed bytes count one each).
std::size_t utf8_length(std::string_view text);

// Whether every byte is ASCII: such text reads the same in UTF-8 and in the
// ANSI code page, and each byte is one character.
inline bool is_ascii(std::string_view text) {
  // Eight bytes at a time, then the rest one by one.
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t any = 0;
  for (; n >= sizeof any; p += sizeof any, n -= sizeof any) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    any |= word;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
}

// Simple case mapping for Latin, Greek and Cyrillic letters; other characters
// are returned unchanged.
char32_t to_lower(char32_t cp);
char32_t to_upper(char32_t cp);
std::string to_lower(std::string_view text);

// ASCII letter case only: "A" to "Z" and "a" to "z"; every other byte,
// UTF-8 included, stands for itself.  For markers, keys and names that are
// ASCII by definition.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Removes space characters (only " ") at both ends, or at one end.
std::string_view trim_spaces(std::string_view text);
std::string_view trim_left_spaces(std::string_view text);
std::string_view trim_right_spaces(std::string_view text);

// Replaces every occurrence of `from` (non-empty), scanning left to right
// without rescanning replaced text.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Cuts `text` at every occurrence of `separator` (non-empty); n separators give
// n + 1 pieces, so an empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Appends `text` as a JSON string, quotes included.  Whatever bytes it holds,
// the result is valid UTF-8: a malformed byte is written as \ufffd.
void append_json_string(std::string_view text, std::string& out);
std::string json_string(std::string_view text);

}  // namespace platform
