// Flat tables that the search of a standard network reads, made once per
// network and direction from its states and arcs.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "network.h"

namespace vastrel::fst {

// The search reads this many input symbols past a state's last arc at once;
// the arc inputs carry as many entries more, never an arc's.
inline constexpr std::size_t kInputPadding = 8;
// Bytes that may be read past the last label text at once.
inline constexpr std::size_t kLabelTextPadding = 8;
// Bit kLengthsOrMore of a lengths mask stands for this many input symbols or
// more.
inline constexpr unsigned kLengthsOrMore = 31;
inline constexpr std::uint32_t kUnknownSteps = std::numeric_limits<std::uint32_t>::max();

// What a network looks like to a search, whatever its direction.
struct SearchShape {
  bool known = false;
  // For each state, the steps (state entries and arcs read) a search entered
  // there takes at most, whatever the input: the size of the tree of its
  // paths, kUnknownSteps when larger.  Empty when the network has a cycle or
  // a path longer than `path_limit`: a search may then not pass any state by.
  std::vector<std::uint32_t> subtree_steps;
};

// What a search entered at a state can still meet.
struct Reach {
  // Bit r set when a final state can be reached from the state reading
  // exactly r input symbols (bit kLengthsOrMore: that many or more).
  std::uint32_t lengths = 0;
  // The input symbols the state can read next, itself or after arcs that
  // read nothing: bit first_bit(s) for each symbol s, and bit 0 always (the
  // end of the tokens reads as the empty symbol, which is bit 0).  All bits
  // when the steps of its empty arcs are not known (closure_steps).
  std::uint32_t first = ~std::uint32_t{0};
};

// The bit of an input symbol in Reach::first; symbols share bits.
inline std::uint32_t first_bit(SymbolId symbol) {
  return std::uint32_t{1} << (static_cast<std::uint16_t>(symbol) & 31u);
}

// The start state's arcs by the first token of a search: for each input
// symbol read there, the places of the arcs that read it or read nothing,
// in arc order; then the places of those that read nothing, for any other
// token.  A search reads these instead of every arc of the start state.
struct StartArcs {
  bool made = false;
  std::vector<SymbolId> symbols;     // sorted
  std::vector<std::uint32_t> first;  // list i: places[first[i] .. first[i + 1]), symbols.size() + 1 lists
  std::vector<std::uint32_t> places;
  // The list of each symbol by its number, when the numbers are small.
  std::vector<std::uint32_t> by_symbol;

  // The list for `token` as [*begin, *end).
  void list(SymbolId token, const std::uint32_t** begin, const std::uint32_t** end) const {
    std::size_t i = symbols.size();
    if (token >= 0 && static_cast<std::size_t>(token) < by_symbol.size())
      i = by_symbol[static_cast<std::size_t>(token)];
    else if (by_symbol.empty())
      i = find(token);
    *begin = places.data() + first[i];
    *end = places.data() + first[i + 1];
  }

 private:
  std::size_t find(SymbolId token) const;
};

// The arcs of a network by their input side in one direction.
struct SearchTables {
  // The input-side symbol of every arc, in arc order, then kInputPadding
  // entries of kNoSymbol.
  std::vector<SymbolId> arc_inputs;
  // The text of every label on the output side, as path_to_text writes it
  // (nothing for the empty symbol): label i spells
  // label_text[label_start[i] .. label_start[i + 1]).  kLabelTextPadding
  // bytes follow the last text.
  std::vector<std::uint32_t> label_start;
  std::vector<char> label_text;
  // Not made when the lists would hold more than twice as many places as
  // the start state has arcs (and a few).
  StartArcs start;
  // What can follow each state.  Empty until made, and when the shape's
  // subtree_steps is.
  std::vector<Reach> reach;
  // For each state with reach: the steps a search entered there takes when
  // none of the symbols it can read next is the next token: the state, all
  // its arcs, and the same for the states its empty arcs lead to.
  // kUnknownSteps when larger.
  std::vector<std::uint32_t> closure_steps;
  // Whether reach was made (or found impossible to make).
  bool reach_tried = false;
  // Steps taken by the searches that ran before reach was made.
  std::uint64_t unpruned_steps = 0;

  bool ready(const Network& net) const { return arc_inputs.size() == net.arcs.size() + kInputPadding; }
  // Making reach costs about one pass over the network: it pays once the
  // searches without them have taken as many steps.
  bool reach_due(const Network& net) const {
    return !reach_tried && unpruned_steps >= net.arcs.size() + net.final.size();
  }
};

// The bit of `remaining` input symbols in a lengths mask.
inline std::uint32_t length_bit(std::uint32_t remaining) {
  return std::uint32_t{1} << (remaining < kLengthsOrMore ? remaining : kLengthsOrMore);
}

// Fills the arc inputs of `tables` for the standard network `net` searched
// on `input_side`.
void prepare_inputs(const Network& net, Side input_side, SearchTables& tables);
// Fills `shape` (once) and the reach of `tables`, whose arc inputs are
// ready.
void prepare_reach(const Network& net, std::size_t path_limit, SearchShape& shape, SearchTables& tables);

}  // namespace vastrel::fst
