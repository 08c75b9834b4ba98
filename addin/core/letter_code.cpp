#include "addin/core/letter_code.h"

#include <algorithm>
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

using Table = std::array<Pair, 24>;

// The bytes that begin a `from` of a table.
constexpr std::array<bool, 256> first_bytes(const Table& table) {
  std::array<bool, 256> first{};
  for (const auto& pair : table) first[static_cast<unsigned char>(pair.first.front())] = true;
  return first;
}

constexpr std::array<bool, 256> kEncodeStarts = first_bytes(kEncode);
constexpr std::array<bool, 256> kDecodeStarts = first_bytes(kDecode);

// Replaces every occurrence of each `from` of a table in one pass.  In both
// tables no two occurrences can overlap (every `from` is a whole UTF-8
// letter, or a digit from 2 to 8 alone or before a letter, and these never
// share a byte with another's end) and no replacement can make a new one, so
// this is what replacing the pairs one after another, in table order, gives.
std::string replace_each(std::string_view text, const Table& table, const std::array<bool, 256>& starts) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    if (starts[static_cast<unsigned char>(text[i])]) {
      const std::string_view rest = text.substr(i);
      const auto hit = std::find_if(table.begin(), table.end(), [&](const Pair& p) { return rest.starts_with(p.first); });
      if (hit != table.end()) {
        out.append(hit->second);
        i += hit->first.size();
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// The general form of encode_word past its ASCII case: the capitals marked,
// then the table's letters replaced.  Bytes that are not UTF-8 stay as
// they are.
std::string encode_marked(std::string_view text) {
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
  return replace_each(marked, kEncode, kEncodeStarts);
}

// decode_word of an ASCII text in one pass: each code is read as its letter
// and a capital mark applies to the character that follows it once the codes
// are read, as the two passes of the general form do.  Codes never give a "9",
// and on ASCII input every character is whole.
std::string decode_ascii(std::string_view coded) {
  std::string out;
  out.reserve(coded.size() + 4);
  bool capital = false;
  for (std::size_t i = 0; i < coded.size();) {
    char32_t cp = static_cast<unsigned char>(coded[i]);
    std::size_t used = 1;
    if (kDecodeStarts[cp]) {
      const std::string_view rest = coded.substr(i);
      const auto hit =
          std::find_if(kDecode.begin(), kDecode.end(), [&](const Pair& p) { return rest.starts_with(p.first); });
      if (hit != kDecode.end()) {
        platform::Utf8Reader letter(hit->second);
        cp = letter.next();
        used = hit->first.size();
      }
    }
    i += used;
    if (capital) {
      capital = false;
      platform::append_utf8(out, platform::to_upper(cp));
    } else if (cp == '9') {
      capital = true;
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      platform::append_utf8(out, cp);
    }
  }
  return out;
}

}  // namespace

std::string encode_word(std::string_view text) {
  if (platform::is_ascii(text)) {
    // No letter of the table: only capitals change.
    std::string coded;
    coded.reserve(text.size() + 4);
    for (const char c : text) {
      if (c >= 'A' && c <= 'Z') {
        coded.push_back('9');
        coded.push_back(static_cast<char>(c - 'A' + 'a'));
      } else {
        coded.push_back(c);
      }
    }
    return coded;
  }
  // One pass, letter by letter: every `from` of the table is one whole
  // letter, so on valid UTF-8 this is what marking the capitals and then
  // replacing the table's letters gives.
  std::string coded;
  coded.reserve(text.size() + 8);
  for (platform::Utf8Reader r(text); !r.done();) {
    const char32_t cp = r.next();
    if (cp == platform::kInvalidCodePoint) return encode_marked(text);
    const char32_t small = platform::to_lower(cp);
    if (small != cp) coded.push_back('9');
    if (small < 0x80) {
      coded.push_back(static_cast<char>(small));
      continue;
    }
    const std::size_t at = coded.size();
    platform::append_utf8(coded, small);
    const std::string_view spelled = std::string_view(coded).substr(at);
    const auto hit = std::find_if(kEncode.begin(), kEncode.end(), [&](const Pair& p) { return p.first == spelled; });
    if (hit != kEncode.end()) coded.replace(at, std::string::npos, hit->second);
  }
  return coded;
}

std::string decode_word(std::string_view coded) {
  // Every code holds a digit from 2 to 8, a capital a 9.
  if (std::none_of(coded.begin(), coded.end(), [](char c) { return c >= '2' && c <= '9'; })) {
    return std::string(coded);
  }
  if (platform::is_ascii(coded)) {
    return decode_ascii(coded);
  }
  const std::string text = replace_each(coded, kDecode, kDecodeStarts);
  if (text.find('9') == std::string::npos) return text;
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
