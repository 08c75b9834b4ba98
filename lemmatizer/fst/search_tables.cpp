#include "search_tables.h"

#include <algorithm>

namespace vastrel::fst {
namespace {

// The states in an order where every state comes before the states its arcs
// lead to; shorter than the state count when the network has a cycle.
std::vector<std::uint32_t> topological_order(const Network& net) {
  const std::size_t states = net.final.size();
  std::vector<std::uint32_t> incoming(states, 0);
  for (const Arc& a : net.arcs) ++incoming[a.target];
  std::vector<std::uint32_t> order;
  order.reserve(states);
  for (std::uint32_t s = 0; s < states; ++s)
    if (incoming[s] == 0) order.push_back(s);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t s = order[i];
    for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a)
      if (--incoming[net.arcs[a].target] == 0) order.push_back(net.arcs[a].target);
  }
  return order;
}

std::uint32_t saturating_add(std::uint32_t a, std::uint64_t b) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(kUnknownSteps, a + b));
}

void find_shape(const Network& net, const std::vector<std::uint32_t>& order, std::size_t path_limit,
                SearchShape& shape) {
  shape.known = true;
  const std::size_t states = net.final.size();
  if (order.size() != states) return;
  // Longest path from each state, in labels; the steps of its tree of paths.
  std::vector<std::uint32_t> height(states, 0);
  std::vector<std::uint32_t> steps(states, 0);
  for (std::size_t i = states; i-- > 0;) {
    const std::uint32_t s = order[i];
    std::uint32_t h = 0;
    std::uint32_t n = 1;
    for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a) {
      const std::uint32_t t = net.arcs[a].target;
      h = std::max(h, height[t] + 1);
      n = saturating_add(n, std::uint64_t{steps[t]} + 1);
    }
    if (h > path_limit) return;
    height[s] = h;
    steps[s] = n;
  }
  shape.subtree_steps = std::move(steps);
}

}  // namespace

void prepare_search(const Network& net, Side input_side, std::size_t path_limit, SearchShape& shape,
                    SearchTables& tables) {
  tables.arc_inputs.assign(net.arcs.size() + kInputPadding, kNoSymbol);
  for (std::size_t a = 0; a < net.arcs.size(); ++a) tables.arc_inputs[a] = net.labels[net.arcs[a].label].on(input_side);
  tables.lengths.clear();
  if (shape.known && shape.subtree_steps.empty()) return;
  const std::vector<std::uint32_t> order = topological_order(net);
  if (!shape.known) find_shape(net, order, path_limit, shape);
  if (shape.subtree_steps.empty()) return;
  tables.lengths.assign(net.final.size(), 0);
  for (std::size_t i = order.size(); i-- > 0;) {
    const std::uint32_t s = order[i];
    std::uint32_t mask = net.final[s] ? 1 : 0;
    for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a) {
      const std::uint32_t after = tables.lengths[net.arcs[a].target];
      constexpr std::uint32_t kOrMore = std::uint32_t{1} << kLengthsOrMore;
      mask |= tables.arc_inputs[a] == kEpsilon ? after : (after << 1) | (after & kOrMore);
    }
    tables.lengths[s] = mask;
  }
}

}  // namespace vastrel::fst
