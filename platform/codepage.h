// The system's ANSI code page, Windows-1252.
//
// Text inside the add-in is UTF-8.  Every text that crosses a library export,
// and every data file, is Windows-1252 bytes; this module is the one place
// that converts between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of a Windows-1252 byte.  The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same value, as Windows itself maps them, so that any byte
// string survives a round trip.
char32_t cp1252_to_code_point(unsigned char byte);

// The Windows-1252 byte of a code point, or nothing when the code page has no
// such character.
std::optional<unsigned char> code_point_to_cp1252(char32_t cp);

// Windows-1252 bytes to UTF-8.  Total: every byte string has a UTF-8 form.
std::string utf8_from_cp1252(std::string_view bytes);

// UTF-8 to Windows-1252.  A character with no Windows-1252 code becomes "?",
// and so does each byte of a malformed UTF-8 sequence (the same count that
// utf8_length gives it), so the result has one byte per character.
std::string cp1252_from_utf8(std::string_view text);

}  // namespace platform
