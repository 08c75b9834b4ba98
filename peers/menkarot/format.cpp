#include "peers/menkarot/format.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace menkarot {
namespace {

// Whether any byte of `text` is below 0x20, eight bytes at a time: a byte b
// below 0x20 is the only one for which b - 0x20 borrows while b itself has its
// high bit clear, and a borrow only starts at such a byte.
bool has_control_byte(std::string_view text) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    if (((x - kEachByte * 0x20) & ~x & kHighBits) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x20) return true;
  }
  return false;
}

std::string_view control_byte_problem(std::string_view text) {
  if (!has_control_byte(text)) return {};
  for (char c : text) {
    if (c == '\t') return "holds a TAB";
    if (c == '\0') return "holds a NUL";
    if (c == '\n' || c == '\r') return "holds a line end";
    if (static_cast<unsigned char>(c) < 0x20) return "holds a control character";
  }
  return {};
}

}  // namespace

std::uint64_t fnv1a64_counting_controls(std::string_view bytes, std::size_t& control_bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
  constexpr std::uint64_t kEach16BitLane = 0x0001000100010001ULL;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kToSpace = 0x6060606060606060ULL;
  // Byte lanes count up to 255 words before they are added up.
  constexpr std::size_t kWordsPerRound = 255;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  std::size_t controls = 0;
  std::size_t i = 0;
  while (i + 8 <= bytes.size()) {
    std::uint64_t lanes = 0;
    const std::size_t round_end = std::min(bytes.size() & ~std::size_t{7}, i + 8 * kWordsPerRound);
    for (; i < round_end; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      // A byte is below 0x20 when its high bit is clear and its low seven
      // bits plus 0x60 stay below 0x80; the sum never carries into the next
      // byte.  Each such byte adds one to its own lane.
      lanes += (~(((word & kLow7) + kToSpace) | word) & kHighBits) >> 7;
      // Little-endian whatever the machine, so that files move between machines.
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      h ^= word;
      h *= kPrime;
    }
    // Eight lanes of up to 255 add up to more than a byte holds: add them in
    // pairs into 16-bit lanes first, then those four into the top 16 bits.
    const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
    controls += static_cast<std::size_t>((pairs * kEach16BitLane) >> 48);
  }
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x20) ++controls;
    h ^= byte;
    h *= kPrime;
  }
  control_bytes = controls;
  return h;
}

std::uint64_t fnv1a64(std::string_view bytes) {
  std::size_t ignored = 0;
  return fnv1a64_counting_controls(bytes, ignored);
}

std::string index_header(std::size_t entries, std::uint64_t data_bytes, std::uint64_t checksum) {
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum));
  std::string line(kIndexMagic);
  line += ' ';
  line += std::to_string(kFormatVersion);
  line += ' ';
  line += std::to_string(entries);
  line += ' ';
  line += std::to_string(data_bytes);
  line += ' ';
  line += sum;
  return line;
}

Files write_files(const std::vector<Entry>& entries) {
  Files files;
  std::string lines;
  for (const Entry& e : entries) {
    const std::size_t offset = files.data.size();
    files.data += e.key;
    files.data += '\t';
    files.data += e.headword;
    files.data += '\t';
    files.data += e.record;
    const std::size_t length = files.data.size() - offset;
    files.data += '\n';
    lines += e.key;
    lines += '\t';
    lines += std::to_string(offset);
    lines += '\t';
    lines += std::to_string(length);
    lines += '\n';
  }
  files.index = index_header(entries.size(), files.data.size(), fnv1a64(files.data));
  files.index += '\n';
  files.index += lines;
  return files;
}

std::string_view key_problem(std::string_view key) {
  if (key.empty()) return "is empty";
  if (key.size() > kMaxKeyBytes) return "is too long";
  return control_byte_problem(key);
}

std::string_view headword_problem(std::string_view headword) {
  if (headword.empty()) return "is empty";
  if (headword.size() > kMaxHeadwordBytes) return "is too long";
  return control_byte_problem(headword);
}

std::string_view record_problem(std::string_view record) { return control_byte_problem(record); }

std::string printable(std::string_view cp1252, std::size_t max_bytes) {
  const bool cut = cp1252.size() > max_bytes;
  if (cut) cp1252 = cp1252.substr(0, max_bytes);
  std::string out;
  for (char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += platform::utf8_from_cp1252(std::string_view(&c, 1));
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace menkarot
