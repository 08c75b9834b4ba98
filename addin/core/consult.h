// One consultation of one word, from the lemmatizer to the parsed records:
// the one place where the lemmatizers and the dictionary engine are asked.
// The popup, the consultation window and the command line each show the
// result in their own way; none of them asks the libraries itself.
//
//   word --lemmatize--> candidate items --distinct, longest first-->
//   lemma keys in order of first appearance --engine--> records --read-->
//   sections, in record order
//
// A typed Basque hyphenated compound that has no entry of its own
// ("kale-garbitzailea") is consulted as its parts, in order: consult_word.
//
// The text language is a parameter: Basque (is_basque) asks the Basque
// lemmatizer and looks up Basque to French; any other language asks the
// French lemmatizer and looks up French to Basque.  Callers decide first
// whether a language may be consulted at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/core/translation_record.h"

namespace quorvane::core {

// One section of a lemma's record.
struct RecordSection {
  std::size_t division = 0;  // counted from 0 in the record
  std::size_t section = 0;   // counted from 0 within its division
  std::string category;      // the text before "<KAT>", as written; may be empty
  std::string body_text;     // the body as written
  SectionBody body;          // the body, read
};

enum class RecordStatus {
  kFound,          // the engine gave a record (it may still have no line)
  kNone,           // no record, or the lookup failed
  kEngineMissing,  // the engine library or one of its entry points cannot be bound
};

struct ConsultedLemma {
  std::string key;      // the lemma key, as the lemmatizer gave it
  std::string display;  // decode_word(key) when found; empty otherwise, as nothing shows such a lemma
  RecordStatus status = RecordStatus::kNone;
  std::vector<RecordSection> sections;  // in record order; empty unless found
};

struct ConsultResult {
  std::string word;  // as consulted
  std::int32_t language = 0;
  std::vector<Candidate> candidates;  // as the lemmatizer binding gave them
  std::vector<ConsultedLemma> lemmas;  // in lookup order, each key once
  // The parts of a hyphenated compound consulted in place of the whole word
  // (consult_word); empty when the word was consulted whole.  The candidates
  // are then the whole word's followed by each part's.
  std::vector<std::string> parts;

  // Whether any lemma has a record.
  bool found() const;
};

// Consults a word (apostrophes already normalised, normalize_apostrophes)
// with the add-in's lemmatizers and engine.  Never fails on a lookup: a
// failing one counts as no record.
ConsultResult consult(std::string_view word, std::int32_t language);

// consult, and when the word is a Basque hyphenated compound that finds no
// entry (and the engine could be asked), its parts: each part's lemma
// sequence, joined in the order of the parts with each key once, looked up as
// the consultation of the word.  When no part finds an entry either, the
// whole word's result stands.  What the consultation window and the command
// line show for a word; the popup consults the word at the cursor and the
// compound around it itself, so it keeps consult.
ConsultResult consult_word(std::string_view word, std::int32_t language);

// The stages of consult, for callers and tests that bring their own
// candidates or records.

// The lemma keys to look up: the items that name a lemma, each item once
// (first occurrence wins), ordered by decreasing length with equal lengths in
// their order; then their lemmas in order of first appearance.
std::vector<std::string> lemma_keys(const std::vector<Candidate>& candidates);

// The sections of a record, in record order.
std::vector<RecordSection> record_sections(std::string_view record);

// The record of a lemma key in the direction of `language`.
using RecordLookup = std::function<LemmaLookup(const std::string& key, std::int32_t language)>;

// The records of a lemma sequence, in its order.  A lookup that raises counts
// as no record.
std::vector<ConsultedLemma> look_up_lemmas(std::vector<std::string> keys, std::int32_t language,
                                           const RecordLookup& look_up);

// consult, from candidates already known, with `look_up` for the records.  A
// lookup that raises counts as no record.
ConsultResult consult_candidates(std::string_view word, std::int32_t language, std::vector<Candidate> candidates,
                                 const RecordLookup& look_up);

// Whether consult(word, language).found(): the same lemmatizer answers and
// records, asked variant by variant and key by key until one key has a
// record, each key once.  A known word is usually known by its first
// variant, so the other variants' lemmatizer calls are spared.
bool has_entry(std::string_view word, std::int32_t language);

// has_entry with the lemmatizer of one variant and the lookup given.
using LemmatizeVariant = std::function<std::vector<Candidate>(const std::string& variant, std::int32_t language)>;
bool has_entry_with(std::string_view word, std::int32_t language, const LemmatizeVariant& lemmatize_one,
                    const RecordLookup& look_up);

// The parts of a hyphenated compound: the pieces between its "-", when there
// are two to kMaxCompoundParts of them and none is empty; otherwise none
// ("-ko", "etxe-", "a--b" and a word without "-" are no compounds).
inline constexpr std::size_t kMaxCompoundParts = 4;
std::vector<std::string> compound_parts(std::string_view word);

// The candidate items of a word in `language`.
using Lemmatize = std::function<std::vector<Candidate>(std::string_view word, std::int32_t language)>;

// consult_word with the lemmatizer and the lookup given.
ConsultResult consult_word_with(std::string_view word, std::int32_t language, const Lemmatize& lemmatize_word,
                                const RecordLookup& look_up);

}  // namespace quorvane::core
