// Writes seed files for dictionary_load_fuzz into the folder given: the
// engine's files for the sample dictionaries (headword TAB record lines), whole
// and in small runs of entries, each as index, "\n\n" and data.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "peers/menkarot/format.h"

namespace {

// Skips blank lines, lines starting with '#', lines with no tab or an empty key, and entries the
// format's checks refuse. Answers the entries sorted by key bytes, one per key.
std::vector<menkarot::Entry> sample_entries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<menkarot::Entry> entries;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos || tab == 0) continue;
    menkarot::Entry e;
    e.key = line.substr(0, tab);
    e.headword = e.key;
    e.record = line.substr(tab + 1);
    if (!menkarot::key_problem(e.key).empty() || !menkarot::headword_problem(e.headword).empty() ||
        !menkarot::record_problem(e.record).empty()) {
      continue;
    }
    entries.push_back(std::move(e));
  }
  // Compares keys as unsigned bytes, so a byte above 0x7F sorts after ASCII whatever the
  // signedness of char.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) <
                                                                    static_cast<unsigned char>(y); });
  });
  // std::unique keeps the first of each run of equal keys. std::sort is not stable, so which
  // duplicate survives does not follow file order.
  entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
                entries.end());
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dictionary_fuzz_seeds OUT_FOLDER SAMPLE...\n";
    return 2;
  }
  const std::string folder = argv[1];
  int written = 0;
  // Each call writes the next numbered seed: seed-0, seed-1 and so on.
  const auto write = [&](const std::vector<menkarot::Entry>& entries) {
    const menkarot::Files files = menkarot::write_files(entries);
    std::ofstream out(folder + "/seed-" + std::to_string(written++), std::ios::binary);
    out << files.index << "\n\n" << files.data;
  };
  // An empty dictionary is always seed-0.
  write({});
  for (int i = 2; i < argc; ++i) {
    const auto entries = sample_entries(argv[i]);
    // A sample with no usable entries stops the program with status 1; seeds already written stay.
    if (entries.empty()) {
      std::cerr << argv[i] << ": no entries\n";
      return 1;
    }
    write(entries);
    // Runs of three entries: 7 entries give [0,3), [3,6) and [6,7).
    for (std::size_t from = 0; from < entries.size(); from += 3) {
      write({entries.begin() + static_cast<std::ptrdiff_t>(from),
             entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), from + 3))});
    }
  }
  std::cout << written << " seeds\n";
  return 0;
}
