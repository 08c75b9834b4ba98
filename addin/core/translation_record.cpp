#include "addin/core/translation_record.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/text.h"

namespace quorvane::core {
namespace {

// A marker, and when it has at most eight bytes the same read as one 64-bit
// word: a letter of the marker matches either case of itself
// ((byte | 0x20) == its small letter holds for exactly those two bytes), any
// other byte only itself.
struct Marker {
  std::string_view text;
  bool fits_word = false;   // at most eight bytes: the word below is set
  std::uint64_t value = 0;  // the marker, letters small
  std::uint64_t fold = 0;   // 0x20 where the marker has a letter
  std::uint64_t mask = 0;   // 0xFF over the marker's bytes

  constexpr explicit Marker(std::string_view marker) : text(marker), fits_word(marker.size() <= 8) {
    if (!fits_word) return;
    // Built byte by byte in memory order, so that a word read from the text
    // lines up with it whatever the machine's byte order.
    std::array<char, 8> value_bytes{};
    std::array<char, 8> fold_bytes{};
    std::array<char, 8> mask_bytes{};
    for (std::size_t k = 0; k < marker.size(); ++k) {
      const char c = platform::ascii_lower(marker[k]);
      value_bytes[k] = c;
      fold_bytes[k] = c >= 'a' && c <= 'z' ? 0x20 : 0;
      mask_bytes[k] = static_cast<char>(0xFF);
    }
    value = std::bit_cast<std::uint64_t>(value_bytes);
    fold = std::bit_cast<std::uint64_t>(fold_bytes);
    mask = std::bit_cast<std::uint64_t>(mask_bytes);
  }

