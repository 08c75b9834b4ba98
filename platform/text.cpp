/*
 * Decodes and encodes UTF-8 and builds the string helpers on top of that: simple case mapping,
 * space trimming, replacing, splitting and JSON quoting. Utf8Reader::next is the one decoder;
 * utf8_length, the string form of to_lower and append_json_string each read position() before
 * calling next() so they can copy or count exactly the bytes one step consumed. append_utf8 is the
 * matching encoder, used when a mapped code point must be written back. No state is shared between
 * calls.
 */
#include "platform/text.h"

#include <cstdio>

namespace platform {

// Picks the sequence length from the lead byte, then folds in six bits per continuation byte. For
// example, C3 A9 has lead 0xC3, so len is 2 and cp starts at 0x03; then (0x03 << 6) | 0x29 gives
// 0xE9. Every failure moves pos_ by exactly one byte, so the byte after a bad lead is tried again
// as a lead of its own.
char32_t Utf8Reader::next() {
  if (done()) return kInvalidCodePoint;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  const unsigned char b0 = byte(pos_);
  std::size_t len;
  char32_t cp;
  if (b0 < 0x80) {
    ++pos_;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++pos_;
    return kInvalidCodePoint;
  }
  // done() has already ensured pos_ < size, so this subtraction cannot wrap.
  if (text_.size() - pos_ < len) {
    ++pos_;
    return kInvalidCodePoint;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos_ + i);
    if ((b & 0xC0) != 0x80) {
      ++pos_;
      return kInvalidCodePoint;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMinimum is indexed by len and holds the smallest value each length may encode. For example,
  // E0 80 80 decodes to 0, which is below 0x800, so it is rejected.
  if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos_;
    return kInvalidCodePoint;
  }
  pos_ += len;
  return cp;
}

// Chooses 1 to 4 bytes by range. For example, 0x20AC gives 0xE0|2, 0x80|0x02 and 0x80|0x2C, that
// is E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    out += "\xEF\xBF\xBD";  // a surrogate has no UTF-8 form: U+FFFD
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out += "\xEF\xBF\xBD";  // U+FFFD
  }
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  // Each next() consumes at least one byte, so the loop ends, and each malformed byte adds one to
  // the count.
  for (Utf8Reader r(text); !r.done(); r.next()) ++n;
  return n;
}

char32_t to_lower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0) return cp;
  // 0xD7 is skipped because it is a sign, not a letter. 0xDF is above this range, so it stays
  // unchanged.
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 32;
  // 0x130 is handled before the pair rule below, which would map it to 0x131.
  if (cp == 0x130) return 'i';
  if (cp >= 0x100 && cp <= 0x137) return cp | 1;  // pairs: capital even, small odd
  // In this block the capital is odd and the small letter is even, the reverse of the blocks
  // around it.
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x14A && cp <= 0x177) return cp | 1;
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp + 1 : cp;
  // 0x3A2 is excluded because 0x3A2 + 32 would give the final sigma, not the regular small sigma.
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  // 0x400..0x40F pair with 0x450..0x45F, 80 apart, unlike the 32 of the main Cyrillic block.
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

char32_t to_upper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp < 0xE0) return cp;
  // 0xF7 is a sign and stays unchanged. 0xFF has no capital in this block and is handled on the
  // next line.
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 32;
  if (cp == 0xFF) return 0x178;
  if (cp == 0x131) return 'I';
  if (cp >= 0x100 && cp <= 0x137) return cp & ~char32_t{1};
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp : cp - 1;
  if (cp >= 0x14A && cp <= 0x177) return cp & ~char32_t{1};
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp : cp - 1;
  // This test has to come before the range below, where 0x3C2 - 32 would give the unused 0x3A2.
  if (cp == 0x3C2) return 0x3A3;  // final sigma
  if (cp >= 0x3B1 && cp <= 0x3C9) return cp - 32;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
  return cp;
}

std::string to_lower(std::string_view text) {
  std::string out;
  // This is only a hint. Mapping can change byte length; for example, 0x130 takes two bytes but
  // 'i' takes one.
  out.reserve(text.size());
  for (Utf8Reader r(text); !r.done();) {
    const std::size_t start = r.position();
    const char32_t cp = r.next();
    if (cp == kInvalidCodePoint) {
      // A malformed step consumed one byte, so exactly that one byte is copied unchanged.
      out.append(text.substr(start, r.position() - start));  // keep malformed bytes as they are
    } else {
      append_utf8(out, to_lower(cp));
    }
  }
  return out;
}

std::string_view trim_left_spaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text that is empty or all spaces gives an empty view.
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trim_right_spaces(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trim_spaces(std::string_view text) { return trim_right_spaces(trim_left_spaces(text)); }

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const auto hit = text.find(from, pos);
    // find of an empty pattern always hits at pos, so without the empty check this would loop
    // forever. With the check, an empty from returns text unchanged.
    if (hit == std::string_view::npos || from.empty()) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Scanning resumes after the match, so "aaa" with from "aa" and to "b" gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  // An empty separator skips the loop, so the whole text becomes the one piece.
  while (!separator.empty()) {
    const auto hit = text.find(separator, pos);
    if (hit == std::string_view::npos) break;
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  // The tail after the last separator is always added, so "a,,b" split on "," gives "a", "" and
  // "b".
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

void append_json_string(std::string_view text, std::string& out) {
  out += '"';
  for (Utf8Reader reader(text); !reader.done();) {
    const std::size_t start = reader.position();
    const char32_t c = reader.next();
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      // next() returns this value only for a malformed byte here, since the loop stops at done().
      case kInvalidCodePoint:
        out += "\\ufffd";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          // A valid character is copied as its original bytes rather than re-encoded.
          out.append(text.substr(start, reader.position() - start));
        }
    }
  }
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(text, out);
  return out;
}

}  // namespace platform
