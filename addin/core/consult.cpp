#include "addin/core/consult.h"

#include <utility>

#include "addin/core/letter_code.h"
#include "platform/text.h"

namespace quorvane::core {
namespace {

// Items are the same when they read the same; a variant and a lemma entry
// that read alike are told apart by the lemma they name.
bool same_item(const Candidate& a, const Candidate& b) { return a.text == b.text && a.lemma == b.lemma; }

}  // namespace

bool ConsultResult::found() const {
  for (const ConsultedLemma& lemma : lemmas) {
    if (lemma.status == RecordStatus::kFound) return true;
  }
  return false;
}

std::vector<std::string> lemma_keys(const std::vector<Candidate>& candidates) {
  std::vector<const Candidate*> kept;
  for (const Candidate& item : candidates) {
    if (!item.has_lemma) continue;
    bool seen = false;
    for (const Candidate* k : kept) seen = seen || same_item(*k, item);
    if (!seen) kept.push_back(&item);
  }
  std::vector<std::string> texts;
  texts.reserve(kept.size());
  for (const Candidate* k : kept) texts.push_back(k->text);
  std::vector<std::string> keys;
  for (const std::size_t i : length_order(texts)) add_unique(kept[i]->lemma, keys);
  return keys;
}

std::vector<RecordSection> record_sections(std::string_view record) {
  std::vector<RecordSection> out;
  std::vector<Division> divisions = read_record(record);
  for (std::size_t d = 0; d < divisions.size(); ++d) {
    auto& sections = divisions[d].sections;
    for (std::size_t s = 0; s < sections.size(); ++s) {
      out.push_back({d, s, std::move(sections[s].category), std::move(sections[s].body_text),
                     std::move(sections[s].body)});
    }
  }
  return out;
}

ConsultResult consult_candidates(std::string_view word, std::int32_t language, std::vector<Candidate> candidates,
                                 const RecordLookup& look_up) {
  ConsultResult result{std::string(word), language, std::move(candidates), {}};
  for (std::string& key : lemma_keys(result.candidates)) {
    ConsultedLemma lemma{key, decode_word(key), RecordStatus::kNone, {}};
    try {
      const LemmaLookup found = look_up(key, language);
      if (found.engine_missing) {
        lemma.status = RecordStatus::kEngineMissing;
      } else if (!found.record.empty()) {
        lemma.status = RecordStatus::kFound;
        lemma.sections = record_sections(found.record);
      }
    } catch (...) {
      lemma.status = RecordStatus::kNone;
      lemma.sections.clear();
    }
    result.lemmas.push_back(std::move(lemma));
  }
  return result;
}

ConsultResult consult(std::string_view word, std::int32_t language) {
  return consult_candidates(word, language, lemmatize(word, language),
                            [](const std::string& key, std::int32_t l) { return look_up_lemma(key, l); });
}

}  // namespace quorvane::core
