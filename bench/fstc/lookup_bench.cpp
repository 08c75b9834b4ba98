// Lookup speed of compiled networks by alignment, in both directions.
//
//   fstc_lookup_bench --pairs=FILE [benchmark flags]
//
// Compiles the pair list FILE with each alignment, writes and reads the
// network back as the lemmatizer would (standard layout), then looks up the
// lower sides (analysis) and upper sides (generation) of a sample of its
// pairs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fst/lookup.h"
#include "fst/writer.h"
#include "tools/fstc/compiler.h"

namespace {

using tolmeda::fstc::Alignment;
using vastrel::fst::Direction;

// Words looked up per direction, taken at an even stride through the list.
constexpr std::size_t kSampleSize = 20000;

// The loaded set and the size in bytes of the file it was read from, reported as file_bytes.
struct Loaded {
  std::unique_ptr<vastrel::fst::NetworkSet> set;
  std::size_t bytes = 0;
};

// The pair-list path from --pairs=; g_uppers and g_lowers are parallel samples of its pairs, the
// text before the first TAB and the text after it.
std::string g_pairs;
std::vector<std::string> g_uppers, g_lowers;

vastrel::fst::Kit& bench_kit() {
  static vastrel::fst::Kit kit;
  kit.initialise();
  return kit;
}

bool read_sample(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<std::pair<std::string, std::string>> pairs;
  char line[4096];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t tab = text.find('\t');
    // Lines without a TAB are skipped; only the first TAB splits, so the second part may hold
    // further TABs.
    if (tab != std::string::npos) pairs.emplace_back(text.substr(0, tab), text.substr(tab + 1));
  }
  std::fclose(file);
  // With 100000 pairs the stride is 5, taking pairs 0, 5, 10 … (20000 words); with 45000 it is 2
  // (22500 words); below 40000 every pair is taken.
  const std::size_t stride = std::max<std::size_t>(1, pairs.size() / kSampleSize);
  for (std::size_t i = 0; i < pairs.size(); i += stride) {
    g_uppers.push_back(pairs[i].first);
    g_lowers.push_back(pairs[i].second);
  }
  return !pairs.empty();
}

// Compiles, writes and reloads once per alignment, caching the result in a slot indexed by the
// alignment's integer value; this runs before the timed loop of the first benchmark that asks for
// it.
const Loaded& network(Alignment alignment) {
  static Loaded loaded[3];
  Loaded& slot = loaded[static_cast<int>(alignment)];
  if (slot.set != nullptr) return slot;
  tolmeda::fstc::PairCompiler compiler({alignment, tolmeda::fstc::ArcOrder::kFirstAppearance});
  std::vector<std::string> errors;
  std::FILE* file = std::fopen(g_pairs.c_str(), "rb");
  compiler.add_stream(file, g_pairs, &errors);
  std::fclose(file);
  std::vector<vastrel::fst::NetworkDescription> networks(1);
  std::string error;
  // Any stream error or a failed build ends the process with status 1, reporting the first stream
  // error when there is one, else the build's.
  if (!errors.empty() || !compiler.build(&networks[0], &error)) {
    std::cerr << "cannot compile " << g_pairs << ": " << (errors.empty() ? error : errors[0]) << "\n";
    std::exit(1);
  }
  std::ostringstream out;
  vastrel::fst::write_transducer_file(out, networks, vastrel::fst::Layout::kStandard, 1700000000, &error);
  const std::string bytes = out.str();
  slot.bytes = bytes.size();
  slot.set = bench_kit().load_for_lookup(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return slot;
}

void BM_Lookup(benchmark::State& state, Alignment alignment, Direction direction) {
  const Loaded& loaded = network(alignment);
  vastrel::fst::Kit& kit = bench_kit();
  const std::vector<std::string>& words = direction == Direction::kAnalysis ? g_lowers : g_uppers;
  std::size_t next = 0;
  std::int64_t results = 0;
  // Each iteration tokenizes and searches one sample word, discarding the paths and adding the
  // number found to results; the index wraps to 0 at the end of the sample.
  for (auto _ : state) {
    auto tokens = kit.tokenize(*loaded.set, direction, words[next]);
    results += kit.search(tokens, *loaded.set, direction, [](std::span<const vastrel::fst::Label>) {});
    if (++next == words.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["results_per_word"] =
      benchmark::Counter(static_cast<double>(results) / static_cast<double>(state.iterations()));
  state.counters["file_bytes"] = benchmark::Counter(static_cast<double>(loaded.bytes));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    // Takes --pairs= out of the arguments, so the benchmark library never sees it; everything else
    // is passed on.
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      g_pairs = argv[i] + 8;
    } else {
      rest.push_back(argv[i]);
    }
  }
  // An absent flag, an unreadable file or one with no TAB-separated pair exits with status 2.
  if (g_pairs.empty() || !read_sample(g_pairs)) {
    std::cerr << "usage: fstc_lookup_bench --pairs=FILE [benchmark flags]  (FILE: a non-empty pair list, e.g. "
                 "made by bench/fstc/make_pairs.py)\n";
    return 2;
  }
  // Registers six benchmarks, each alignment in each direction, named like Lookup/split/analysis.
  for (auto [alignment, name] : {std::pair{Alignment::kLeft, "left"}, std::pair{Alignment::kSplit, "split"},
                                 std::pair{Alignment::kIdentity, "identity"}}) {
    benchmark::RegisterBenchmark((std::string("Lookup/") + name + "/analysis").c_str(), BM_Lookup, alignment,
                                 Direction::kAnalysis);
    benchmark::RegisterBenchmark((std::string("Lookup/") + name + "/generation").c_str(), BM_Lookup, alignment,
                                 Direction::kGeneration);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
