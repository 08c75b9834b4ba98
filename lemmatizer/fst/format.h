// Byte-level layout of transducer files, shared by the reader, the search of
// compacted networks and the writer, so that each rule exists once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace vastrel::fst::format {

// Header.
inline constexpr std::size_t kHeaderFixedSize = 20;
inline constexpr std::size_t kFileLengthOffset = 0;
inline constexpr std::size_t kFileTypeOffset = 4;
inline constexpr std::size_t kFileVersionOffset = 5;
inline constexpr std::size_t kCopyrightLocationOffset = 6;
inline constexpr std::size_t kFileDateOffset = 7;
inline constexpr std::size_t kHeaderLengthOffset = 11;
inline constexpr std::size_t kNetworkCountOffset = 13;
inline constexpr std::size_t kReservedOffset = 16;
inline constexpr std::uint32_t kMaxNetworkCount = 0xFFFFFF;  // three bytes
inline constexpr std::uint8_t kFileTypeStandard = 8;
inline constexpr std::uint8_t kFileTypeCompacted = 101;
inline constexpr std::uint8_t kFileVersion = 1;
// The file date field counts from an epoch this many seconds before 1970,
// modulo 2^32.
inline constexpr std::uint32_t kFileDateEpochShift = 2085978496u;
// Dates a writer may put there (seconds since 1970).  A reader refuses a date
// not later than 1 March 1990 in its local time; a day's margin covers every
// time zone.  The field holds 32 bits.
inline constexpr std::int64_t kEarliestFileTime = 636249600 + 24 * 3600;
inline constexpr std::int64_t kLatestFileTime = 0xFFFFFFFFLL;

// Network flags.
inline constexpr std::uint32_t kFlagStartFinal = 1u << 8;
inline constexpr std::uint32_t kFlagCompacted = 1u << 9;
inline constexpr std::uint32_t kFlagStateField = 1u << 10;  // compacted states carry a skipped field
inline constexpr std::uint32_t kFlagTable = 1u << 11;       // a table follows the trailer

// Object and sequence element types.
inline constexpr int kObjectInteger = 0;
inline constexpr int kObjectCharacter = 1;
inline constexpr int kObjectString = 2;
inline constexpr int kObjectSymbol = 3;
inline constexpr int kObjectSequence4 = 4;
inline constexpr int kObjectSequence = 5;
inline constexpr int kObjectByteBlock = 6;
inline constexpr int kElementObject = -1;        // each element carries its own object type
inline constexpr int kElementPackagedName = -3;  // one package, then names

// Standard arcs: first label byte.
inline constexpr std::uint8_t kArcMore = 0x80;
inline constexpr std::uint8_t kArcStart = 0x40;  // also the new-state marker
inline constexpr std::uint8_t kArcLast = 0x20;
inline constexpr std::uint8_t kArcFinal = 0x10;
inline constexpr int kArcFirstLabelBits = 4;

// Compacted arcs (kinds 0 to 4): first label byte.
inline constexpr std::uint8_t kCompactMore = 0x80;
inline constexpr std::uint8_t kCompactFinal = 0x40;
inline constexpr std::uint8_t kCompactLast = 0x20;
inline constexpr int kCompactFirstLabelBits = 5;

// Kinds of arc block (the block's first byte).
inline constexpr std::uint8_t kKindVarOffset = 0;
inline constexpr std::uint8_t kKindMaxFileKind = 4;
inline constexpr std::uint8_t kKindAddress = 99;
inline constexpr std::uint8_t kKindUnsupported = 100;

// Numbers: first byte has a continuation bit, a sign bit and six bits of the
// magnitude; each further byte a continuation bit and seven bits.
inline constexpr int kNumberFirstBits = 6;
// The reader holds magnitudes below this exactly and larger ones at it: no
// count of a file can be that large, and arithmetic on it cannot overflow.
inline constexpr std::uint64_t kNumberCeiling = std::uint64_t{1} << 62;

