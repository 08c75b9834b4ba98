// Networks as read from a transducer file, held in flat arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "symbols.h"

namespace vastrel::fst {

enum class Side : std::uint8_t { kUpper, kLower };

// A label is one symbol (the same on both sides) or a pair, upper first.
struct Label {
  SymbolId upper = kEpsilon;
  SymbolId lower = kEpsilon;
  bool pair = false;

  SymbolId on(Side side) const { return side == Side::kUpper ? upper : lower; }
  friend bool operator==(const Label&, const Label&) = default;
};

inline Label single_label(SymbolId s) { return {s, s, false}; }

// A property value, as a flat tree: nodes[0] is the value itself and the
// elements of a sequence are indices into nodes, so that no value, however
// deeply nested, is ever walked or destroyed by recursion.
struct ObjectTree {
  struct Node {
    int type = 0;                     // object type 0 to 6
    int element_type = 0;             // sequences: the element type as read
    std::int64_t integer = 0;         // integer; character as set * 256 + code
    RawName name;                     // string; symbol name
    RawName package;                  // symbol package
    std::vector<std::uint8_t> bytes;  // byte block
    std::vector<std::uint32_t> elements;
  };
  std::vector<Node> nodes;

  const Node& root() const { return nodes.front(); }
};

struct Property {
  RawName name;
  ObjectTree value;
};

struct Arc {
  // Made without a value, so that a table of arcs about to be filled is not
  // cleared first.
  Arc() noexcept {}
  constexpr Arc(std::uint32_t l, std::uint32_t t) noexcept : label(l), target(t) {}

  std::uint32_t label;   // index into Network::labels
  std::uint32_t target;  // state number
};

struct Network {
  // Fields of the record as read.
  std::int64_t recorded_states = 1;
  std::int64_t recorded_arcs = 0;
  std::uint32_t flags = 0;
  std::vector<Property> properties;
  std::vector<SymbolId> atoms;  // local atom number i + 2
  std::vector<Label> labels;    // the record's label list, in file order
  bool epsilon_removed = false;  // the "**EPSILON**" label is in labels but not in the alphabet
  std::vector<SymbolId> sigma;  // symbol set, sorted

  // Standard networks: states 0..n-1 (0 is the start state), the arcs of
  // state s are arcs[first_arc[s] .. first_arc[s + 1]) in file order.
  std::vector<std::uint8_t> final{0};
  std::vector<std::uint32_t> first_arc{0, 0};
  std::vector<Arc> arcs;

  // Compacted networks (flag bit 9): the raw arc block.
  bool compacted = false;
  std::vector<std::uint8_t> block;
  std::uint64_t start_offset = 0;

  // The table that follows the trailer when flag bit 11 is set.
  std::vector<std::uint8_t> table;

  bool start_final() const { return final[0] != 0; }
  // The label alphabet is the label list without a removed "**EPSILON**".
  bool in_alphabet(const Label& label) const {
    return !(epsilon_removed && !label.pair && label.upper == kEpsilon);
  }
  // The first property of that name (compared as printed), or nullptr.
  const Property* property(std::string_view name) const {
    for (const auto& p : properties)
      if (text_from_raw(p.name) == name) return &p;
    return nullptr;
  }
};

}  // namespace vastrel::fst
