/*
 * Binds the Basque and French lemmatizer libraries and turns a word into candidate items. Each
 * library is described by a constant descriptor whose address selects its own lazily bound
 * library, its load-failure text and its cached lemmatizing entry. load and release call the
 * library's exports, keep the failure text current and report failures in a message box. lemmatize
 * checks the word's length, spells its variants in the letter code, asks the library about each
 * variant, parses the comma list it answers and appends the variant's own EDL item.
 */
#include "addin/core/lemmatizer_binding.h"

#include <algorithm>
#include <utility>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/letter_code.h"
#include "platform/codepage.h"
#include "platform/dynamic_library.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace quorvane::core {
namespace {

using Hasieratu = std::int32_t(const char*);
using LemaLortu = const char*(const char*);
using Berreskuratu = std::int32_t();

// One lemmatizer library and the names of its exports.
struct Lemmatizer {
  const char* library;
  const char* load;
  const char* lemmatize;
  const char* release;
  const char* transducer;
  const char* load_failed;
  const char* release_failed;
};

// The descriptors are told apart by address, not by content: binding, load_failure and
// lemmatize_entry treat any Lemmatizer that is not this very object as the French one, so a copy
// of kBasque would reach the French library.
constexpr Lemmatizer kBasque = {kBasqueLemmatizerLibrary, "eu_hasieratu", "eu_lema_lortu", "eu_berreskuratu",
                                kBasqueTransducer,        kBasqueLoadFailed, kBasqueReleaseFailed};
constexpr Lemmatizer kFrench = {kFrenchLemmatizerLibrary, "fr_hasieratu", "fr_lema_lortu", "fr_berreskuratu",
                                kFrenchTransducer,        kFrenchLoadFailed, kFrenchReleaseFailed};

constexpr char kRightSingleQuote[] = "\u2019";  // code 146 of the ANSI code page

// One binding per library, made on first use, shared by load, release and lemmatize_entry.
SiblingLibrary& binding(const Lemmatizer& l) {
  static SiblingLibrary basque(kBasqueLemmatizerLibrary);
  static SiblingLibrary french(kFrenchLemmatizerLibrary);
  return &l == &kBasque ? basque : french;
}

platform::DynamicLibrary& library(const Lemmatizer& l) { return binding(l).get(); }

void report(const char* text) { platform::show_message(text, kMessageTitle); }

// Why each lemmatizer is not loaded; empty while it is.
std::string& load_failure(const Lemmatizer& l) {
  // Starts as "not loaded yet" until load runs; load empties it on success, and release sets it to
  // "released".
  static std::string basque = "not loaded yet";
  static std::string french = "not loaded yet";
  return &l == &kBasque ? basque : french;
}

void load(const Lemmatizer& l) {
  std::int32_t result = 0;
  const std::string file = addin_path(l.transducer);
  // Preset to name the transducer file; replaced by the error's description when binding the
  // library or its entry point raises.
  std::string why = file + " could not be loaded";
  try {
    const std::string path = platform::cp1252_from_utf8(file);
    result = library(l).entry<Hasieratu>(l.load)(path.c_str());
  } catch (const platform::RuntimeError& e) {
    result = 0;
    why = e.description();
  }
  // Only 0 counts as a failure; any other answer of the load export counts as loaded.
  load_failure(l) = result == 0 ? why : std::string();
  if (result == 0) report(l.load_failed);
}

void release(const Lemmatizer& l) {
  // Set before the release call, so even a refused release leaves the lemmatizer reported as not
  // loaded.
  load_failure(l) = "released";
  std::int32_t result = 0;
  try {
    result = library(l).entry<Berreskuratu>(l.release)();
  } catch (const platform::RuntimeError&) {
    result = 0;
  }
  // Only an answer of exactly 1 counts as released; a call that could not be made counts as
  // refused.
  if (result != 1) report(l.release_failed);
}

// The lemmatizing entry point of a library, looked up once per binding.
SiblingEntry<LemaLortu>& lemmatize_entry(const Lemmatizer& l) {
  static SiblingEntry<LemaLortu> basque(binding(kBasque), kBasque.lemmatize);
  static SiblingEntry<LemaLortu> french(binding(kFrench), kFrench.lemmatize);
  return &l == &kBasque ? basque : french;
}

// The library's answer for one variant, in its own buffer and code page;
// null when it cannot be called.  Valid until the library's next call.
const char* lemma_answer(const Lemmatizer& l, const std::string& variant) {
  try {
    LemaLortu* lemmatize = lemmatize_entry(l).get();
    // ASCII text is the same bytes in Windows-1252, so it goes to the library without conversion.
    if (platform::is_ascii(variant)) return lemmatize(variant.c_str());
    const std::string ansi = platform::cp1252_from_utf8(variant);
    // The returned pointer is the library's buffer, not `ansi`, so it outlives this local string.
    return lemmatize(ansi.c_str());
  } catch (const platform::RuntimeError&) {
    // An unbound library or entry point answers null, which append_variant_items treats as no
    // lemma.
    return nullptr;
  }
}

// Appends the items of a lemma list (read_lemma_list) to `items`.
void append_lemma_items(std::string_view list, std::vector<Candidate>& items) {
  // Only the exact whole answer means no lemma; an empty list still yields one item with empty
  // text and no lemma.
  if (list == kNoLemmaFound) return;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    // A count of npos takes the rest of the list, so the last entry needs no closing comma. For
    // "IZE/etxe/x,ADJ": item one gets tag "IZE", lemma "etxe", has_lemma true; item two, "ADJ",
    // names no lemma.
    const std::string_view text = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    Candidate& item = items.emplace_back();
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
      const auto next = text.find('/', slash + 1);
      item.tag = text.substr(0, slash);
      item.lemma = text.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1);
      item.has_lemma = true;
    }
    item.text = text;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

}  // namespace

