/*
 * Turns a network read back from a file into a NetworkDescription, and turns that description into
 * text. describe gives each symbol a local atom number. It then walks the network through a
 * standard or compacted view, numbering states in the order they are first met and grouping the
 * arcs by source state into first_arc and arcs. It copies over the property values that are plain.
 * to_att reads that layout back state by state, and object_text prints a property's value tree
 * with an explicit stack instead of recursion.
 */
#include "describe.h"

#include <optional>
#include <unordered_map>

#include "views.h"

namespace vastrel::fst {

namespace {

// Numbers the states depth first from the start state, the order in which a
// reader creates them, and collects the arcs state by state.
// Stops after `max_arcs` arcs; returns false when it did.
template <class View>
bool walk(const View& view, NetworkDescription& d, std::size_t max_arcs) {
  struct Found {
    std::uint32_t source;
    NetworkDescription::Arc arc;
  };
  struct Frame {
    std::uint32_t state;
    views::Cursor cursor;
  };
  std::vector<Found> found;
  std::unordered_map<std::uint64_t, std::uint32_t> number;
  std::vector<Frame> stack;
  const views::StateRef start = view.start();
  number.emplace(start.id, 0);
  d.final.assign(1, view.is_final(start) ? 1 : 0);
  stack.push_back({0, view.begin(start)});
  bool complete = true;
  while (!stack.empty()) {
    if (found.size() >= max_arcs) {
      complete = false;
      break;
    }
    std::uint32_t label;
    views::StateRef target;
    const std::uint32_t source = stack.back().state;
    if (!view.next(stack.back().cursor, label, target)) {
      stack.pop_back();
      continue;
    }
    // A target that already has a number keeps it. A new target takes the next number, the count
    // of states so far, and is pushed, so its arcs are read before the current state's remaining
    // arcs.
    auto [it, fresh] = number.emplace(target.id, static_cast<std::uint32_t>(d.final.size()));
    found.push_back({source, {label, it->second}});
    if (fresh) {
      d.final.push_back(view.is_final(target) ? 1 : 0);
      stack.push_back({it->second, view.begin(target)});
    }
  }
  // This is a counting sort by source. Each arc adds one at first_arc[source + 1], and a running
  // sum then turns those counts into start offsets. For example, with two states and arcs from
  // states 0, 1 and 0, the counts [0,2,1] become [0,2,3].
  d.first_arc.assign(d.final.size() + 1, 0);
  for (const Found& x : found) ++d.first_arc[x.source + 1];
  for (std::size_t s = 1; s < d.first_arc.size(); ++s) d.first_arc[s] += d.first_arc[s - 1];
  d.arcs.resize(found.size());
  // next starts as each state's first offset. Placing the arcs in the order they were found keeps
  // each state's arcs in the order the view gave them.
  std::vector<std::uint32_t> next(d.first_arc.begin(), d.first_arc.end() - 1);
  for (const Found& x : found) d.arcs[next[x.source]++] = x.arc;
  return complete;
}

std::optional<PropertyValue> plain_value(const ObjectTree& tree) {
  const ObjectTree::Node& root = tree.root();
  switch (root.type) {
    case format::kObjectInteger:
      return PropertyValue{root.integer};
    case format::kObjectString:
      return PropertyValue{text_from_raw(root.name)};
    case format::kObjectSequence4:
    case format::kObjectSequence: {
      // Only a kObjectSequence whose elements are all strings becomes a value; a kind-4 sequence
      // is left out.
      if (root.type != format::kObjectSequence) return std::nullopt;
      std::vector<std::string> items;
      for (std::uint32_t e : root.elements) {
        if (tree.nodes[e].type != format::kObjectString) return std::nullopt;
        items.push_back(text_from_raw(tree.nodes[e].name));
      }
      return PropertyValue{std::move(items)};
    }
    default:
      return std::nullopt;
  }
}

std::string att_symbol(const std::string& name) {
  if (name == " ") return "@_SPACE_@";
  if (name == "\t") return "@_TAB_@";
  return name;
}

}  // namespace

NetworkDescription describe(const Network& net, std::string* error) {
  NetworkDescription d;
  std::unordered_map<SymbolId, int> atom_number;
  for (std::size_t i = 0; i < net.atoms.size(); ++i) {
    d.atoms.push_back(symbols().text(net.atoms[i]));
    // Atom numbers start at 2, because to_att subtracts 2 to index atoms.
    atom_number.emplace(net.atoms[i], static_cast<int>(i) + 2);
  }
  auto local = [&](SymbolId s, bool pair) {
    if (s == kEpsilon) return kEpsilonAtom;
    // Inside a pair, the unknown symbol becomes -1 rather than kOtherAtom, which lets to_att print
    // it as the unknown symbol. A symbol missing from the atoms maps to kOtherAtom.
    if (s == kOther) return pair ? -1 : kOtherAtom;
    auto it = atom_number.find(s);
    return it == atom_number.end() ? kOtherAtom : it->second;
  };
  for (const Label& l : net.labels) d.labels.push_back({local(l.upper, l.pair), local(l.lower, l.pair)});

  if (!net.compacted) {
    walk(views::StandardView(net), d, SIZE_MAX);
  } else if (!net.block.empty() && net.block[0] <= format::kKindMaxFileKind) {
    if (!walk(views::CompactView(net, net.block[0]), d, net.block.size()) && error != nullptr)
      *error = "the states of the arc block overlap";
  } else {
    // A compacted network without a usable block is described as its start state alone, with no
    // arcs.
    d.final.assign(1, net.start_final() ? 1 : 0);
    d.first_arc.assign(2, 0);
  }

  for (const Property& p : net.properties)
    if (auto v = plain_value(p.value)) d.properties.emplace_back(text_from_raw(p.name), std::move(*v));
  d.table = net.table;
  return d;
}

std::string to_att(const NetworkDescription& d) {
  auto name = [&](int atom, bool pair) -> std::string {
    if (atom == kEpsilonAtom) return "@0@";
    if (atom == kOtherAtom || atom == -1) return pair ? "@_UNKNOWN_SYMBOL_@" : "@_IDENTITY_SYMBOL_@";
    return att_symbol(d.atoms[static_cast<std::size_t>(atom - 2)]);
  };
  std::string out;
  for (std::size_t s = 0; s < d.final.size(); ++s) {
    for (std::uint32_t a = d.first_arc[s]; a < d.first_arc[s + 1]; ++a) {
      const auto& label = d.labels[d.arcs[a].label];
      // For example, a label {3,3} is not a pair and prints atom 3 on both sides.
      // {kOtherAtom,kOtherAtom} prints the identity symbol twice, while any side holding -1 makes
      // the label a pair and prints the unknown symbol.
      const bool pair = !(label.upper == label.lower && label.upper != -1);
      out += std::to_string(s) + '\t' + std::to_string(d.arcs[a].target) + '\t' + name(label.upper, pair) + '\t' +
             name(label.lower, pair) + '\n';
    }
    if (d.final[s]) out += std::to_string(s) + '\n';
  }
  return out;
}

std::string object_text(const ObjectTree& tree) {
  // Iterative, so that no nesting depth can exhaust the stack.
  std::string out;
  struct Frame {
    std::uint32_t node;
    std::size_t next;
  };
  std::vector<Frame> stack{{0, 0}};
  // A node's own text is written only when it is first pushed. Coming back to it from a child
  // writes only a separator or a closing parenthesis.
  bool first_visit = true;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const ObjectTree::Node& n = tree.nodes[top.node];
    const bool sequence = n.type == format::kObjectSequence4 || n.type == format::kObjectSequence;
    if (first_visit) {
      switch (n.type) {
        case format::kObjectInteger:
          out += std::to_string(n.integer);
          break;
        case format::kObjectCharacter:
        case format::kObjectString:
          out += '"' + text_from_raw(n.name) + '"';
          break;
        case format::kObjectSymbol:
          out += text_from_raw(n.package) + "::" + text_from_raw(n.name);
          break;
        case format::kObjectByteBlock:
          out += "#<" + std::to_string(n.bytes.size()) + " bytes>";
          break;
        default:
          // Sequences open their parenthesis here and close it once their last element is done.
          out += '(';
      }
    }
    if (!sequence || top.next == n.elements.size()) {
      if (sequence) out += ')';
      stack.pop_back();
      first_visit = false;
      continue;
    }
    // Elements after the first are separated by one space, so "(a b)" has no trailing space.
    if (top.next > 0) out += ' ';
    const std::uint32_t child = n.elements[top.next++];
    stack.push_back({child, 0});
    first_visit = true;
  }
  return out;
}

}  // namespace vastrel::fst
