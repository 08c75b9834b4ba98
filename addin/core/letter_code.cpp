#include "addin/core/letter_code.h"

#include <array>
#include <utility>

#include "platform/text.h"

namespace quorvane::core {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Letter to code, in the order the replacements are made.
constexpr std::array<Pair, 24> kEncode = {{
    {"á", "4a"}, {"é", "4e"}, {"í", "4i"}, {"ó", "4o"}, {"ú", "4u"},
    {"à", "3a"}, {"è", "3e"}, {"ì", "3i"}, {"ò", "3o"}, {"ù", "3u"},
    {"â", "5a"}, {"ê", "5e"}, {"î", "5i"}, {"ô", "5o"}, {"û", "5u"},
    {"ä", "2a"}, {"ë", "2e"}, {"ï", "2i"}, {"ö", "2o"}, {"ü", "2u"},
    {"ç", "6"},  {"ñ", "8"},  {"œ", "7"},  {"æ", "2x"},
}};

// Code to letter, in the order the replacements are made.  The single digits
// come first, so a 6, 7 or 8 always reads as a letter.
constexpr std::array<Pair, 24> kDecode = {{
    {"7", "œ"},  {"2x", "æ"}, {"8", "ñ"},  {"6", "ç"},
    {"4a", "á"}, {"4e", "é"}, {"4i", "í"}, {"4o", "ó"}, {"4u", "ú"},
    {"3a", "à"}, {"3e", "è"}, {"3i", "ì"}, {"3o", "ò"}, {"3u", "ù"},
    {"5a", "â"}, {"5e", "ê"}, {"5i", "î"}, {"5o", "ô"}, {"5u", "û"},
    {"2a", "ä"}, {"2e", "ë"}, {"2i", "ï"}, {"2o", "ö"}, {"2u", "ü"},
}};

}  // namespace

std::string encode_word(std::string_view text) {
  std::string marked;
  marked.reserve(text.size() + 4);
  for (platform::Utf8Reader r(text); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    if (cp == platform::kInvalidCodePoint) {
      marked.append(text.substr(start, r.position() - start));
      continue;
    }
    const char32_t small = platform::to_lower(cp);
    if (small != cp) marked.push_back('9');
    platform::append_utf8(marked, small);
  }
  for (const auto& [letter, code] : kEncode) marked = platform::replace_all(marked, letter, code);
  return marked;
}

std::string decode_word(std::string_view coded) {
  std::string text(coded);
  for (const auto& [code, letter] : kDecode) text = platform::replace_all(text, code, letter);
  std::string out;
  out.reserve(text.size());
  bool capital = false;
  for (platform::Utf8Reader r(text); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    if (capital) {
      capital = false;
      if (cp == platform::kInvalidCodePoint) {
        out.append(std::string_view(text).substr(start, r.position() - start));
      } else {
        platform::append_utf8(out, platform::to_upper(cp));
      }
    } else if (cp == '9') {
      capital = true;
    } else {
      out.append(std::string_view(text).substr(start, r.position() - start));
    }
  }
  return out;
}

}  // namespace quorvane::core