// Values split over a first byte holding `first_bits` bits and further bytes
// of seven, most significant first, with a continuation bit in each byte but
// the last: numbers (six bits first), standard arc labels (four) and
// compacted arc labels (five).  Returns how many bytes `value` needs.
inline std::size_t group_size(std::uint64_t value, int first_bits) {
  std::size_t n = 1;
  int bits = first_bits;
  while (bits < 64 && (value >> bits) != 0) {
    bits += 7;
    ++n;
  }
  return n;
}

// Appends `value` so; `flags` are or-ed into the first byte and `more_bit`
// is the first byte's continuation bit.
inline void append_groups(std::string& out, std::uint64_t value, int first_bits, std::uint8_t flags,
                          std::uint8_t more_bit) {
  const std::size_t n = group_size(value, first_bits);
  int shift = static_cast<int>(7 * (n - 1));
  std::uint8_t first = static_cast<std::uint8_t>(flags | ((value >> shift) & ((1u << first_bits) - 1)));
  if (n > 1) first |= more_bit;
  out.push_back(static_cast<char>(first));
  for (std::size_t i = 1; i < n; ++i) {
    shift -= 7;
    std::uint8_t b = static_cast<std::uint8_t>((value >> shift) & 0x7F);
    if (i + 1 < n) b |= 0x80;
    out.push_back(static_cast<char>(b));
  }
}

inline std::size_t number_size(std::uint64_t magnitude) { return group_size(magnitude, kNumberFirstBits); }

// Appends a number; `negative` sets the sign bit (never for unsigned numbers).
inline void append_number(std::string& out, std::uint64_t magnitude, bool negative) {
  append_groups(out, magnitude, kNumberFirstBits, negative ? 0x40 : 0, 0x80);
}

inline void append_signed(std::string& out, std::int64_t v) {
  std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  append_number(out, magnitude, v < 0);
}

// Destination offsets of kind 0: seven bits per byte, most significant group
// first, bit 7 set when another byte follows.
inline std::size_t var_offset_size(std::uint64_t v) {
  std::size_t n = 1;
  while (n < 10 && (v >> (7 * n)) != 0) ++n;
  return n;
}

inline constexpr int kMaxOffsetWidth = 4;

// Offsets of kinds 2 to 4 are stored in an order that depends on the position
// of their first byte within the block (the block sits at an address that is
// a multiple of 4).  offset_shifts(kind, p)[i] is the left shift of the i-th
// byte in file order; kind 1 is a single byte.
struct OffsetShifts {
  int width;
  int shift[kMaxOffsetWidth];
};

inline OffsetShifts offset_shifts(int kind, std::size_t p) {
  switch (kind) {
    case 1:
      return {1, {0, 0, 0, 0}};
    case 2:
      return p % 2 == 1 ? OffsetShifts{2, {8, 0, 0, 0}} : OffsetShifts{2, {0, 8, 0, 0}};
    case 3:
      return p % 2 == 1 ? OffsetShifts{3, {16, 0, 8, 0}} : OffsetShifts{3, {8, 16, 0, 0}};
    case 4:
      if (p % 2 == 1) return {4, {24, 8, 16, 0}};
      if (p % 4 == 2) return {4, {16, 24, 0, 8}};
      return {4, {0, 8, 16, 24}};
    default:
      return {0, {0, 0, 0, 0}};
  }
}

// Largest offset a fixed-width kind can hold.
inline std::uint64_t max_offset(int kind) {
  return kind >= 1 && kind <= 4 ? (std::uint64_t{1} << (8 * kind)) - 1 : UINT64_MAX;
}

// A date as the header's date text and the date messages write it:
// "%B %d, %Y %H:%M:%S GMT", with English month names whatever the locale.
inline std::string format_file_date(const std::tm& t) {
  static constexpr const char* kMonths[12] = {"January", "February", "March",     "April",
                                              "May",     "June",     "July",      "August",
                                              "September", "October", "November", "December"};
  const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "?";
  char text[96];
  std::snprintf(text, sizeof text, "%s %02d, %d %02d:%02d:%02d GMT", month, t.tm_mday,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace vastrel::fst::format
