// eu_lema_lortu per word on the sample lexicon and on a large synthetic one
// (about a million forms), the load of the large one, and whole
// consultations: from an inflected word through the binding and the engine
// to the lists of the consultation window.
//
// Run from an optimised build: build/bench/lemmatizer_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/ui/consultation.h"
#include "platform/dynamic_library.h"

namespace {

// The build's add-in folder and the large lexicon, from the build.
constexpr char kAddinFolder[] = TOLMEDA_ADDIN_FOLDER;
constexpr char kLargeTransducer[] = LARGE_TRANSDUCER;
constexpr char kLargePairs[] = LARGE_PAIRS;
constexpr char kSamplePairs[] = SAMPLE_PAIRS;

class Vastrel {
 public:
  Vastrel()
      : library_(std::string(kAddinFolder) + "/libvastrel.so"),
        load_(library_.entry<std::int32_t(const char*)>("eu_hasieratu")),
        lemmatize_(library_.entry<const char*(const char*)>("eu_lema_lortu")),
        release_(library_.entry<std::int32_t()>("eu_berreskuratu")) {}
  std::int32_t load(const std::string& path) { return load_(path.c_str()); }
  const char* lemmatize(const std::string& word) { return lemmatize_(word.c_str()); }
  void release() { release_(); }

 private:
  platform::DynamicLibrary library_;
  std::int32_t (*load_)(const char*);
  const char* (*lemmatize_)(const char*);
  std::int32_t (*release_)();
};

Vastrel& vastrel() {
  static Vastrel instance;
  return instance;
}

// The word forms of a pair list (the side after the TAB), every `step`-th
// one, without comment lines.
std::vector<std::string> forms_of(const char* pairs, std::size_t step, std::size_t limit) {
  std::ifstream in(pairs, std::ios::binary);
  std::vector<std::string> forms;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line) && forms.size() < limit;) {
    const auto tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    if (n++ % step == 0) forms.push_back(line.substr(tab + 1));
  }
  return forms;
}

void lemmatize_words(benchmark::State& state, const std::string& transducer, const std::vector<std::string>& words) {
  if (vastrel().load(transducer) != 1) {
    state.SkipWithError(("cannot load " + transducer).c_str());
    return;
  }
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const char* lemmas = vastrel().lemmatize(words[i]);
    benchmark::DoNotOptimize(lemmas);
    if (lemmas[0] != 'E') ++found;
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
  vastrel().release();
}

void BM_LemaLortuSample(benchmark::State& state) {
  static const std::vector<std::string> words = forms_of(kSamplePairs, 1, 100000);
  lemmatize_words(state, std::string(kAddinFolder) + "/lmeuxx06.fst", words);
}
BENCHMARK(BM_LemaLortuSample);

void BM_LemaLortuLarge(benchmark::State& state) {
  // Every 50th form of the list, and as many that are not in it.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> known = forms_of(kLargePairs, 50, 20000);
    std::vector<std::string> mixed;
    for (const std::string& w : known) {
      mixed.push_back(w);
      mixed.push_back(w + "xq");
    }
    return mixed;
  }();
  lemmatize_words(state, kLargeTransducer, words);
}
BENCHMARK(BM_LemaLortuLarge);

void BM_LoadLarge(benchmark::State& state) {
  for (auto _ : state) {
    if (vastrel().load(kLargeTransducer) != 1) state.SkipWithError("cannot load the large transducer");
    state.PauseTiming();
    vastrel().release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole consultation as the window makes it: the nine variants through the
// lemmatizer, every lemma through the engine, the lists filled.
void BM_Consultation(benchmark::State& state) {
  quorvane::core::set_addin_folder(kAddinFolder);
  quorvane::core::load_lemmatizers();
  try {
    quorvane::core::indizeak_instance().Kargatu();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::vector<std::string> words = {"etxetxoan", "ikusgarriak", "zuritzen", "kale-garbitzailea",
                                          "janarazten", "mendira", "ezezaguna"};
  quorvane::ui::Consultation consultation;
  std::size_t i = 0;
  std::size_t lemmas = 0;
  for (auto _ : state) {
    quorvane::core::text_language = quorvane::core::kBasqueLanguage;
    consultation.ConsultWord(words[i]);
    lemmas += consultation.view().cmbLema.items.size();
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["lemmas"] = benchmark::Counter(static_cast<double>(lemmas) / static_cast<double>(state.iterations()));
  quorvane::core::indizeak_instance().deskargatu();
  quorvane::core::release_lemmatizers();
}
BENCHMARK(BM_Consultation);

}  // namespace

BENCHMARK_MAIN();
