// Load time of a transducer of about a million arcs, and lookups per second
// on a word list drawn from the same lexicon (with a share of unknown words).
//
// The transducer is made here with the kit's writer: a synthetic Basque-like
// lexicon of stems and case endings, as a letter tree whose paths read
// stem + ending on the lower side and stem + tags on the upper side.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fst/lookup.h"
#include "fst/writer.h"

// Counts allocations, to show that a lookup makes none.
static std::size_t g_allocations = 0;
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vastrel::fst;

constexpr int kStems = 26000;    // gives a little over a million arcs
constexpr int kWords = 20000;    // the lookup word list
constexpr int kUnknownShare = 5; // one word in five is not in the lexicon

struct Ending {
  const char* lower;
  const char* tags;
};
constexpr Ending kEndings[] = {
    {"", "+IZE+ABS"},      {"a", "+IZE+ABS+MG"}, {"ak", "+IZE+ABS+PL"}, {"ari", "+IZE+DAT"},
    {"aren", "+IZE+GEN"},  {"arekin", "+IZE+SOZ"}, {"an", "+IZE+INE"},   {"etik", "+IZE+ABL"},
    {"era", "+IZE+ALA"},   {"entzat", "+IZE+DES"}, {"ek", "+IZE+ERG+PL"}, {"ok", "+IZE+ABS+HUR"},
};

std::vector<std::string> make_stems() {
  static const char* kOnsets[] = {"b", "d", "g", "k", "l", "m", "n", "p", "r", "s", "t", "x", "z", "tx", "tz", "ts", "h", ""};
  static const char* kVowels[] = {"a", "e", "i", "o", "u", "ai", "au", "ei"};
  static const char* kCodas[] = {"", "", "", "n", "r", "l", "s", "z", "k"};
  std::mt19937 rng(12345);
  std::map<std::string, bool> seen;
  std::vector<std::string> stems;
  while (static_cast<int>(stems.size()) < kStems) {
    std::string s;
    const int syllables = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < syllables; ++i) {
      s += kOnsets[rng() % std::size(kOnsets)];
      s += kVowels[rng() % std::size(kVowels)];
      s += kCodas[rng() % std::size(kCodas)];
    }
    if (!seen.emplace(s, true).second) continue;
    stems.push_back(s);
  }
  return stems;
}

// A tree over label sequences: identity letters for the stem, the ending's
// letters against nothing on the upper side, the tags against nothing on
// the lower side.
class TreeBuilder {
 public:
  TreeBuilder() {
    d_.final.push_back(0);
    children_.emplace_back();
  }
  int atom(const std::string& name) {
    auto [it, fresh] = atoms_.emplace(name, static_cast<int>(d_.atoms.size()) + 2);
    if (fresh) d_.atoms.push_back(name);
    return it->second;
  }
  std::uint32_t label(int upper, int lower) {
    auto [it, fresh] = labels_.emplace(std::make_pair(upper, lower), static_cast<std::uint32_t>(d_.labels.size()));
    if (fresh) d_.labels.push_back({upper, lower});
    return it->second;
  }
  std::uint32_t step(std::uint32_t state, std::uint32_t l) {
    auto& kids = children_[state];
    for (auto& [lab, target] : kids)
      if (lab == l) return target;
    const auto t = static_cast<std::uint32_t>(d_.final.size());
    d_.final.push_back(0);
    children_.emplace_back();
    children_[state].emplace_back(l, t);
    return t;
  }
  void add(const std::string& stem, const Ending& e) {
    std::uint32_t s = 0;
    for (char c : stem) {
      const int a = atom(std::string(1, c));
      s = step(s, label(a, a));
    }
    for (const char* p = e.lower; *p; ++p) s = step(s, label(kEpsilonAtom, atom(std::string(1, *p))));
    s = step(s, label(atom(e.tags), kEpsilonAtom));
    d_.final[s] = 1;
  }
  NetworkDescription finish() {
    d_.first_arc.assign(d_.final.size() + 1, 0);
    for (std::size_t s = 0; s < children_.size(); ++s) {
      d_.first_arc[s + 1] = d_.first_arc[s] + static_cast<std::uint32_t>(children_[s].size());
      for (auto& [l, t] : children_[s]) d_.arcs.push_back({l, t});
    }
    return std::move(d_);
  }

 private:
  NetworkDescription d_;
  std::map<std::string, int> atoms_;
  std::map<std::pair<int, int>, std::uint32_t> labels_;
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> children_;
};

struct Corpus {
  std::vector<std::uint8_t> standard, compact;
  std::size_t arcs = 0;
  std::vector<std::string> words;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    const auto stems = make_stems();
    TreeBuilder tree;
    for (const auto& stem : stems)
      for (const Ending& e : kEndings) tree.add(stem, e);
    const NetworkDescription d = tree.finish();
    c.arcs = d.arcs.size();
    for (auto [layout, out] : {std::pair{Layout::kStandard, &c.standard}, std::pair{Layout::kCompact3, &c.compact}}) {
      std::ostringstream s;
      std::string error;
      if (!write_transducer_file(s, {d}, layout, &error)) {
        std::fprintf(stderr, "fst_bench: %s\n", error.c_str());
        std::exit(1);
      }
      const std::string bytes = s.str();
      out->assign(bytes.begin(), bytes.end());
    }
    std::mt19937 rng(777);
    for (int i = 0; i < kWords; ++i) {
      std::string w = stems[rng() % stems.size()] + kEndings[rng() % std::size(kEndings)].lower;
      if (i % kUnknownShare == 0) w += "q";
      c.words.push_back(w);
    }
    return c;
  }();
  return c;
}

void BM_Load(benchmark::State& state, bool compacted) {
  const Corpus& c = corpus();
  const auto& bytes = compacted ? c.compact : c.standard;
  Kit& k = kit();
  k.initialise();
  for (auto _ : state) {
    auto set = k.load_for_lookup(bytes);
    if (!set) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(set.get());
  }
  state.counters["arcs"] = static_cast<double>(c.arcs);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_Lookup(benchmark::State& state, bool compacted) {
  const Corpus& c = corpus();
  Kit& k = kit();
  auto set = k.load_for_lookup(compacted ? c.compact : c.standard);
  if (!set) {
    state.SkipWithError("load failed");
    return;
  }
  std::size_t i = 0, results = 0;
  char text[kTextCap];
  // Warm the buffers once, then count allocations over the timed lookups.
  k.search(k.tokenize(*set, Direction::kAnalysis, c.words[0]), *set, Direction::kAnalysis,
           [&](std::span<const Label>) {});
  const std::size_t allocations_before = g_allocations;
  for (auto _ : state) {
    const std::string& w = c.words[i++ % c.words.size()];
    results += static_cast<std::size_t>(
        k.search(k.tokenize(*set, Direction::kAnalysis, w), *set, Direction::kAnalysis,
                 [&](std::span<const Label> path) { path_to_text(path, Side::kUpper, text, kTextCap); }));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["results_per_word"] = static_cast<double>(results) / static_cast<double>(state.iterations());
  state.counters["allocs_per_word"] =
      static_cast<double>(g_allocations - allocations_before) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_Load, standard, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, compacted_kind3, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lookup, standard, false);
BENCHMARK_CAPTURE(BM_Lookup, compacted_kind3, true);

}  // namespace

BENCHMARK_MAIN();
