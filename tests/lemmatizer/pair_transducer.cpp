/*
 * Builds the bytes of a transducer file in memory for tests. Each (upper, lower) pair becomes its
 * own chain of states leaving state 0, with the two sides aligned byte by byte and the shorter
 * side padded with the empty atom. The finished description is then written out by the kit's
 * writer. Two small helpers tell tests where the built add-in lies and whether the sample lexicons
 * were compiled.
 */
#include "tests/lemmatizer/pair_transducer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "lemmatizer/fst/writer.h"

namespace tolmeda::testing {

std::string transducer_of_pairs(const std::vector<Pair>& pairs) {
  vastrel::fst::NetworkDescription d;
  std::map<char, int> atoms;
  std::map<std::pair<int, int>, std::uint32_t> labels;
  // Each new byte gets the next atom number, counting from 2. Since d.atoms grows together with
  // the map, an atom's number is always its index in d.atoms plus 2.
  auto atom = [&](const std::string& side, std::size_t i) {
    if (i >= side.size()) return vastrel::fst::kEpsilonAtom;
    const auto [it, fresh] = atoms.emplace(side[i], static_cast<int>(atoms.size()) + 2);
    if (fresh) d.atoms.emplace_back(1, side[i]);
    return it->second;
  };
  // Labels are numbered by first use, so a label's number is its index in d.labels.
  auto label = [&](int upper, int lower) {
    const auto [it, fresh] = labels.emplace(std::make_pair(upper, lower), static_cast<std::uint32_t>(d.labels.size()));
    if (fresh) d.labels.push_back({upper, lower});
    return it->second;
  };

  // State 0 carries the first arc of every path; each path then runs on
  // through states of its own, numbered depth first.
  struct Arc {
    std::uint32_t from, label, to;
  };
  std::vector<Arc> arcs;
  std::vector<std::uint8_t> final{0};
  std::uint32_t states = 1;
  for (const auto& [upper, lower] : pairs) {
    const std::size_t length = std::max(upper.size(), lower.size());
    // A pair that is empty on both sides makes state 0 final instead of adding arcs.
    if (length == 0) {
      final[0] = 1;
      continue;
    }
    std::uint32_t from = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint32_t to = states++;
      final.push_back(i + 1 == length);
      arcs.push_back({from, label(atom(upper, i), atom(lower, i)), to});
      from = to;
    }
  }
  d.final = final;
  // A counting sort into the arc table. first_arc[s + 1] first counts state s's arcs, and the
  // prefix sum turns those counts into each state's first index, with first_arc[states] as the
  // total. For example, pairs ab/ab and c/c give arcs 0→1, 1→2 and 0→3, and first_arc 0,2,3,3,3.
  d.first_arc.assign(states + 1, 0);
  for (const Arc& a : arcs) ++d.first_arc[a.from + 1];
  for (std::size_t s = 1; s <= states; ++s) d.first_arc[s] += d.first_arc[s - 1];
  d.arcs.resize(arcs.size());
  std::vector<std::uint32_t> next(d.first_arc.begin(), d.first_arc.end() - 1);
  // next tracks each state's next free place, so the arcs of one state keep the order of the
  // pairs, and searches report results in pair order.
  for (const Arc& a : arcs) d.arcs[next[a.from]++] = {a.label, a.to};

  std::ostringstream out;
  std::string error;
  // If the writer fails, the test records the error but still gets whatever bytes were written.
  EXPECT_TRUE(vastrel::fst::write_transducer_file(out, {d}, vastrel::fst::Layout::kStandard, &error)) << error;
  return out.str();
}

std::string built_addin_folder() {
  // With the variable unset, the test records a failure but carries on in the current folder.
  const char* folder = std::getenv("TOLMEDA_ADDIN_DIR");
  EXPECT_NE(folder, nullptr) << "TOLMEDA_ADDIN_DIR is not set";
  return folder != nullptr ? folder : ".";
}

bool built_with_sample_lexicons() { return TOLMEDA_SAMPLE_LEXICONS != 0; }

}  // namespace tolmeda::testing
