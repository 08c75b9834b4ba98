// Feeds arbitrary bytes to the transducer reader, and whatever it accepts to
// the lookup, describe() and the AT&T text: nothing may crash, overrun or
// hang.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fst/describe.h"
#include "fst/lookup.h"
#include "fst/reader.h"

namespace {

using namespace vastrel::fst;

constexpr std::uint64_t kVisitBudget = 20000;
constexpr const char* kWords[] = {"", "a", "ab*", "&", "a&b", "+N", "etxe", "\xe9\xff"};

std::FILE* sink() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kit& k = kit();
  k.initialise();
  k.set_streams(sink(), sink());
  k.set_visit_budget(kVisitBudget);
  auto set = k.load_for_lookup(std::span<const std::uint8_t>(data, size));
  if (!set) return 0;
  // Both ways of searching must give the same results and run out of
  // budget alike, and the texts the fast way writes itself must be those of
  // its labels.
  for (Direction d : {Direction::kAnalysis, Direction::kGeneration}) {
    for (const char* w : kWords) {
      std::string found[3];
      bool exhausted[3];
      for (int way = 0; way < 3; ++way) {
        k.set_fast_path(way != 0);
        if (way == 2) {
          k.search_texts(k.tokenize(*set, d, w), *set, d, [&](const char* text, int) {
            found[way] += text;
            found[way] += '\n';
            if (k.result_number() >= 100) k.stop_search();
          });
        } else {
          k.search(k.tokenize(*set, d, w), *set, d, [&](std::span<const Label> path) {
            char text[kTextCap];
            path_to_text(path, output_side(d), text, kTextCap);
            found[way] += text;
            found[way] += '\n';
            if (k.result_number() >= 100) k.stop_search();
          });
        }
        exhausted[way] = k.budget_exhausted();
      }
      if (found[0] != found[1] || exhausted[0] != exhausted[1]) __builtin_trap();
      if (found[2] != found[1] || exhausted[2] != exhausted[1]) __builtin_trap();
    }
  }
  // Loop limit on as well: it keeps per-state counts of its own.
  k.set_loop_limit(true);
  k.search(k.tokenize(*set, Direction::kAnalysis, "ab"), *set, Direction::kAnalysis, [](std::span<const Label>) {});
  k.set_loop_limit(false);
  const NetworkDescription d = describe(set->lookup);
  const std::string att = to_att(d);
  for (const auto& p : set->lookup.properties) object_text(p.value);
  return att.size() == SIZE_MAX;  // keep the text from being optimised away
}
