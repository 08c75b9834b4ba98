/*
 * Test helpers that read a NetworkDescription directly: they spell atoms in pair-file syntax,
 * split a side into symbols, list all paths or those matching an input side, and check the arrays'
 * structure. All walk the same layout: state s owns arcs[first_arc[s]] up to first_arc[s + 1],
 * each arc's label indexes labels, and each side of a label is a local atom number (0 epsilon, 1
 * other, n >= 2 meaning atoms[n - 2]). The walks recurse with no visited set, so all_paths ends
 * only on networks without cycles.
 */
#include "tests/fstc/network_paths.h"

#include <map>
#include <set>
#include <tuple>

#include "tools/fstc/pair_syntax.h"

namespace tolmeda::fstc::testing {
namespace {

using vastrel::fst::NetworkDescription;

// Epsilon is spelled as nothing, and "other" or a negative number (lookup's -2 for unknown names)
// as {**OTHER**}; for example, local 3 names atoms[1].
std::string atom_name(const NetworkDescription& net, int local) {
  if (local == vastrel::fst::kEpsilonAtom) return "";
  if (local == vastrel::fst::kOtherAtom || local < 0) return "{**OTHER**}";
  return show_symbol(net.atoms.at(static_cast<std::size_t>(local - 2)));
}

int side_of(const NetworkDescription::Label& label, Side side) {
  return side == Side::kUpper ? label.upper : label.lower;
}

// Depth-first search over arcs in their stored order, so results come out in the network's own
// order, which the order tests compare.
struct Search {
  const NetworkDescription& net;
  Side input_side;
  std::vector<int> tokens;
  std::vector<std::uint32_t> path;
  std::vector<std::string> results;

  void visit(std::uint32_t state, std::size_t next) {
    const Side output_side = input_side == Side::kUpper ? Side::kLower : Side::kUpper;
    // A match at a final state is recorded, but the walk still goes on, because arcs with epsilon
    // on the input side can reach further results.
    if (next == tokens.size() && net.final[state] != 0) {
      std::string text;
      for (std::uint32_t label : path) text += atom_name(net, side_of(net.labels[label], output_side));
      results.push_back(text);
    }
    for (std::uint32_t a = net.first_arc[state]; a < net.first_arc[state + 1]; ++a) {
      const auto& arc = net.arcs[a];
      const int in = side_of(net.labels[arc.label], input_side);
      path.push_back(arc.label);
      // An epsilon input consumes no token; any other arc must equal the next token, and -2 never
      // does.
      if (in == vastrel::fst::kEpsilonAtom) {
        visit(arc.target, next);
      } else if (next < tokens.size() && in == tokens[next]) {
        visit(arc.target, next + 1);
      }
      path.pop_back();
    }
  }
};

}  // namespace

// Braces and backslashes get a backslash. Only names longer than one character are wrapped in
// braces, so "{" shows as \{ and "+X" as {+X}.
std::string show_symbol(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '{' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return name.size() == 1 ? out : "{" + out + "}";
}

std::vector<std::string> split_line_side(std::string_view text) {
  SymbolList list;
  std::string error;
  std::vector<std::string> out;
  // A parse error becomes one "<error>" element, so comparisons fail visibly instead of stopping.
  if (!parse_side(text, &list, &error)) return {"<" + error + ">"};
  for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i]);
  return out;
}

std::vector<std::string> lookup(const NetworkDescription& net, Side input_side, std::string_view input) {
  Search search{net, input_side, {}, {}, {}};
  for (const std::string& name : split_line_side(input)) {
    // Names the network lacks keep -2; with duplicate atoms, the last one wins.
    int local = -2;  // matches no arc
    for (std::size_t i = 0; i < net.atoms.size(); ++i) {
      if (net.atoms[i] == name) local = static_cast<int>(i) + 2;
    }
    search.tokens.push_back(local);
  }
  search.visit(0, 0);
  return search.results;
}

std::vector<std::pair<std::string, std::string>> all_paths(const NetworkDescription& net) {
  std::vector<std::pair<std::string, std::string>> out;
  struct Walk {
    const NetworkDescription& net;
    std::vector<std::pair<std::string, std::string>>& out;
    void visit(std::uint32_t state, const std::string& upper, const std::string& lower) {
      if (net.final[state] != 0) out.emplace_back(upper, lower);
      for (std::uint32_t a = net.first_arc[state]; a < net.first_arc[state + 1]; ++a) {
        const auto& label = net.labels[net.arcs[a].label];
        visit(net.arcs[a].target, upper + atom_name(net, label.upper), lower + atom_name(net, label.lower));
      }
    }
  } walk{net, out};
  walk.visit(0, "", "");
  return out;
}

std::string check_structure(const NetworkDescription& net) {
  const std::size_t n = net.final.size();
  if (n == 0) return "no state";
  if (net.first_arc.size() != n + 1 || net.first_arc.front() != 0 || net.first_arc.back() != net.arcs.size()) {
    return "arc ranges do not cover the arcs";
  }
  for (const auto& label : net.labels) {
    const int atoms = static_cast<int>(net.atoms.size()) + 2;
    if (label.upper < 0 || label.upper >= atoms || label.lower < 0 || label.lower >= atoms) return "bad label";
    if (label.upper == 0 && label.lower == 0) return "epsilon label";
  }
  std::set<std::tuple<int, int>> seen_labels;
  for (const auto& label : net.labels) {
    if (!seen_labels.insert({label.upper, label.lower}).second) return "label twice in the alphabet";
  }
  // Keyed by finality together with the ordered list of (label, target) pairs; two states with the
  // same key could be merged, so a minimal network has none.
  std::map<std::pair<bool, std::vector<std::pair<std::uint32_t, std::uint32_t>>>, std::size_t> seen_states;
  for (std::size_t s = 0; s < n; ++s) {
    if (net.first_arc[s] > net.first_arc[s + 1]) return "arc ranges out of order";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a) {
      if (net.arcs[a].label >= net.labels.size() || net.arcs[a].target >= n) return "bad arc";
      // The start state must have no incoming arcs.
      if (net.arcs[a].target == 0) return "arc back to the start state";
      arcs.emplace_back(net.arcs[a].label, net.arcs[a].target);
    }
    if (!seen_states.emplace(std::make_pair(net.final[s] != 0, arcs), s).second) {
      return "states " + std::to_string(seen_states[{net.final[s] != 0, arcs}]) + " and " + std::to_string(s) +
             " are alike";
    }
  }
  // An empty string means no problem was found; otherwise the first problem found is described.
  return "";
}

}  // namespace tolmeda::fstc::testing
