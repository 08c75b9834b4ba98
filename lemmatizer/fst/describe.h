// Turning networks that were read back into plain descriptions and text:
// for the tools (info, dump, converting a file to another layout) and for
// checking that writing and reading give the same network.
#pragma once

#include <string>

#include "network.h"
#include "writer.h"

namespace vastrel::fst {

// The network as the writer takes it.  States are numbered depth first from
// the start state, arcs in order, as the reader numbers a standard network;
// a compacted network is walked the same way.  Properties whose values are
// not an integer, a string or a sequence of strings are left out.
//
// A compacted block holds each arc once, in at least two bytes; a block whose
// states overlap (one state's arcs running on into another's) could describe
// far more arcs than that.  The walk stops once it has found as many arcs as
// the block has bytes, and *error (when given) says so; it is left alone
// otherwise.
NetworkDescription describe(const Network& network, std::string* error = nullptr);

// The network in AT&T text: one line "source TAB target TAB upper TAB lower"
// per arc and one line "state" per final state, state by state.  The empty
// symbol prints as "@0@", "**OTHER**" as "@_IDENTITY_SYMBOL_@" when it is a
// label of its own and "@_UNKNOWN_SYMBOL_@" inside a pair.
std::string to_att(const NetworkDescription& network);

// A property value as text: integers in decimal, strings in double quotes,
// symbols as package::name, sequences in parentheses.
std::string object_text(const ObjectTree& value);

}  // namespace vastrel::fst