  // Whether the eight bytes at `at` begin with the marker (fits_word only).
  bool matches_word(const char* at) const {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return ((word | fold) & mask) == value;
  }
};

constexpr Marker kDivisionMarker{"<H>"};
constexpr Marker kSectionMarker{"<A>"};
constexpr Marker kCategoryMarker{"<KAT>"};
constexpr Marker kAeoMarker{"<AEO>"};
constexpr Marker kAmsMarker{"<AMS>"};
constexpr Marker kSenseBlockMarker{"<KM>"};
constexpr Marker kEo1Marker{"<KM_EO1>"};
constexpr Marker kMs1Marker{"<KM_MS1>"};
constexpr Marker kItemMarker{"<K>"};
constexpr Marker kLatMarker{"<LAT>"};
constexpr Marker kEo2Marker{"<KM_EO2>"};
constexpr Marker kMs2Marker{"<KM_MS2>"};

// Markers begin with "<", which has no letter case: the search jumps from one
// "<" to the next and compares only there.  Where eight bytes remain a short
// marker is compared as one word; the last few places byte by byte.
std::size_t find_marker(std::string_view text, const Marker& marker, std::size_t from) {
  const std::string_view wanted = marker.text;
  if (wanted.empty() || text.size() < wanted.size()) return std::string_view::npos;
  const std::size_t last = text.size() - wanted.size();
  const std::size_t word_end = marker.fits_word && text.size() >= 8 ? text.size() - 8 + 1 : 0;
  for (std::size_t i = text.find(wanted.front(), from); i != std::string_view::npos && i <= last;
       i = text.find(wanted.front(), i + 1)) {
    if (i < word_end ? marker.matches_word(text.data() + i)
                     : platform::equals_ignoring_ascii_case(text.substr(i, wanted.size()), wanted)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Reads fields one after the other: each is the text up to its marker.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : rest_(text) {}

  // The text before the marker, and moves past the marker.  When the marker is
  // missing the field is empty and the text stays for the next field.
  std::string field(const Marker& marker) {
    const auto at = find_marker(rest_, marker, 0);
    if (at == std::string_view::npos) return {};
    std::string text(rest_.substr(0, at));
    rest_.remove_prefix(at + marker.text.size());
    return text;
  }

  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// Hands `piece` each piece of `text` cut at every `marker` (cut_at_marker's
// pieces, without the list), with whether it is the last.
template <typename PieceSink>
void for_each_piece(std::string_view text, const Marker& marker, PieceSink&& piece) {
  std::size_t pos = 0;
  for (auto at = find_marker(text, marker, 0); at != std::string_view::npos; at = find_marker(text, marker, pos)) {
    piece(text.substr(pos, at - pos), false);
    pos = at + marker.text.size();
  }
  piece(text.substr(pos), true);
}

SenseBlock read_sense_block(std::string_view text) {
  SenseBlock block;
  FieldReader reader(text);
  block.eo1 = reader.field(kEo1Marker);
  block.ms1 = reader.field(kMs1Marker);
  std::string_view last;
  for_each_piece(reader.rest(), kItemMarker, [&](std::string_view piece, bool is_last) {
    if (is_last) {
      last = piece;
    } else {
      block.equivalents.emplace_back(piece);
    }
  });
  FieldReader tail(last);
  block.lat = tail.field(kLatMarker);
  block.eo2 = tail.field(kEo2Marker);
  block.ms2 = tail.field(kMs2Marker);
  return block;
}

}  // namespace

std::vector<std::string_view> cut_at_marker(std::string_view text, std::string_view marker) {
  std::vector<std::string_view> pieces;
  for_each_piece(text, Marker(marker), [&](std::string_view piece, bool) { pieces.push_back(piece); });
  return pieces;
}

SectionBody read_section_body(std::string_view body_text) {
  SectionBody body;
  FieldReader reader(body_text);
  body.aeo = reader.field(kAeoMarker);
  body.ams = reader.field(kAmsMarker);
  for_each_piece(reader.rest(), kSenseBlockMarker,
                 [&](std::string_view block, bool) { body.sense_blocks.push_back(read_sense_block(block)); });
  return body;
}

void read_record_sections(std::string_view record, const SectionSink& sink) {
  std::size_t division = 0;
  for_each_piece(record, kDivisionMarker, [&](std::string_view division_text, bool) {
    std::size_t index = 0;
    for_each_piece(division_text, kSectionMarker, [&](std::string_view section_text, bool) {
      Section section;
      FieldReader reader(section_text);
      section.category = reader.field(kCategoryMarker);
      const std::string_view rest = reader.rest();
      section.body_text = std::string(rest.substr(0, find_marker(rest, kCategoryMarker, 0)));
      section.body = read_section_body(section.body_text);
      sink(division, index++, std::move(section));
    });
    ++division;
  });
}

std::vector<Division> read_record(std::string_view record) {
  std::vector<Division> divisions;
  read_record_sections(record, [&](std::size_t division, std::size_t, Section&& section) {
    if (division == divisions.size()) divisions.emplace_back();
    divisions.back().sections.push_back(std::move(section));
  });
  return divisions;
}

std::vector<std::string> split_section_bodies(std::string_view joined) {
  std::vector<std::string> bodies;
  for_each_piece(joined, kDivisionMarker, [&](std::string_view division, bool) {
    for_each_piece(division, kSectionMarker, [&](std::string_view body, bool) { bodies.emplace_back(body); });
  });
  return bodies;
}

int indent_of(Field field) {
  switch (field) {
    case Field::kAeo:
    case Field::kAms:
      return 0;
    case Field::kEquivalent:
      return 6;
    default:
      return 3;
  }
}

namespace {

// Collects lines as for_each_*_line hands them, each with its indent.
struct LineCollector {
  std::vector<Line>& lines;
  void operator()(Field field, const std::string& text) const {
    std::string& line = lines.emplace_back(Line{field, {}}).text;
    line.reserve(static_cast<std::size_t>(indent_of(field)) + text.size());
    line.append(static_cast<std::size_t>(indent_of(field)), ' ');
    line += text;
  }
};

}  // namespace

std::vector<Line> unindented_lines(const SectionBody& body) {
  std::vector<Line> lines;
  for_each_unindented_line(body, LineCollector{lines});
  return lines;
}

std::vector<Line> sense_block_lines(const SenseBlock& block) {
  std::vector<Line> lines;
  for_each_sense_block_line(block, LineCollector{lines});
  return lines;
}

}  // namespace quorvane::core
