// From inflected Basque and French words to dictionary records, with
// everything the build puts in the add-in's folder: the two lemmatizers and
// their sample lexicons, the engine and the sample dictionaries, the
// category files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/Kategoriak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/core/letter_code.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/ui/consultation.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "tests/lemmatizer/pair_transducer.h"

namespace quorvane {
namespace {

using Strings = std::vector<std::string>;

// Fixture whose suite loads the lemmatizers, indices and categories once from the build's add-in
// folder and unloads them after the last test, so every test shares that loaded state.
class EndToEnd : public ::testing::Test {
 protected:
  // SetUpTestSuite loads nothing when the build has no sample lexicons, so each test is skipped
  // here rather than run against unloaded globals.
  void SetUp() override {
    if (!tolmeda::testing::built_with_sample_lexicons()) {
      GTEST_SKIP() << "the build makes no sample lexicons (no transducer compiler)";
    }
  }
  static void SetUpTestSuite() {
    if (!tolmeda::testing::built_with_sample_lexicons()) return;
    // The folder is set first because the loads that follow read their files from it.
    core::set_addin_folder(tolmeda::testing::built_addin_folder());
    // The recorder collects the message boxes raised while loading, so a quiet load is one that
    // leaves it empty.
    platform::ScopedMessageRecorder messages;
    core::load_lemmatizers();
    core::indizeak_instance().Kargatu();
    core::kategoriak_instance().Kargatu();
    // The streamed message is only evaluated when the expectation fails, so front() is only
    // reached with at least one message recorded.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_TRUE(core::indizeak_instance().Kargatuak());
  }
  // Unloads in the reverse order of loading: categories, then indices, then the lemmatizers are
  // released before the bindings are dropped and the folder setting is cleared, so a later suite
  // does not start with this one's state.
  static void TearDownTestSuite() {
    if (!tolmeda::testing::built_with_sample_lexicons()) return;
    platform::ScopedMessageRecorder messages;
    core::kategoriak_instance().deskargatu();
    core::indizeak_instance().deskargatu();
    core::release_lemmatizers();
    EXPECT_TRUE(messages.shown.empty());
    core::unbind_lemmatizers();
    core::unbind_engine();
    core::set_addin_folder("");
  }