void load_lemmatizers() {
  load(kBasque);
  load(kFrench);
}

std::string lemmatizer_load_failure(std::int32_t language) {
  return load_failure(is_basque(language) ? kBasque : kFrench);
}

void release_lemmatizers() {
  release(kBasque);
  release(kFrench);
}

std::string strip_elision(std::string_view text) {
  // A leading "9" is set aside, the rest is cut after its first "'", then the "9" goes back:
  // "9l'arbre" gives "9arbre".
  const bool capital = text.starts_with('9');
  std::string_view rest = capital ? text.substr(1) : text;
  if (const auto quote = rest.find('\''); quote != std::string_view::npos) rest = rest.substr(quote + 1);
  return (capital ? "9" : "") + std::string(rest);
}

namespace {

// The six spellings of a word whose letter code is plain ASCII without an
// apostrophe: stripping an elision changes nothing and the code of the code
// is itself, so the general spellings come to these.
std::vector<std::string> plain_variants(std::string_view enc) {
  // Reserves the exact size first, so each variant is built in one allocation.
  const auto spelled = [&](std::string_view before, std::string_view after) {
    std::string variant;
    variant.reserve(before.size() + enc.size() + after.size());
    variant += before;
    variant += enc;
    variant += after;
    return variant;
  };
  std::vector<std::string> variants;
  variants.reserve(6);
  // The general path's nine spellings collapse here: the word equals its elided form, "9" plus the
  // word equals its elided form, and the two " à" spellings coincide, leaving 1 + 1 + 3 + 1 = 6.
  variants.emplace_back(enc);
  variants.push_back(spelled("9", ""));
  variants.push_back(spelled("", " s'"));
  variants.push_back(spelled("", " d'"));
  variants.push_back(spelled("", " 3a l'"));
  variants.push_back(spelled("", " 3a"));
  return variants;
}

}  // namespace

std::vector<std::string> word_variants(std::string_view word) {
  if (platform::is_ascii(word) && word.find('\'') == std::string_view::npos) {
    // The usual word: its code is its small letters.
    std::string enc(word);
    for (char& c : enc) {
      // Only A to Z change here; the text is ASCII, so no other letter can be a capital.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return plain_variants(enc);
  }
  std::string w = platform::to_lower(word);
  // Drops a trailing right single quote, all three of its UTF-8 bytes, before encoding.
  if (std::string_view(w).ends_with(kRightSingleQuote)) w.resize(w.size() - (sizeof kRightSingleQuote - 1));
  const std::string enc = encode_word(w);
  // When the code came out as ASCII with no apostrophe and no capital, the cheaper six-spelling
  // list gives the same variants.
  if (std::all_of(enc.begin(), enc.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\'' && (c < 'A' || c > 'Z');
      })) {
    return plain_variants(enc);
  }
  std::vector<std::string> variants;
  add_unique(enc, variants);
  add_unique(encode_word(strip_elision(w)), variants);
  add_unique("9" + enc, variants);
  add_unique(encode_word(strip_elision("9" + enc)), variants);
  for (const char* follower : {" s", " d", " \u00e0 l"}) {
    // The follower goes after the word before the elision is stripped, and the "'" is added after
    // encoding, so it is never taken for an elision.
    add_unique(encode_word(strip_elision(enc + follower)) + "'", variants);
  }
  add_unique(encode_word(strip_elision(enc + " \u00e0")), variants);
  add_unique(encode_word(enc + " \u00e0"), variants);
  return variants;
}

