// Writes seed files for fst_reader_fuzz into the folder given: small
// networks with pairs, OTHER, epsilon arcs, cycles and properties, in every
// layout, one and two networks per file.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fst/writer.h"

namespace {

using vastrel::fst::Layout;
using vastrel::fst::NetworkDescription;
using vastrel::fst::PropertyValue;

// 0 -a-> 1 -b:0-> 2, 1 -?-> 1, 2 -lan:+N-> 0; 1 and 2 final.
NetworkDescription sample() {
  NetworkDescription d;
  d.atoms = {"a", "b", "lan", "+N"};
  d.labels = {{2, 2}, {3, 0}, {1, 1}, {4, 5}, {-1, 2}};
  d.final = {0, 1, 1};
  d.first_arc = {0, 1, 4, 5};
  d.arcs = {{0, 1}, {1, 2}, {2, 1}, {4, 0}, {3, 0}};
  d.properties.emplace_back("BLOCKING-SYMBOLS", PropertyValue{std::vector<std::string>{"#", "b"}});
  d.properties.emplace_back("VECTORIZE-N", PropertyValue{std::int64_t{1}});
  return d;
}

// One state, marked final, with first_arc {0, 0} and no arcs; it sets table rather than labels.
NetworkDescription single_state() {
  NetworkDescription d;
  d.final = {1};
  d.first_arc = {0, 0};
  d.table = {7, 7};
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes exactly one argument, the output folder.
  if (argc != 2) {
    std::cerr << "usage: fst_fuzz_seeds FOLDER\n";
    return 2;
  }
  // Six layouts times four file contents give 24 seeds, seed0.fst to seed23.fst.
  const Layout layouts[] = {Layout::kStandard, Layout::kCompact0, Layout::kCompact1,
                            Layout::kCompact2, Layout::kCompact3, Layout::kCompact4};
  // Files of one and of two networks, mixing the sample with the single-state network.
  const std::vector<std::vector<NetworkDescription>> files = {
      {sample()}, {sample(), sample()}, {single_state()}, {sample(), single_state()}};
  int n = 0;
  for (Layout layout : layouts) {
    for (const auto& networks : files) {
      const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++) + ".fst";
      std::ofstream out(path, std::ios::binary);
      std::string error;
      // A writer failure stops the run with status 1, and the seeds written before it stay.
      if (!vastrel::fst::write_transducer_file(out, networks, layout, &error)) {
        std::cerr << "fst_fuzz_seeds: " << path << ": " << error << "\n";
        return 1;
      }
    }
  }
  return 0;
}