  // The window's default services: the add-in's own consultation.
  static ui::Consultation consultation() { return ui::Consultation(); }
};

// The lemmas a lemmatizer gives for every word form of a sample lexicon.
std::set<std::string> sample_lemma_keys(const char* pairs_file, std::int32_t language) {
  // A file that does not open fails this expectation, and the loop below then reads nothing,
  // giving an empty set.
  std::ifstream in(std::string(TOLMEDA_SAMPLES_DIR) + "/" + pairs_file, std::ios::binary);
  EXPECT_TRUE(in) << pairs_file;
  std::set<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    // Skips blank lines, '#' comments and lines without a tab; the word form is whatever follows
    // the first tab.
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    // The pairs file is read as CP-1252 and converted to UTF-8 before decode_word.
    const std::string form = platform::utf8_from_cp1252(line.substr(tab + 1));
    const std::string lemmas = core::lemmatize_variants(core::decode_word(form), language);
    bool found = false;
    // The lemmatizer answers with comma-separated items of the form tag/text; for "IZE/etxe" the
    // key kept is "etxe".
    for (const std::string& item : platform::split(lemmas, ",")) {
      const auto slash = item.find('/');
      // Items whose tag, up to and including '/', equals kVariantItemPrefix are variants of the
      // word rather than lemmas, so they are neither kept nor counted as found.
      if (item.compare(0, slash + 1, core::kVariantItemPrefix) == 0) continue;
      keys.insert(item.substr(slash + 1));
      found = true;
    }
    EXPECT_TRUE(found) << "no lemma for the sample form " << form;
  }
  return keys;
}

// Every lemma the lemmatizers give for the sample forms must have a record in the dictionary of
// its direction.
TEST_F(EndToEnd, EverySampleLemmaHasADictionaryEntry) {
  struct Case {
    const char* pairs;
    std::int32_t language;
    const char* direction;
  };
  // Direction "1" is looked up with the Basque lemmas and "2" with the French ones.
  for (const Case& c : {Case{"lmeu.pairs", core::kBasqueLanguage, "1"}, Case{"lmfr.pairs", core::kFrenchLanguage, "2"}}) {
    SCOPED_TRACE(c.pairs);
    const std::set<std::string> keys = sample_lemma_keys(c.pairs, c.language);
    // Requiring more than 40 distinct keys keeps the per-key check from passing on a nearly empty
    // sample.
    EXPECT_GT(keys.size(), 40u);
    for (const std::string& key : keys) {
      EXPECT_FALSE(core::GetTranslationRecord(key, c.direction).empty()) << "no entry for the lemma " << key;
    }
  }
}

TEST_F(EndToEnd, ConsultsInflectedWordsAsTheWindowDoes) {
  struct Case {
    const char* name;
    std::int32_t language;
    const char* word;
    Strings lemmas;           // the window's lemma list, display forms
    Strings categories;       // of the first lemma
    std::string line;         // one of the lines of its first category
  };
  const Case cases[] = {
      {"inflected noun", core::kBasqueLanguage, "etxeetan", {"etxe"}, {"iz."}, "maison"},
      {"capitalised at the start of a sentence", core::kBasqueLanguage, "Etxera", {"etxe"}, {"iz."}, "maison"},
      {"suffixed noun: the longer lemma first", core::kBasqueLanguage, "etxetxoan", {"etxetxo", "etxe"},
       {"iz."}, "maisonnette"},
      {"verb base and derived adjective", core::kBasqueLanguage, "ikusgarriak", {"ikusgarri", "ikusi"},
       {"adj.", "iz."}, "spectaculaire"},
      {"hyphenated compound", core::kBasqueLanguage, "kale-garbitzaileak", {"kale-garbitzaile"}, {"iz."},
       "balayeur"},
      {"tu repair", core::kBasqueLanguage, "zuritzen", {"zuritu", "zuri"}, {"da/du ad."}, "blanchir"},
      {"arazi repair", core::kBasqueLanguage, "janarazten", {"janarazi", "jan"}, {"du ad."}, "faire manger"},
      {"proper noun in the letter code", core::kBasqueLanguage, "Donostiara", {"Donostia"}, {"iz."},
       "Saint-Sébastien"},
      {"\u00f1 in the letter code", core::kBasqueLanguage, "ka\u00f1oiak", {"ka\u00f1oi"}, {"iz."}, "canon"},
      {"French plural", core::kFrenchLanguage, "maisons", {"maison"}, {"nf.", "adj. inv."}, "etxe"},
      {"French elision", core::kFrenchLanguage, "l'eau", {"eau"}, {"nf."}, "ur"},
      {"French participle of two lemmas", core::kFrenchLanguage, "\u00e9t\u00e9", {"\u00eatre", "\u00e9t\u00e9"},
       {"vi.", "nm."}, "izan"},
      {"French capital", core::kFrenchLanguage, "Fran\u00e7ais", {"Fran\u00e7ais", "fran\u00e7ais"}, {"n."},
       "frantses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // text_language is a global; it is set before each consultation because the cases switch
    // between Basque and French.
    core::text_language = c.language;
    // A new window for each case, so each word starts from a window that has consulted nothing.
    ui::Consultation window = consultation();
    window.ConsultWord(c.word);
    const ui::ConsultationView& view = window.view();
    EXPECT_EQ(view.cmbLema.items, c.lemmas);
    EXPECT_EQ(view.cmbKategoria.items, c.categories);
    Strings lines;
    // Translation lines carry leading indentation, so they are trimmed before being compared with
    // the expected line.
    for (const std::string& line : view.lsbOrdainak.lines) lines.emplace_back(platform::trim_spaces(line));
    EXPECT_THAT(lines, ::testing::Contains(c.line));
  }
}

// An unknown Basque word leaves the lemma list empty and the translation list holding only the
// Basque not-found line.
TEST_F(EndToEnd, AnUnknownWordIsNotFound) {
  core::text_language = core::kBasqueLanguage;
  ui::Consultation window = consultation();
  window.ConsultWord("ezezaguna");
  EXPECT_TRUE(window.view().cmbLema.items.empty());
  EXPECT_EQ(window.view().lsbOrdainak.lines, Strings{ui::kNotFoundBasque});
}

}  // namespace
}  // namespace quorvane
