#include "peers/menkarot/markers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace menkarot {
namespace {

struct Spelling {
  std::string_view text;
  Marker marker;
};

constexpr std::array<Spelling, 14> kMarkers = {{
    {"<KAT>", Marker::kKat},       {"<AEO>", Marker::kAeo},       {"<AMS>", Marker::kAms},
    {"<KM>", Marker::kKm},         {"<KM_EO1>", Marker::kKmEo1},  {"<KM_MS1>", Marker::kKmMs1},
    {"<K>", Marker::kK},           {"<LAT>", Marker::kLat},       {"<KM_EO2>", Marker::kKmEo2},
    {"<KM_MS2>", Marker::kKmMs2},  {"<A>", Marker::kA},           {"<H>", Marker::kH},
    {"<B>", Marker::kB},           {"<I>", Marker::kI},
}};

// Markers are ASCII; a record byte matches when it is the same letter in
// either case.
bool same_ascii_letter_case_ignored(char record_byte, char marker_byte) {
  if (record_byte == marker_byte) return true;
  return marker_byte >= 'A' && marker_byte <= 'Z' && record_byte == marker_byte + ('a' - 'A');
}

}  // namespace

std::string_view marker_text(Marker marker) {
  for (const Spelling& s : kMarkers) {
    if (s.marker == marker) return s.text;
  }
  return {};
}

std::optional<MarkerAt> marker_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || text[pos] != '<') return std::nullopt;
  const std::string_view rest = text.substr(pos);
  for (const Spelling& s : kMarkers) {
    if (rest.size() < s.text.size()) continue;
    bool same = true;
    for (std::size_t i = 1; i < s.text.size() && same; ++i) {
      same = same_ascii_letter_case_ignored(rest[i], s.text[i]);
    }
    if (same) return MarkerAt{pos, s.text.size(), s.marker};
  }
  return std::nullopt;
}

std::vector<MarkerAt> find_markers(std::string_view text, std::size_t from, std::size_t to) {
  std::vector<MarkerAt> found;
  to = std::min(to, text.size());
  for (std::size_t pos = from; pos < to;) {
    const void* hit = std::memchr(text.data() + pos, '<', to - pos);
    if (hit == nullptr) break;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (auto m = marker_at(text, pos)) {
      found.push_back(*m);
      pos += m->length;
    } else {
      ++pos;
    }
  }
  return found;
}

}  // namespace menkarot