std::vector<Candidate> read_lemma_list(std::string_view list) {
  std::vector<Candidate> items;
  append_lemma_items(list, items);
  return items;
}

namespace {

// The item of a variant that is no longer needed: its text becomes the item's
// lemma without a copy.
Candidate variant_candidate_of(std::string&& variant) {
  // The text is built from `variant` before the lemma takes it by move; reversing the two steps
  // would leave the text without the variant.
  Candidate own;
  own.text.reserve(sizeof kVariantItemPrefix - 1 + variant.size());
  own.text += kVariantItemPrefix;
  own.text += variant;
  own.tag = kVariantTag;
  own.lemma = std::move(variant);
  own.has_lemma = true;
  own.variant = true;
  return own;
}

}  // namespace

Candidate variant_candidate(std::string_view variant) { return variant_candidate_of(std::string(variant)); }

namespace {

// Appends the items of one variant (lemmatize_variant) to `items`; the
// variant's text goes into its own item.
void append_variant_items(std::string&& variant, std::int32_t language, std::vector<Candidate>& items) {
  const bool basque = is_basque(language);
  // A null answer adds no lemma entries; the variant's own item is still appended below.
  if (const char* answer = lemma_answer(basque ? kBasque : kFrench, variant)) {
    const std::string_view list(answer);
    if (platform::is_ascii(list)) {
      // The usual answer: the same in both code pages, and without "ñ".
      append_lemma_items(list, items);
    } else {
      std::string lemmas = platform::utf8_from_cp1252(list);
      // Only for Basque: a French answer keeps its "ñ".
      if (basque && lemmas.find("\u00f1") != std::string::npos) {
        lemmas = platform::replace_all(lemmas, "\u00f1", "8");
      }
      append_lemma_items(lemmas, items);
    }
  }
  // Each variant always ends with its own item, so six variants give at least six candidates.
  items.push_back(variant_candidate_of(std::move(variant)));
}

}  // namespace

std::vector<Candidate> lemmatize_variant(const std::string& variant, std::int32_t language) {
  std::vector<Candidate> items;
  append_variant_items(std::string(variant), language, items);
  return items;
}

std::vector<Candidate> lemmatize(std::string_view word, std::int32_t language) {
  std::vector<Candidate> candidates;
  // The limit counts UTF-8 characters, not bytes; a longer word gets no variants and no library
  // calls.
  if (platform::utf8_length(word) > kMaxConsultedWordLength) return candidates;
  std::vector<std::string> variants = word_variants(word);
  // Reserves room for one lemma entry and the variant item per variant; more entries simply grow
  // the vector.
  candidates.reserve(variants.size() * 2);
  // Each variant is moved into its item; the moved-from strings are not read again.
  for (std::string& variant : variants) append_variant_items(std::move(variant), language, candidates);
  return candidates;
}

void append_candidate_list(const std::vector<Candidate>& candidates, std::string& out) {
  for (const Candidate& item : candidates) {
    // Compared by address, so the comma goes before every item but the first even when texts
    // repeat; an empty vector appends nothing.
    if (&item != &candidates.front()) out += ',';
    out += item.text;
  }
}

std::string candidate_list(const std::vector<Candidate>& candidates) {
  std::string list;
  append_candidate_list(candidates, list);
  return list;
}

std::string lemmatize_variants(std::string_view word, std::int32_t language) {
  return candidate_list(lemmatize(word, language));
}

void unbind_lemmatizers() {
  // Both bindings are dropped; the next call through binding binds the library afresh.
  binding(kBasque).unbind();
  binding(kFrench).unbind();
}

// Any language that is_basque rejects loads the French lemmatizer.
void load_lemmatizer(std::int32_t language) { load(is_basque(language) ? kBasque : kFrench); }

void release_lemmatizer(std::int32_t language) { release(is_basque(language) ? kBasque : kFrench); }

}  // namespace quorvane::core
