// Writing transducer files.
//
// The library itself only reads transducer files; this writer serves the
// compiler and the tests.  A network is handed over as a plain description
// (symbols, labels, states with ordered arcs, properties) and written in the
// standard layout or as a compacted arc block of kind 0 to 4.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

namespace vastrel::fst {

// Local atom numbers of a network: 0 and 1 are the two built-in symbols,
// atoms[i] is local number i + 2.
inline constexpr int kEpsilonAtom = 0;
inline constexpr int kOtherAtom = 1;

// A property value.  Only what the kit's own files use.
struct PropertyValue {
  // integer, string, or a sequence of strings (e.g. BLOCKING-SYMBOLS)
  std::variant<std::int64_t, std::string, std::vector<std::string>> value;
};

struct NetworkDescription {
  // Symbol names (Windows-1252 bytes), in atom-sequence order.
  std::vector<std::string> atoms;

  // Label alphabet in file order.  Components are local atom numbers; -1 is
  // the OTHER component of a tuple.  upper == lower (and not -1) is written as
  // an identity label.
  struct Label {
    int upper = 0;
    int lower = 0;
  };
  std::vector<Label> labels;

  // States 0..n-1 with their arcs in the order they must keep.  State 0 is
  // the start state; the writer renumbers the others as the layout needs.
  struct Arc {
    std::uint32_t label = 0;   // index into labels
    std::uint32_t target = 0;  // state index
  };
  std::vector<std::uint8_t> final;           // one per state
  std::vector<std::uint32_t> first_arc;      // n + 1 entries: arcs of s are [first_arc[s], first_arc[s+1])
  std::vector<Arc> arcs;

  // Properties in the order they are written.
  std::vector<std::pair<std::string, PropertyValue>> properties;

  // When not empty, written after the record's trailer as a byte block (a
  // number n, then n bytes) and announced by network flag bit 11.
  std::vector<std::uint8_t> table;
};

enum class Layout {
  kStandard,
  kCompact0,  // destinations as variable-length numbers
  kCompact1,  // destinations as 1-byte offsets
  kCompact2,
  kCompact3,
  kCompact4,
};

// Writes a whole file (header and one record per network).  Returns false and
// sets *error when a network cannot be written in the chosen layout (for
// instance an offset that does not fit the kind's width).
bool write_transducer_file(std::ostream& out, const std::vector<NetworkDescription>& networks,
                           Layout layout, std::string* error);

// The same with a fixed file date (seconds since 1970, written as the header's
// date field and date text) instead of the present moment, so that the same
// networks always give the same bytes.
bool write_transducer_file(std::ostream& out, const std::vector<NetworkDescription>& networks,
                           Layout layout, std::int64_t file_time, std::string* error);

}  // namespace vastrel::fst
