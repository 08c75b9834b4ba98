// eu_lema_lortu in process on real Basque word forms: the full data's
// analyser and forms of its own pair list.
//
//   real_forms_bench --transducer=build/addin/lmeuxx06.fst
//                    --pairs=build/data-full/eu-forms.pairs
//                    [--library=OTHER/libvastrel.so] [benchmark flags]
//   (one command line)
//
// Loads libvastrel.so of this build's add-in folder, or the one --library
// names (another build's, to compare the two).  Every 19th form of the list
// is looked up in turn (about 100,000 forms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"

namespace {

constexpr char kAddinFolder[] = TOLMEDA_ADDIN_FOLDER;
constexpr std::size_t kStride = 19;

std::string g_transducer;
std::string g_pairs;
std::string g_library = std::string(kAddinFolder) + "/libvastrel.so";

std::vector<std::string> forms() {
  std::ifstream in(g_pairs, std::ios::binary);
  std::vector<std::string> words;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    if (n++ % kStride == 0) words.push_back(line.substr(tab + 1));
  }
  return words;
}

void BM_LemaLortuRealForms(benchmark::State& state) {
  platform::DynamicLibrary library(g_library);
  auto load = library.entry<std::int32_t(const char*)>("eu_hasieratu");
  auto lemmatize = library.entry<const char*(const char*)>("eu_lema_lortu");
  auto release = library.entry<std::int32_t()>("eu_berreskuratu");
  static const std::vector<std::string> words = forms();
  if (words.empty() || load(g_transducer.c_str()) != 1) {
    state.SkipWithError("cannot load the transducer or read the forms");
    return;
  }
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const char* lemmas = lemmatize(words[i].c_str());
    benchmark::DoNotOptimize(lemmas);
    if (lemmas[0] != 'E') ++found;
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
  release();
}
BENCHMARK(BM_LemaLortuRealForms)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--transducer=", 13) == 0) {
      g_transducer = argv[i] + 13;
    } else if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      g_pairs = argv[i] + 8;
    } else if (std::strncmp(argv[i], "--library=", 10) == 0) {
      g_library = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (g_transducer.empty() || g_pairs.empty()) {
    std::cerr << "usage: real_forms_bench --transducer=FILE --pairs=FILE [--library=FILE] [benchmark flags]\n"
                 "  (the full data: build/addin/lmeuxx06.fst and build/data-full/eu-forms.pairs)\n";
    return 2;
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
