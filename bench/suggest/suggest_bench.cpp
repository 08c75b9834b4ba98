// "Did you mean" on real word forms with one random typo each: how often the
// form meant is among the five near words, and the time of one search.
//
//   suggest_bench FST FORMS [--words N] [--seed S] [--french]
//
// FST is a lemmatizer's transducer file, FORMS a pair list (analysis TAB
// form, one a line) whose forms the transducer knows.  Forms are drawn at
// random (seeded); each gets one typo of a kind drawn at random (a letter
// inserted, deleted or replaced, or two neighbours swapped), over characters
// of the letter code ("4e" is one character), and is kept only when the
// transducer does not know the typo (so the command would look for near
// words).  Prints the hit rate and the time a word (mean, median, 95th
// percentile, largest) for the near words alone.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "fst/approximate.h"
#include "fst/lookup.h"

namespace {

using namespace vastrel::fst;

// The letter code: "2", "3", "4", "5" join the letter after them, "9" marks
// a capital.
constexpr char kJoining[] = "2345";
constexpr char kIgnored[] = "9";

std::vector<std::string> characters(const std::string& form) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '9') continue;
    if (std::strchr(kJoining, form[i]) && i + 1 < form.size()) {
      out.push_back(form.substr(i, 2));
      ++i;
    } else {
      out.push_back(form.substr(i, 1));
    }
  }
  return out;
}

// The time this thread has run, in microseconds: the machine is shared, and
// its wall clock says more about the others than about the search.
double cpu_micros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool plain_word(const std::string& form) {
  for (const char c : form)
    if (c == ' ' || c == '\'' || c == '-' || c == '.') return false;
  return characters(form).size() >= 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: suggest_bench FST FORMS [--words N] [--seed S] [--french]\n";
    return 2;
  }
  std::size_t words = 2000;
  unsigned seed = 12;
  bool french = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--words") && i + 1 < argc)
      words = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (!std::strcmp(argv[i], "--french"))
      french = true;
  }
  Kit kit;
  kit.initialise();
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::perror(argv[1]);
    return 3;
  }
  const auto set = kit.load_for_lookup(file);
  if (!set) return 3;
  kit.set_visit_budget(kSearchVisitBudget);

  std::vector<std::string> forms;
  {
    std::ifstream in(argv[2]);
    std::unordered_set<std::string> seen;
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos || line.empty() || line[0] == '#') continue;
      std::string form = line.substr(tab + 1);
      if (plain_word(form) && seen.insert(form).second) forms.push_back(std::move(form));
    }
  }
  if (forms.empty()) return 3;

  std::vector<std::string> letters;
  for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
  if (french) {
    for (const char* accented : {"4e", "3e", "5e", "3a", "5a", "5i", "5o", "3u", "5u", "6"})
      letters.emplace_back(accented);
  } else {
    letters.emplace_back("8");
  }

  auto known = [&](const std::string& text) {
    auto tokens = kit.tokenize(*set, Direction::kAnalysis, text);
    return kit.search(tokens, *set, Direction::kAnalysis, [](std::span<const Label>) {}) > 0;
  };

  std::mt19937 random(seed);
  ApproximateOptions options;
  options.joining_bytes = kJoining;
  options.ignored_bytes = kIgnored;
  // As the command does: one search kept for the whole run (its tables are
  // made on the first word, which is timed with the others).
  NearWords near(set->lookup, options);
  std::size_t tried = 0;
  std::size_t hits = 0;
  std::size_t cut = 0;
  std::uint64_t visits = 0;
  std::vector<double> micros;
  const char* kinds[] = {"insertion", "deletion", "substitution", "transposition"};
  std::size_t kind_tried[4] = {};
  std::size_t kind_hits[4] = {};
  while (tried < words) {
    const std::string& form = forms[random() % forms.size()];
    std::vector<std::string> chars = characters(form);
    const int kind = static_cast<int>(random() % 4);
    const std::size_t at = random() % chars.size();
    const std::string& letter = letters[random() % letters.size()];
    switch (kind) {
      case 0:
        chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(random() % (chars.size() + 1)), letter);
        break;
      case 1:
        chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:
        if (chars[at] == letter) continue;
        chars[at] = letter;
        break;
      default:
        if (at + 1 >= chars.size() || chars[at] == chars[at + 1]) continue;
        std::swap(chars[at], chars[at + 1]);
    }
    std::string typo;
    for (const auto& c : chars) typo += c;
    if (known(typo) || known("9" + typo)) continue;

    const double start = cpu_micros();
    const ApproximateResult result = near.find(typo, options);
    micros.push_back(cpu_micros() - start);
    visits += result.visits;
    ++tried;
    ++kind_tried[kind];
    cut += result.budget_exhausted;
    const bool hit =
        std::any_of(result.words.begin(), result.words.end(), [&](const NearWord& w) { return w.text == form; });
    hits += hit;
    kind_hits[kind] += hit;
  }
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (const double m : micros) total += m;
  std::printf("%s: %zu words with one typo (seed %u), %zu forms to draw from\n", argv[1], tried, seed, forms.size());
  std::printf("meant word among the five: %.1f %% (%zu)\n",
              100.0 * static_cast<double>(hits) / static_cast<double>(tried), hits);
  for (int k = 0; k < 4; ++k)
    std::printf("  %-13s %.1f %% of %zu\n", kinds[k],
                kind_tried[k] ? 100.0 * static_cast<double>(kind_hits[k]) / static_cast<double>(kind_tried[k]) : 0.0,
                kind_tried[k]);
  std::printf("processor time a word: mean %.0f us, median %.0f us, 95th percentile %.0f us, largest %.0f us\n",
              total / static_cast<double>(micros.size()), micros[micros.size() / 2], micros[micros.size() * 95 / 100],
              micros.back());
  std::printf("walks cut by the visit budget: %zu; steps a word: %.0f\n", cut,
              static_cast<double>(visits) / static_cast<double>(tried));
  return 0;
}
