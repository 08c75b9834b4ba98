/*
 * Builds the flat per-direction tables a search reads: each arc's input symbol, the output-side
 * text of each label, per-token lists of the start state's arcs, and, for networks without cycles,
 * what each state can still reach. prepare_inputs must run first, because prepare_start and
 * prepare_reach read arc_inputs. prepare_reach visits states in reverse topological order so that
 * every arc's target is finished before its source. The SearchShape it fills on the first call is
 * reused by later calls, which skip the shape work, or stop at once when it recorded a cycle or an
 * overlong path.
 */
#include "search_tables.h"

#include <algorithm>

namespace vastrel::fst {
namespace {

// The states in an order where every state comes before the states its arcs
// lead to; shorter than the state count when the network has a cycle.
std::vector<std::uint32_t> topological_order(const Network& net) {
  // final has one entry per state, so its size is the state count.
  const std::size_t states = net.final.size();
  std::vector<std::uint32_t> incoming(states, 0);
  for (const Arc& a : net.arcs) ++incoming[a.target];
  std::vector<std::uint32_t> order;
  order.reserve(states);
  for (std::uint32_t s = 0; s < states; ++s)
    if (incoming[s] == 0) order.push_back(s);
  // order grows while it is walked: a state is appended once its last incoming arc from an ordered
  // state is counted off, so states on a cycle, or reached only through one, never get in.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t s = order[i];
    for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a)
      if (--incoming[net.arcs[a].target] == 0) order.push_back(net.arcs[a].target);
  }
  return order;
}

std::uint32_t saturating_add(std::uint32_t a, std::uint64_t b) {
  // The sum is taken in 64 bits and clamped, so an oversized tree reads as kUnknownSteps rather
  // than wrapping.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(kUnknownSteps, a + b));
}

}  // namespace

std::size_t StartArcs::find(SymbolId token) const {
  const auto it = std::lower_bound(symbols.begin(), symbols.end(), token);
  // A token that the start state never reads gets index symbols.size(), the last list, which holds
  // only the arcs that read nothing.
  return it == symbols.end() || *it != token ? symbols.size() : static_cast<std::size_t>(it - symbols.begin());
}

namespace {

void prepare_start(const Network& net, const SymbolId* inputs, StartArcs& start) {
  start = StartArcs{};
  const std::uint32_t b = net.first_arc[0];
  const std::uint32_t e = net.first_arc[1];
  std::size_t empty = 0;
  for (std::uint32_t a = b; a < e; ++a) {
    if (inputs[a] == kEpsilon)
      ++empty;
    else
      start.symbols.push_back(inputs[a]);
  }
  std::sort(start.symbols.begin(), start.symbols.end());
  start.symbols.erase(std::unique(start.symbols.begin(), start.symbols.end()), start.symbols.end());
  // Every list repeats the arcs that read nothing.
  const std::uint64_t size = std::uint64_t{e - b - empty} + (start.symbols.size() + 1) * std::uint64_t{empty};
  // Over the cap the symbols are cleared and made stays false, so the search falls back to reading
  // every start arc.
  if (size > 2 * std::uint64_t{e - b} + 64) {
    start.symbols.clear();
    return;
  }
  start.places.reserve(static_cast<std::size_t>(size));
  start.first.reserve(start.symbols.size() + 2);
  // Lists follow the sorted symbols, so list i belongs to symbols[i], as find and by_symbol
  // assume.
  for (SymbolId symbol : start.symbols) {
    start.first.push_back(static_cast<std::uint32_t>(start.places.size()));
    for (std::uint32_t a = b; a < e; ++a)
      if (inputs[a] == symbol || inputs[a] == kEpsilon) start.places.push_back(a);
  }
  start.first.push_back(static_cast<std::uint32_t>(start.places.size()));
  for (std::uint32_t a = b; a < e; ++a)
    if (inputs[a] == kEpsilon) start.places.push_back(a);
  // This closing bound gives first its symbols.size() + 2 entries.
  start.first.push_back(static_cast<std::uint32_t>(start.places.size()));
  // Symbols numbered below this are looked up by number (4 KiB at most).
  constexpr SymbolId kDirectBelow = 1024;
  // Numbers in the range that the start state does not read map to symbols.size(), the empty-arc
  // list; list() sends numbers past the table there too.
  if (!start.symbols.empty() && start.symbols.front() >= 0 && start.symbols.back() < kDirectBelow) {
    start.by_symbol.assign(static_cast<std::size_t>(start.symbols.back()) + 1,
                           static_cast<std::uint32_t>(start.symbols.size()));
    for (std::size_t i = 0; i < start.symbols.size(); ++i)
      start.by_symbol[static_cast<std::size_t>(start.symbols[i])] = static_cast<std::uint32_t>(i);
  }
  start.made = true;
}

}  // namespace

