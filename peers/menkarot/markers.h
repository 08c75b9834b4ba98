// The markers of a translation record, as the engine and the dictionary
// compiler find them: the literal texts below, letter case ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace menkarot {

enum class Marker : std::uint8_t {
  kKat,    // <KAT>     ends the category text
  kAeo,    // <AEO>     ends the first field of a section body
  kAms,    // <AMS>     ends the second field
  kKm,     // <KM>      separates sense blocks
  kKmEo1,  // <KM_EO1>
  kKmMs1,  // <KM_MS1>
  kK,      // <K>       ends an equivalent item
  kLat,    // <LAT>
  kKmEo2,  // <KM_EO2>
  kKmMs2,  // <KM_MS2>  ends a sense block; what follows is ignored
  kA,      // <A>       separates sections
  kH,      // <H>       separates divisions
  kB,      // <B>       inline, inside equivalents
  kI,      // <I>       inline, inside equivalents
};

struct MarkerAt {
  std::size_t pos;
  std::size_t length;
  Marker marker;
};

// The marker's text as the record format writes it ("<KM_EO1>").
std::string_view marker_text(Marker marker);

// The marker that starts at `pos` of `text`, if one does.
std::optional<MarkerAt> marker_at(std::string_view text, std::size_t pos);

// Every marker that starts in [from, to) of `text`, in order.  Markers never
// overlap: each starts with "<" and holds no other.
std::vector<MarkerAt> find_markers(std::string_view text, std::size_t from = 0,
                                   std::size_t to = std::string_view::npos);

}  // namespace menkarot
