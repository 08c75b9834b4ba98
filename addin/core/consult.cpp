/*
 * Turns a word into consultation results: a lemmatizer gives candidates, their lemmas become keys,
 * each key is looked up, and found records are split into sections. lemma_keys keeps candidates
 * that have a lemma, without repeats, longest text first. look_up_lemmas records for each key
 * whether its record was found, the engine was missing, or nothing came back. The *_with forms
 * take the lemmatizer and the lookup as arguments; consult, consult_word and has_entry bind them
 * to the add-in's own.
 */
#include "addin/core/consult.h"

#include <algorithm>
#include <utility>

#include "addin/core/letter_code.h"
#include "platform/text.h"

namespace quorvane::core {
namespace {

// Items are the same when they read the same; a variant and a lemma entry
// that read alike are told apart by the lemma they name.
bool same_item(const Candidate& a, const Candidate& b) { return a.text == b.text && a.lemma == b.lemma; }

}  // namespace

// An empty lemma list gives false.
bool ConsultResult::found() const {
  for (const ConsultedLemma& lemma : lemmas) {
    if (lemma.status == RecordStatus::kFound) return true;
  }
  return false;
}

std::vector<std::string> lemma_keys(const std::vector<Candidate>& candidates) {
  // The kept items with their lengths in characters, put in length order by
  // a stable sort, as length_order does.
  std::vector<std::pair<std::size_t, const Candidate*>> kept;
  kept.reserve(candidates.size());
  for (const Candidate& item : candidates) {
    if (!item.has_lemma) continue;
    bool seen = false;
    for (const auto& k : kept) seen = seen || same_item(*k.second, item);
    if (seen) continue;
    // Byte count for ASCII text, where it equals the character count; otherwise UTF-8 characters
    // are counted.
    kept.emplace_back(platform::is_ascii(item.text) ? item.text.size() : platform::utf8_length(item.text), &item);
  }
  // Insertion sort: stable, and the lists are short.
  for (std::size_t i = 1; i < kept.size(); ++i) {
    // The strict "<" moves an item only past shorter ones, so equal lengths keep input order and
    // the longest comes first.
    for (std::size_t j = i; j > 0 && kept[j - 1].first < kept[j].first; --j) std::swap(kept[j - 1], kept[j]);
  }
  std::vector<std::string> keys;
  keys.reserve(kept.size());
  // Different candidates can share a lemma: "etxeko" and "etxe", both with lemma "etxe", give the
  // single key "etxe".
  for (const auto& k : kept) add_unique(k.second->lemma, keys);
  return keys;
}

std::vector<RecordSection> record_sections(std::string_view record) {
  std::vector<RecordSection> out;
  // The callback gets the division and section indices along with each parsed section, whose parts
  // are moved into the result.
  read_record_sections(record, [&](std::size_t division, std::size_t section, Section&& read) {
    out.push_back({division, section, std::move(read.category), std::move(read.body_text), std::move(read.body)});
  });
  return out;
}

std::vector<ConsultedLemma> look_up_lemmas(std::vector<std::string> keys, std::int32_t language,
                                           const RecordLookup& look_up) {
  std::vector<ConsultedLemma> lemmas;
  lemmas.reserve(keys.size());
  for (std::string& key : keys) {
    // Starts as kNone, with no display text and no sections, which is what a key without a record
    // keeps.
    ConsultedLemma lemma{std::move(key), {}, RecordStatus::kNone, {}};
    try {
      const LemmaLookup found = look_up(lemma.key, language);
      // The engine_missing flag is tested before the record, so it wins over any record text.
      if (found.engine_missing) {
        lemma.status = RecordStatus::kEngineMissing;
      } else if (!found.record.empty()) {
        lemma.status = RecordStatus::kFound;
        lemma.display = decode_word(lemma.key);
        lemma.sections = record_sections(found.record);
      }
    } catch (...) {
      // Any exception, from the lookup, decode_word or record_sections, resets the entry so
      // nothing stays half filled, and the loop goes on to the next key.
      lemma.status = RecordStatus::kNone;
      lemma.display.clear();
      lemma.sections.clear();
    }
    lemmas.push_back(std::move(lemma));
  }
  return lemmas;
}

ConsultResult consult_candidates(std::string_view word, std::int32_t language, std::vector<Candidate> candidates,
                                 const RecordLookup& look_up) {
  ConsultResult result{std::string(word), language, std::move(candidates), {}, {}};
  result.lemmas = look_up_lemmas(lemma_keys(result.candidates), language, look_up);
  return result;
}

std::vector<std::string> compound_parts(std::string_view word) {
  std::vector<std::string> parts;
  // A word without a hyphen is not split at all.
  if (word.find('-') == std::string_view::npos) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t hyphen = word.find('-', start);
    const std::string_view part = word.substr(start, hyphen == std::string_view::npos ? hyphen : hyphen - start);
    // An empty part (as in "a--b", or a leading or trailing hyphen) or one part beyond
    // kMaxCompoundParts gives no split; "etxe-bide" gives {"etxe", "bide"}.
    if (part.empty() || parts.size() == kMaxCompoundParts) return {};
    parts.emplace_back(part);
    if (hyphen == std::string_view::npos) break;
    start = hyphen + 1;
  }
  if (parts.size() < 2) parts.clear();
  return parts;
}

