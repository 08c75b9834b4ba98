// A plain model of the lookup's depth-first search over a network
// description, for checking what a compiled network accepts and in which
// order, without the file format in between.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fst/writer.h"

namespace tolmeda::fstc::testing {

enum class Side { kUpper, kLower };

// Writes symbols back in the pair syntax: multi-character names in braces,
// "{", "}" and "\" escaped.
std::string show_symbol(std::string_view name);

// The symbols of a side written in the pair syntax, e.g. "ab{+PL}".
std::vector<std::string> split_line_side(std::string_view text);

// The results of a search whose input (symbols in the pair syntax) is matched
// on `input_side`: the other side of each accepted path, in search order.
// Input-side epsilons are followed as the lookup does: a final state reports
// before the epsilon arcs leaving it.
std::vector<std::string> lookup(const vastrel::fst::NetworkDescription& net, Side input_side,
                                std::string_view input);

// Every path from the start state as (upper, lower), in depth-first order.
// The network must be acyclic.
std::vector<std::pair<std::string, std::string>> all_paths(const vastrel::fst::NetworkDescription& net);

// Checks the description's own invariants (arc ranges, label and state
// numbers, no two states alike); returns "" or what is wrong.
std::string check_structure(const vastrel::fst::NetworkDescription& net);

}  // namespace tolmeda::fstc::testing
