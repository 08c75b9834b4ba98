// Transducer files for the lemmatizers' tests, made in the test from
// (analysis, word form) pairs with the kit's writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tolmeda::testing {

// Upper side (analysis) first, lower side (word form) second; Windows-1252
// bytes, one symbol per byte.
using Pair = std::pair<std::string, std::string>;

// The bytes of a transducer file with one path per pair, all leaving the
// start state in the order of the pairs, the two sides aligned byte by byte
// from the start (the shorter one padded with the empty symbol).  Both the
// analyses of a form and the forms of an analysis therefore come in the
// order of the pairs.
std::string transducer_of_pairs(const std::vector<Pair>& pairs);

// The folder of the build's add-in (TOLMEDA_ADDIN_DIR), where the libraries
// and the sample transducers lie.
std::string built_addin_folder();

// Whether the build compiles the sample lexicons into the add-in's folder
// (it needs the transducer compiler).
bool built_with_sample_lexicons();

}  // namespace tolmeda::testing
