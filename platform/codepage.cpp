/*
 * Converts between Windows-1252 bytes and UTF-8 text. A 32-entry table covers the bytes 0x80 to
 * 0x9F, and every other byte is its own code point. The reverse direction checks the identity
 * ranges first and then searches the same table. The string converters build on these two, and
 * each returns an ASCII input unchanged without walking it byte by byte.
 */
#include "platform/codepage.h"

#include <array>

#include "platform/text.h"

namespace platform {
namespace {

// Code points of the bytes 0x80 to 0x9F.  Undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t cp1252_to_code_point(unsigned char byte) {
  // Byte 0x80 indexes entry 0 and gives U+20AC; byte 0x81 gives its own value 0x0081.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

std::optional<unsigned char> code_point_to_cp1252(char32_t cp) {
  // U+0081 is found in the table and maps back to 0x81, but U+0085 is in neither range nor the
  // table and gives nothing.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string utf8_from_cp1252(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t ascii = i;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out.append(bytes.substr(i, ascii - i));
    if (ascii == bytes.size()) break;
    append_utf8(out, cp1252_to_code_point(static_cast<unsigned char>(bytes[ascii])));
    i = ascii + 1;
  }
  return out;
}

std::string cp1252_from_utf8(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (Utf8Reader r(text); !r.done();) {
    const char32_t cp = r.next();
    const auto byte = cp == kInvalidCodePoint ? std::nullopt : code_point_to_cp1252(cp);
    out.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return out;
}

}  // namespace platform
