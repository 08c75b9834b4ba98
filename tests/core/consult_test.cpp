/*
 * Tests the dictionary consultation path. A lemma list is parsed into candidates, their lemma keys
 * are deduplicated and ordered, each key is looked up through a RecordLookup, and found records
 * are split into divisions and sections. consult_candidates, consult_word_with and has_entry_with
 * take the lookup, and the lemmatizer where one is used, as callables, so fixtures log every call
 * and answer from maps. consult, consult_word and has_entry run the same path against a
 * TestEngine. The compound tests check when a hyphenated word is split into parts and when the
 * whole word stands.
 */
#include "addin/core/consult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/core/globals.h"
#include "tests/core/test_engine.h"

namespace quorvane::core {
namespace {

using Texts = std::vector<std::string>;

// Lists a result's lemma keys in result order, found or not.
Texts keys_of(const ConsultResult& result) {
  Texts keys;
  for (const ConsultedLemma& lemma : result.lemmas) keys.push_back(lemma.key);
  return keys;
}

// A key is the text after the first "/" and before any second one; entries without "/" give none.
// Items are taken longest first, with ties in input order, and each key is kept once. The
// kNoLemmaFound list gives no keys at all.
TEST(LemmaKeys, DistinctItemsLongestFirstThenEachLemmaOnce) {
  struct Case {
    const char* name;
    std::string lemma_list;
    Texts keys;
  } cases[] = {
      {"same lemma under two tags", "IZE/etxe,ADJ/etxe,EDL/etxe", {"etxe"}},
      {"longer item first", "IZE/abcd,ADJ/abcdef", {"abcdef", "abcd"}},
      {"equal lengths keep their order", "IZE/ab,ADJ/cd", {"ab", "cd"}},
      {"length counts characters, not bytes", "IZE/\u00e9\u00e9\u00e9,AD/abcd", {"\u00e9\u00e9\u00e9", "abcd"}},
      {"an entry without \"/\" names no lemma", "junk,EDL/x,", {"x"}},
      {"the lemma ends at a second \"/\"", "IZE/etxe/extra", {"etxe"}},
      {"nothing found", kNoLemmaFound, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lemma_keys(read_lemma_list(c.lemma_list)), c.keys);
  }
}

// A record of two divisions; the first has two sections.
constexpr char kRecord[] =
    "iz.<KAT>one<AEO><AMS><KM_EO1><KM_MS1>E1<K><LAT><KM_EO2><KM_MS2>"
    "<A><KAT>two<AEO><AMS><KM_EO1><KM_MS1><LAT><KM_EO2><KM_MS2>"
    "<H>adj.<KAT>three<AEO><AMS><KM_EO1><KM_MS1>E3<K><LAT><KM_EO2><KM_MS2>";

// The lookup logs each key and language. "boom" throws, "gone" reports a missing engine, and only
// "9etxe" has a record. A throw becomes kNone rather than ending the consultation.
TEST(Consult, LemmasInLookupOrderWithTheirRecordsSections) {
  std::vector<std::pair<std::string, std::int32_t>> asked;
  const RecordLookup look_up = [&](const std::string& key, std::int32_t language) {
    asked.emplace_back(key, language);
    if (key == "boom") throw std::runtime_error("lookup failure");
    if (key == "gone") return LemmaLookup{"", true};
    return LemmaLookup{key == "9etxe" ? kRecord : "", false};
  };
  const ConsultResult r =
      consult_candidates("Etxe", kFrenchLanguage, read_lemma_list("IZE/9etxe,XYZZ/boom,EDL/gone,EDL/no"), look_up);

  EXPECT_EQ(r.word, "Etxe");
  EXPECT_EQ(r.candidates.size(), 4u);
  EXPECT_EQ(keys_of(r), (Texts{"9etxe", "boom", "gone", "no"}));
  // Every key is asked with the caller's language, here French.
  for (const auto& [key, language] : asked) EXPECT_EQ(language, kFrenchLanguage) << key;
  // display shows the consulted word "Etxe", not the key "9etxe".
  EXPECT_EQ(r.lemmas[0].display, "Etxe");
  EXPECT_EQ(r.lemmas[0].status, RecordStatus::kFound);
  EXPECT_EQ(r.lemmas[1].status, RecordStatus::kNone) << "a lookup that raises is no record";
  EXPECT_EQ(r.lemmas[2].status, RecordStatus::kEngineMissing);
  EXPECT_EQ(r.lemmas[3].status, RecordStatus::kNone);
  EXPECT_TRUE(r.found());

  // Sections are numbered within their division. "<A>" starts section 1 of division 0, and "<H>"
  // starts division 1 at section 0. A section with no leading category has an empty one.
  const auto& sections = r.lemmas[0].sections;
  ASSERT_EQ(sections.size(), 3u);
  struct Want {
    std::size_t division;
    std::size_t section;
    const char* category;
    const char* aeo;
  } want[] = {{0, 0, "iz.", "one"}, {0, 1, "", "two"}, {1, 0, "adj.", "three"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sections[i].division, want[i].division);
    EXPECT_EQ(sections[i].section, want[i].section);
    EXPECT_EQ(sections[i].category, want[i].category);
    EXPECT_EQ(sections[i].body.aeo, want[i].aeo);
  }
  // The text between the "<KM_MS1>" marker and "<K>" of the third section becomes its first sense
  // block's equivalents.
  EXPECT_EQ(sections[2].body.sense_blocks.at(0).equivalents, Texts{"E3"});
}

// A consulted word is one word: a "," or "/" in it never cuts it into items or
// makes a tag of its start.  The lemmatizers are absent here, so only the
// word's own variants are looked up.
TEST(Consult, AConsultedWordIsOneWord) {
  struct Case {
    const char* word;
    std::int32_t language;
    const char* not_asked;  // what a cut word would have looked up
    const char* key;        // the word's own key
  } cases[] = {
      {"qqq,IZE/mendi", kBasqueLanguage, "itzulpena_lortu mendi|1", "qqq,ize/mendi"},
      {"maison,", kFrenchLanguage, "itzulpena_lortu maison|2", "maison,"},
      {"etxe/b", kBasqueLanguage, "itzulpena_lortu etxe|1", "etxe/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The engine knows "mendi", "maison" and "etxe", the words a cut-up input would reach. The
    // check is that none of them is asked.
    tolmeda::testing::TestEngine engine("mendi\t1\t1\tmendi\tiz.<KAT>montagne<AEO><AMS>\\0\n"
                                        "maison\t2\t1\tmaison\tnf.<KAT>etxe<AEO><AMS>\\0\n"
                                        "etxe\t1\t1\tetxe\tiz.<KAT>maison<AEO><AMS>\\0\n");
    const ConsultResult r = consult(c.word, c.language);
    EXPECT_FALSE(r.found());
    for (const std::string& call : engine.calls()) EXPECT_NE(call, c.not_asked);
    ASSERT_FALSE(r.lemmas.empty());
    // The key is the lower-cased word, so "qqq,IZE/mendi" looks up "qqq,ize/mendi".
    EXPECT_EQ(r.lemmas.back().key, c.key) << "the shortest variant is the word itself";
    for (const Candidate& item : r.candidates) {
      EXPECT_TRUE(item.variant);
      EXPECT_EQ(item.tag, "EDL");
    }
  }
}

// A hyphenated compound typed whole.  The lemmatizer knows the lemma lists
// below and nothing else; the dictionary has the records of `records`.
struct CompoundFixture {
  // Lemma lists keyed by the exact word given to the lemmatizer; a missing word gets
  // kNoLemmaFound.
  std::map<std::string, std::string> lemma_lists;
  std::map<std::string, std::string> records;
  Texts lemmatized;  // the words given to the lemmatizer, in order
  Texts asked;       // the keys given to the engine, in order

  // Each lemmatized word yields its parsed lemma list plus a variant candidate for the word
  // itself. The lookup answers from records, and "no-engine" reports a missing engine.
  ConsultResult consult(const std::string& word, std::int32_t language = kBasqueLanguage) {
    const Lemmatize lemmatize_word = [this](std::string_view w, std::int32_t) {
      lemmatized.emplace_back(w);
      const auto it = lemma_lists.find(std::string(w));
      std::vector<Candidate> items = read_lemma_list(it == lemma_lists.end() ? kNoLemmaFound : it->second);
      items.push_back(variant_candidate(w));
      return items;
    };
    const RecordLookup look_up = [this](const std::string& key, std::int32_t) {
      asked.push_back(key);
      if (key == "no-engine") return LemmaLookup{"", true};
      const auto it = records.find(key);
      return LemmaLookup{it == records.end() ? "" : it->second, false};
    };
    return consult_word_with(word, language, lemmatize_word, look_up);
  }
};

constexpr char kNoun[] = "iz.<KAT>x<AEO><AMS>";

Texts found_keys(const ConsultResult& result) {
  Texts keys;
  for (const ConsultedLemma& lemma : result.lemmas) {
    if (lemma.status == RecordStatus::kFound) keys.push_back(lemma.key);
  }
  return keys;
}

// With no record for "kale-garbitzaileak", the word is split at the hyphen and each part
// lemmatized in order. Candidates are 1 + 2 + 3: the whole word's variant, kale's item and
// variant, then garbitzaileak's two items and variant. "kale", reached through both parts, is kept
// once.
TEST(ConsultWord, ACompoundWithoutAnEntryIsConsultedAsItsPartsInOrder) {
  CompoundFixture f;
  f.lemma_lists = {{"kale", "IZE/kale"}, {"garbitzaileak", "IZE/garbitzaile,IZE/kale"}};
  f.records = {{"kale", kNoun}, {"garbitzaile", kNoun}};
  const ConsultResult r = f.consult("kale-garbitzaileak");

  EXPECT_EQ(f.lemmatized, (Texts{"kale-garbitzaileak", "kale", "garbitzaileak"}));
  EXPECT_EQ(r.word, "kale-garbitzaileak");
  EXPECT_EQ(r.parts, (Texts{"kale", "garbitzaileak"}));
  EXPECT_EQ(found_keys(r), (Texts{"kale", "garbitzaile"})) << "the first part's lemmas first, each lemma once";
  Texts keys = keys_of(r);
  EXPECT_EQ(keys, (Texts{"kale", "garbitzaileak", "garbitzaile"}));
  ASSERT_EQ(r.candidates.size(), 1u + 2u + 3u) << "the whole word's items, then each part's";
  EXPECT_EQ(r.candidates[0].lemma, "kale-garbitzaileak");
  EXPECT_EQ(r.candidates[1].text, "IZE/kale");
}

// The whole word stands when it has a record, when it is French, when the engine is missing, or
// when its parts are empty or more than four. "aaa-bbb" shows that parts are tried and then
// dropped when none of them has a record.
TEST(ConsultWord, TheWholeWordStandsOtherwise) {
  struct Case {
    const char* name;
    std::string word;
    std::int32_t language;
    std::map<std::string, std::string> records;
    Texts lemmatized;
    Texts found;
  } cases[] = {
      {"the compound has an entry", "etxe-jabe", kBasqueLanguage,
       {{"etxe-jabe", kNoun}, {"etxe", kNoun}}, {"etxe-jabe"}, {"etxe-jabe"}},
      {"French words are not cut", "porte-clef", kFrenchLanguage,
       {{"porte", kNoun}, {"clef", kNoun}}, {"porte-clef"}, {}},
      {"no part has an entry either", "aaa-bbb", kBasqueLanguage, {}, {"aaa-bbb", "aaa", "bbb"}, {}},
      {"the engine cannot be asked", "no-engine", kBasqueLanguage, {{"no", kNoun}}, {"no-engine"}, {}},
      {"a leading hyphen", "-ko", kBasqueLanguage, {{"ko", kNoun}}, {"-ko"}, {}},
      {"a trailing hyphen", "etxe-", kBasqueLanguage, {{"etxe", kNoun}}, {"etxe-"}, {}},
      {"two hyphens in a row", "etxe--jabe", kBasqueLanguage, {{"etxe", kNoun}}, {"etxe--jabe"}, {}},
      {"more parts than a compound has", "a-b-c-d-e", kBasqueLanguage, {{"a", kNoun}}, {"a-b-c-d-e"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompoundFixture f;
    f.records = c.records;
    const ConsultResult r = f.consult(c.word, c.language);
    EXPECT_EQ(f.lemmatized, c.lemmatized);
    EXPECT_EQ(found_keys(r), c.found);
    EXPECT_TRUE(r.parts.empty());
    EXPECT_EQ(r.lemmas.at(0).key, c.word) << "the whole word's own lemma sequence";
  }
}

// Four parts are still split, and found keys follow the order of the parts.
TEST(ConsultWord, FourPartsAreACompound) {
  CompoundFixture f;
  f.records = {{"d", kNoun}, {"b", kNoun}};
  const ConsultResult r = f.consult("a-b-c-d");
  EXPECT_EQ(r.parts, (Texts{"a", "b", "c", "d"}));
  EXPECT_EQ(found_keys(r), (Texts{"b", "d"}));
}

// Through the add-in's own binding and engine: the window and the command line
// use consult_word, the popup consult (its form 0 is already a part).
TEST(ConsultWord, TheBindingLooksUpThePartsWhereConsultDoesNot) {
  tolmeda::testing::TestEngine engine("etxe\t1\t1\tetxe\tiz.<KAT>maison<AEO><AMS>\\0\n"
                                      "jabe\t1\t1\tjabe\tiz.<KAT>propri\xe9taire<AEO><AMS>\\0\n");
  // consult alone does not split, so the compound finds nothing. consult_word splits it and finds
  // both parts' records.
  EXPECT_FALSE(consult("etxe-jabe", kBasqueLanguage).found());
  const ConsultResult r = consult_word("etxe-jabe", kBasqueLanguage);
  EXPECT_EQ(found_keys(r), (Texts{"etxe", "jabe"}));
  EXPECT_EQ(r.parts, (Texts{"etxe", "jabe"}));
  for (const ConsultedLemma& lemma : r.lemmas) {
    if (lemma.key == "etxe") {
      EXPECT_EQ(lemma.sections.at(0).body.aeo, "maison");
    }
  }
}

// has_entry answers what consult(...).found() answers, asking less: the
// lemmatizer knows the lists below, the dictionary the records.
TEST(HasEntry, AnswersAsAWholeConsultationAndStopsAtTheFirstRecord) {
  const std::map<std::string, std::string> lemma_lists = {
      {"etxeetan", "IZE/etxe,IZE/etxeeta"},
      {"gizona", "IZE/gizon"},
      {"9gizona", "IZE/9gizon"},
      {"mendian", "IZE/mendi"},
  };
  const std::map<std::string, LemmaLookup> records = {
      {"etxe", {kNoun, false}},
      {"9gizon", {kNoun, false}},
      {"mendi", {"", true}},  // the engine cannot be asked
      {"lehen", {kNoun, false}},
  };
  struct Case {
    const char* word;
    bool found;
    std::size_t variants_asked;  // by has_entry
  } cases[] = {
      {"etxeetan", true, 1},              // the first variant's first lemma
      {"gizona", true, 2},                // only the capitalised variant's lemma
      {"mendian", false, 0},              // the engine is missing: nothing is found
      {"lehen", true, 1},                 // the variant itself
      {"l'lehen", true, 2},               // its elided form
      {"ezezaguna", false, 0},            // nothing anywhere
      {"", false, 0},
  };
  // Each case builds a reference answer and compares has_entry_with against it, then checks the
  // logged calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Texts lemmatized;
    Texts asked;
    const auto lemmatize_one = [&](const std::string& variant, std::int32_t) {
      lemmatized.push_back(variant);
      const auto it = lemma_lists.find(variant);
      std::vector<Candidate> items = read_lemma_list(it == lemma_lists.end() ? kNoLemmaFound : it->second);
      items.push_back(variant_candidate(variant));
      return items;
    };
    const RecordLookup look_up = [&](const std::string& key, std::int32_t) {
      asked.push_back(key);
      if (key == "raises") throw std::runtime_error("engine fault");
      const auto it = records.find(key);
      return it == records.end() ? LemmaLookup{"", false} : it->second;
    };
    std::vector<Candidate> all;
    // The reference answer consults every variant's candidates at once, as consult does.
    for (const std::string& variant : word_variants(c.word)) {
      for (Candidate& item : lemmatize_one(variant, kBasqueLanguage)) all.push_back(std::move(item));
    }
    const bool whole = consult_candidates(c.word, kBasqueLanguage, all, look_up).found();
    // The logs are cleared, so from here they hold only has_entry_with's calls.
    lemmatized.clear();
    asked.clear();
    EXPECT_EQ(has_entry_with(c.word, kBasqueLanguage, lemmatize_one, look_up), whole);
    EXPECT_EQ(whole, c.found);
    // Call counts are checked only for found words, where has_entry_with stops at the first
    // record.
    if (c.found) {
      EXPECT_EQ(lemmatized.size(), c.variants_asked);
    }
    // After sorting, std::unique returns end only when no two adjacent keys are equal, so any key
    // asked twice fails the check.
    Texts distinct = asked;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "a key is asked once";
  }
}

// A lookup that throws counts as not found. A word of exactly kMaxConsultedWordLength characters
// is still consulted; one character more finds nothing, even though every lookup has a record.
TEST(HasEntry, ALookupThatRaisesAndAWordTooLongFindNothing) {
  const auto lemmatize_one = [](const std::string& variant, std::int32_t) {
    return std::vector<Candidate>{variant_candidate(variant)};
  };
  const RecordLookup raises = [](const std::string&, std::int32_t) -> LemmaLookup {
    throw std::runtime_error("engine fault");
  };
  EXPECT_FALSE(has_entry_with("etxe", kBasqueLanguage, lemmatize_one, raises));
  const RecordLookup always = [](const std::string&, std::int32_t) { return LemmaLookup{kNoun, false}; };
  EXPECT_TRUE(has_entry_with(std::string(kMaxConsultedWordLength, 'a'), kBasqueLanguage, lemmatize_one, always));
  EXPECT_FALSE(has_entry_with(std::string(kMaxConsultedWordLength + 1, 'a'), kBasqueLanguage, lemmatize_one, always));
}

TEST(HasEntry, TheBindingAgreesWithConsult) {
  tolmeda::testing::TestEngine engine("etxe\t1\t1\tetxe\tiz.<KAT>maison<AEO><AMS>\\0\n"
                                      "9donostia\t1\t1\tDonostia\tiz.<KAT>Saint-Sebastien<AEO><AMS>\\0\n");
  for (const char* word : {"etxe", "Etxe", "donostia", "l'etxe", "mendi", "etxe-jabe"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(has_entry(word, kBasqueLanguage), consult(word, kBasqueLanguage).found());
  }
  // "donostia" is found through the engine record keyed "9donostia", while "mendi" has no record
  // at all.
  EXPECT_TRUE(has_entry("donostia", kBasqueLanguage));
  EXPECT_FALSE(has_entry("mendi", kBasqueLanguage));
}

}  // namespace
}  // namespace quorvane::core