void prepare_inputs(const Network& net, Side input_side, SearchTables& tables) {
  const std::size_t n = net.arcs.size();
  tables.arc_inputs.resize(n + kInputPadding);
  SymbolId* inputs = tables.arc_inputs.data();
  const Arc* arcs = net.arcs.data();
  // Each label's input symbol first: the arcs then take one load each.
  std::vector<SymbolId> by_label(net.labels.size());
  for (std::size_t l = 0; l < by_label.size(); ++l) by_label[l] = net.labels[l].on(input_side);
  const SymbolId* input_of = by_label.data();
  // One load per arc, through the cached input symbol of its label.
  for (std::size_t a = 0; a < n; ++a) inputs[a] = input_of[arcs[a].label];
  // Reads past the last arc see kNoSymbol.
  std::fill(inputs + n, inputs + n + kInputPadding, kNoSymbol);
  // prepare_start reads the inputs just filled, so it must come after them.
  prepare_start(net, inputs, tables.start);

  const Side output_side = input_side == Side::kLower ? Side::kUpper : Side::kLower;
  const SymbolTable& table = symbols();
  // Starting with 0 and pushing once per label gives label i the span [label_start[i],
  // label_start[i + 1]); an empty-symbol output gives an empty span.
  tables.label_start.assign(1, 0);
  tables.label_start.reserve(net.labels.size() + 1);
  tables.label_text.clear();
  for (const Label& label : net.labels) {
    const SymbolId s = label.on(output_side);
    if (s != kEpsilon) {
      const std::string& name = table.text(s);
      tables.label_text.insert(tables.label_text.end(), name.begin(), name.end());
    }
    tables.label_start.push_back(static_cast<std::uint32_t>(tables.label_text.size()));
  }
  tables.label_text.resize(tables.label_text.size() + kLabelTextPadding, '\0');
}

void prepare_reach(const Network& net, std::size_t path_limit, SearchShape& shape, SearchTables& tables) {
  // Set before any early return, so reach_due stays false even when no reach is made.
  tables.reach_tried = true;
  tables.reach.clear();
  tables.closure_steps.clear();
  // A known shape with no steps means a cycle or overlong path was found before; reach stays
  // empty.
  if (shape.known && shape.subtree_steps.empty()) return;
  const std::vector<std::uint32_t> order = topological_order(net);
  const std::size_t states = net.final.size();
  if (order.size() != states) {
    shape.known = true;
    shape.subtree_steps.clear();
    return;
  }
  // The shape does not depend on direction, so only the first call builds it.
  const bool find_shape = !shape.known;
  // Longest path from each state, in labels, while the shape is found.
  std::vector<std::uint32_t> height(find_shape ? states : 0, 0);
  if (find_shape) shape.subtree_steps.assign(states, 0);
  std::uint32_t* steps = shape.subtree_steps.data();
  tables.reach.assign(states, Reach{});
  tables.closure_steps.assign(states, kUnknownSteps);
  Reach* reach = tables.reach.data();
  std::uint32_t* closure = tables.closure_steps.data();
  const SymbolId* inputs = tables.arc_inputs.data();
  const Arc* arcs = net.arcs.data();
  const std::uint32_t* first_arc = net.first_arc.data();
  constexpr std::uint32_t kOrMore = std::uint32_t{1} << kLengthsOrMore;
  for (std::size_t i = states; i-- > 0;) {
    const std::uint32_t s = order[i];
    // Bit 0 is set when the state is final with zero symbols left.
    std::uint32_t mask = net.final[s] ? 1 : 0;
    std::uint32_t first = 1;
    // The state itself counts as one step; each arc adds one, and each empty arc adds its target's
    // closure.
    std::uint64_t closed = 1;
    std::uint32_t h = 0;
    std::uint32_t n = 1;
    for (std::uint32_t a = first_arc[s]; a < first_arc[s + 1]; ++a) {
      const std::uint32_t t = arcs[a].target;
      const std::uint32_t after = reach[t].lengths;
      // An empty arc passes the target's mask through unchanged; a reading arc shifts it by one,
      // keeping bit 31. For example, 0b101 becomes 0b1010.
      mask |= inputs[a] == kEpsilon ? after : (after << 1) | (after & kOrMore);
      ++closed;
      if (inputs[a] == kEpsilon) {
        first |= reach[t].first;
        closed += closure[t];
      } else {
        first |= first_bit(inputs[a]);
      }
      if (find_shape) {
        h = std::max(h, height[t] + 1);
        // For example, a state with two arcs to leaves (1 step each) gets 1 + 2 + 2 = 5.
        n = saturating_add(n, std::uint64_t{steps[t]} + 1);
      }
    }
    reach[s].lengths = mask;
    // Past the limit, first keeps its all-bits default and closure stays kUnknownSteps, so neither
    // can rule anything out.
    if (closed < kUnknownSteps) {
      reach[s].first = first;
      closure[s] = static_cast<std::uint32_t>(closed);
    }
    if (find_shape) {
      // An overlong path drops the shape and reach alike, so later calls return at once.
      if (h > path_limit) {
        shape.known = true;
        shape.subtree_steps.clear();
        tables.reach.clear();
        tables.closure_steps.clear();
        return;
      }
      height[s] = h;
      steps[s] = n;
    }
  }
  shape.known = true;
}

}  // namespace vastrel::fst
