#include "lemmatizer/exports/slots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/codepage.h"
#include "platform/file.h"

namespace vastrel::exports {
namespace {

// A regular file opened for reading raw bytes.  Anything else does not open,
// so that it changes nothing (a folder, a device, a named pipe).
std::FILE* open_file(const char* path) {
  platform::FileFailure why;
  const int fd = platform::open_regular_file(path, why);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

// Paths come in the ANSI code page; this platform names files in UTF-8.  A
// path that does not open as given is tried once more in its UTF-8 form, so
// that a folder named with letters outside ASCII still works.
std::FILE* open_for_reading(const char* path) {
  std::FILE* file = open_file(path);
  if (file != nullptr) return file;
  const std::string_view given(path);
  const bool beyond_ascii = std::any_of(given.begin(), given.end(), [](char c) { return (c & 0x80) != 0; });
  if (!beyond_ascii) return nullptr;
  return open_file(platform::utf8_from_cp1252(given).c_str());
}

fst::Direction kit_direction(lemmas::Direction d) {
  return d == lemmas::Direction::kAnalysis ? fst::Direction::kAnalysis : fst::Direction::kGeneration;
}

}  // namespace

std::int32_t Slots::load(const char* path) {
  if (path == nullptr) return 0;
  std::FILE* file = open_for_reading(path);
  if (file == nullptr) return 0;
  fst::Kit& kit = fst::kit();
  if (loaded_ == 0) {
    for (auto& slot : slots_) slot.reset();
    kit.initialise();
    kit.set_loop_limit(false);
    kit.set_progress_display(false);
    // The words come from documents: each search is given its budget
    // (KitLookup::search).
    kit.set_visit_budget(fst::kSearchVisitBudget);
  }
  slots_[0].reset();
  slots_[0] = kit.load_for_lookup(file);
  if (!slots_[0]) return 0;
  if (loaded_ < std::numeric_limits<std::int32_t>::max()) ++loaded_;
  return 1;
}

void Slots::release() {
  for (auto& slot : slots_) slot.reset();
  loaded_ = 0;
}

const fst::NetworkSet* Slots::set(int slot) const {
  if (slot < 1 || slot > kSlotCount) return nullptr;
  return slots_[static_cast<std::size_t>(slot - 1)].get();
}

int KitLookup::search(int slot, lemmas::Direction direction, std::string_view input, lemmas::ResultSink& sink) {
  const fst::NetworkSet* set = slots_.set(slot);
  if (set == nullptr || spent_ >= kWordVisitBudget) return 0;
  fst::Kit& kit = fst::kit();
  const fst::Direction d = kit_direction(direction);
  static_assert(static_cast<std::size_t>(fst::kTextCap) == lemmas::kTextCap);
  auto on_result = [&](const char* text, int length) {
    const bool capped = length >= fst::kTextCap;
    const std::string_view result(text, capped ? std::strlen(text) : static_cast<std::size_t>(length));
    if (!sink.result(kit.result_number(), result, capped)) kit.stop_search();
  };
  // Each run starts the results again from the first, and the sinks start
  // their text again at the first result.
  for (std::uint64_t budget = kFirstSearchBudget;; budget *= 4) {
    budget = std::min({budget, fst::kSearchVisitBudget, kWordVisitBudget - spent_});
    spent_ += budget;
    kit.set_visit_budget(budget);
    const std::span<fst::SymbolId> tokens = kit.tokenize(*set, d, input);
    // Text outside the network's alphabet (a space after a Basque word, say)
    // is answered without a search.
    if (set->cannot_accept(tokens, d)) return 0;
    const int found = kit.search_texts(tokens, *set, d, on_result);
    if (!kit.budget_exhausted()) return found;
    if (budget == fst::kSearchVisitBudget || spent_ >= kWordVisitBudget) {
      cut_ = true;
      return found;
    }
  }
}

const char* write_lemma_list(const lemmas::LemmaTable& table, int n, ResultBuffer& buffer) {
  std::size_t size = 0;
  auto put = [&](std::string_view text) {
    const std::size_t m = std::min(text.size(), buffer.size() - 1 - size);
    std::memcpy(buffer.data() + size, text.data(), m);
    size += m;
  };
  if (n < 1) {
    put(lemmas::kNoLemma);
  } else {
    for (int i = 0; i < std::min(n, lemmas::kMaxLemmas); ++i) {
      if (i > 0) put(",");
      put(table.entry(i));
    }
  }
  buffer[size] = '\0';
  return buffer.data();
}

}  // namespace vastrel::exports
