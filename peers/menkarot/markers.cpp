/*
 * Recognizes the fixed marker spellings of a record. kMarkers pairs each Marker with its spelling:
 * marker_text reads the table one way and marker_at the other. find_markers walks a range with
 * memchr and tries marker_at at each '<' it finds.
 */
#include "peers/menkarot/markers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/text.h"

namespace menkarot {
namespace {

struct Spelling {
  std::string_view text;
  Marker marker;
};

// Each spelling ends in its only '>', so none is a prefix of another and at most one can match at
// a position. The table's order therefore never changes a result.
constexpr std::array<Spelling, 14> kMarkers = {{
    {"<KAT>", Marker::kKat},       {"<AEO>", Marker::kAeo},       {"<AMS>", Marker::kAms},
    {"<KM>", Marker::kKm},         {"<KM_EO1>", Marker::kKmEo1},  {"<KM_MS1>", Marker::kKmMs1},
    {"<K>", Marker::kK},           {"<LAT>", Marker::kLat},       {"<KM_EO2>", Marker::kKmEo2},
    {"<KM_MS2>", Marker::kKmMs2},  {"<A>", Marker::kA},           {"<H>", Marker::kH},
    {"<B>", Marker::kB},           {"<I>", Marker::kI},
}};

}  // namespace

// A linear scan of the 14 pairs. A value missing from the table gives the empty view.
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
    // A spelling longer than what is left of the text cannot match, as at the very end of a
    // record.
    if (rest.size() < s.text.size()) continue;
    // Markers are ASCII; a record byte matches the same letter in either case.
    if (platform::equals_ignoring_ascii_case(rest.substr(0, s.text.size()), s.text)) {
      return MarkerAt{pos, s.text.size(), s.marker};
    }
  }
  return std::nullopt;
}

std::vector<MarkerAt> find_markers(std::string_view text, std::size_t from, std::size_t to) {
  std::vector<MarkerAt> found;
  // Clamping lets npos mean the end. A marker that starts before `to` is matched against the whole
  // text and may end past `to`.
  to = std::min(to, text.size());
  for (std::size_t pos = from; pos < to;) {
    const void* hit = std::memchr(text.data() + pos, '<', to - pos);
    if (hit == nullptr) break;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (auto m = marker_at(text, pos)) {
      found.push_back(*m);
      // Skipping the marker's length is exact because markers never overlap. After a lone '<', the
      // scan moves on by one byte.
      pos += m->length;
    } else {
      ++pos;
    }
  }
  return found;
}

}  // namespace menkarot