ConsultResult consult_word_with(std::string_view word, std::int32_t language, const Lemmatize& lemmatize_word,
                                const RecordLookup& look_up) {
  ConsultResult whole = consult_candidates(word, language, lemmatize_word(word, language), look_up);
  // Only Basque words that found nothing go on to the compound fallback.
  if (!is_basque(language) || whole.found()) return whole;
  for (const ConsultedLemma& lemma : whole.lemmas) {
    // When the engine cannot be bound, looking up parts cannot help, so the whole-word result is
    // returned.
    if (lemma.status == RecordStatus::kEngineMissing) return whole;
  }
  const std::vector<std::string> parts = compound_parts(word);
  if (parts.empty()) return whole;
  // The joined result keeps the whole word's candidates and appends each part's candidates after
  // them.
  ConsultResult joined{whole.word, language, whole.candidates, {}, parts};
  std::vector<std::string> keys;
  for (const std::string& part : parts) {
    const std::vector<Candidate> items = lemmatize_word(part, language);
    // Keys from all parts are merged without repeats, in part order.
    for (const std::string& key : lemma_keys(items)) add_unique(key, keys);
    joined.candidates.insert(joined.candidates.end(), items.begin(), items.end());
  }
  joined.lemmas = look_up_lemmas(std::move(keys), language, look_up);
  // The split result is used only if one of its keys finds a record; otherwise the whole-word
  // result stands.
  return joined.found() ? joined : whole;
}

ConsultResult consult(std::string_view word, std::int32_t language) {
  // Unlike consult_word, this does not try the hyphenated parts.
  return consult_candidates(word, language, lemmatize(word, language),
                            [](const std::string& key, std::int32_t l) { return look_up_lemma(key, l); });
}

bool has_entry_with(std::string_view word, std::int32_t language, const LemmatizeVariant& lemmatize_one,
                    const RecordLookup& look_up) {
  // A word that is too long gives false without any lemmatizing.
  if (platform::utf8_length(word) > kMaxConsultedWordLength) return false;
  std::vector<std::string> asked;
  for (const std::string& variant : word_variants(word)) {
    for (const Candidate& item : lemmatize_one(variant, language)) {
      // The asked list spans all variants, so each lemma is looked up at most once.
      if (!item.has_lemma || contains_item(item.lemma, asked)) continue;
      asked.push_back(item.lemma);
      try {
        const LemmaLookup found = look_up(item.lemma, language);
        // Stops at the first real record; a missing engine counts as no record.
        if (!found.engine_missing && !found.record.empty()) return true;
      } catch (...) {
        // A lookup that raises counts as no record, as in consult.
      }
    }
  }
  return false;
}

bool has_entry(std::string_view word, std::int32_t language) {
  return has_entry_with(word, language, lemmatize_variant,
                        [](const std::string& key, std::int32_t l) { return look_up_lemma(key, l); });
}

ConsultResult consult_word(std::string_view word, std::int32_t language) {
  return consult_word_with(
      word, language, [](std::string_view w, std::int32_t l) { return lemmatize(w, l); },
      [](const std::string& key, std::int32_t l) { return look_up_lemma(key, l); });
}

}  // namespace quorvane::core
