// The sample dictionaries that the add-in's folder ships when the full data
// are not built: compiled here from their sources, loaded through the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/Kategoriak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/indizeak.h"
#include "addin/core/letter_code.h"
#include "addin/core/translation_record.h"
#include "peers/menkarot/menkarot.h"
#include "platform/codepage.h"
#include "tests/menkarot/temp_dir.h"
#include "tools/dictc/compiler.h"

namespace {

// Compiles the sample sources once for the whole suite and loads them afresh for each test.
class Samples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new menkarot_test::TempDir();
    for (const char* direction : {"EUFR", "FREU"}) {
      const std::string source =
          menkarot_test::TempDir::read(std::string(TOLMEDA_SAMPLES_DIR) + "/" + direction + ".txt");
      const dictc::Compiled out = dictc::compile_source(source);
      // "EUFR" goes to slot 0 and "FREU" to slot 1, matching directions "1" and "2".
      compiled_[direction[0] == 'E' ? 0 : 1] = out;
      const menkarot::Files files = menkarot::write_files(out.entries);
      // Any file names do here, because hasieratu is given full paths.
      dir_->write(std::string(direction) + ".data", files.data);
      dir_->write(std::string(direction) + ".index", files.index);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Both directions are loaded before each test and released after it, so no test sees another's
  // state.
  void SetUp() override {
    ASSERT_EQ(hasieratu(dir_->path("EUFR.data").c_str(), dir_->path("EUFR.index").c_str(), 17468,
                        dir_->path("FREU.data").c_str(), dir_->path("FREU.index").c_str(), 19005),
              1);
  }
  void TearDown() override { berreskuratu(); }

  // The answer for a headword given in UTF-8, as UTF-8; empty when not found.
  static std::string answer(const std::string& headword, const char* direction) {
    // encode_word turns the UTF-8 headword into its letter-coded key, and the key is converted to
    // cp1252 to match the bytes the files hold.
    const std::string key = platform::cp1252_from_utf8(quorvane::core::encode_word(headword));
    auto buffer = std::make_unique<char[]>(MENKAROT_ANSWER_BUFFER_BYTES);
    // Any result that is not positive, error or miss alike, gives an empty string.
    if (itzulpena_lortu(key.c_str(), direction, buffer.get()) <= 0) return {};
    return platform::utf8_from_cp1252(buffer.get());
  }

  // A pointer so the folder outlives each test and is deleted only in TearDownTestSuite.
  static menkarot_test::TempDir* dir_;
  static dictc::Compiled compiled_[2];
};

menkarot_test::TempDir* Samples::dir_ = nullptr;
dictc::Compiled Samples::compiled_[2];

TEST_F(Samples, CompileCleanlyWithThirtyToSixtyEntries) {
  for (const dictc::Compiled& c : compiled_) {
    EXPECT_TRUE(c.errors.empty());
    // Every warning counts as a failure and reports its source line.
    for (const dictc::Diagnostic& w : c.warnings) ADD_FAILURE() << w.line << ": " << w.message;
    EXPECT_GE(c.entries.size(), 30u);
    EXPECT_LE(c.entries.size(), 60u);
  }
}

// The lemmas that the sample lexicons of the lemmatizers are built on.
TEST_F(Samples, HoldTheLemmasTheLexiconsNeed) {
  const char* const basque[] = {
      "etxe", "etxetxo", "etxejabe", "ikusi", "ikusgarri", "egin", "desegin", "kale-garbitzaile",
      "kale", "zuri", "zuritu", "ikusarazi", "kendu", "sartu", "Donostia", "mendi", "gizon",
      "emakume", "on", "handi", "eder", "jan", "edan", "etorri", "joan", "izan", "ur", "su",
      "baina", "eta", "oso", "gaur", "bihar", "kañoi"};
  const char* const french[] = {
      "maison", "être", "avoir", "été", "œuvre", "garçon", "français", "femme", "homme", "eau",
      "feu", "montagne", "grand", "beau", "manger", "boire", "venir", "aller", "voir", "faire",
      "défaire", "blanc", "rue", "mais", "et", "très", "aujourd'hui", "demain", "Paris", "cœur"};
  for (const char* lemma : basque) {
    SCOPED_TRACE(lemma);
    // Only the start is compared: the answer's headword must be the lemma itself, followed by a
    // tab.
    EXPECT_EQ(answer(lemma, "1").substr(0, std::strlen(lemma) + 1), std::string(lemma) + "\t");
  }
  for (const char* lemma : french) {
    SCOPED_TRACE(lemma);
    EXPECT_EQ(answer(lemma, "2").substr(0, std::strlen(lemma) + 1), std::string(lemma) + "\t");
  }
}

TEST_F(Samples, KeysKeepCapitalsApart) {
  // Keys differ by case, so the two spellings reach different entries.
  EXPECT_NE(answer("français", "2"), answer("Français", "2"));
  EXPECT_EQ(answer("donostia", "1"), "");
  EXPECT_EQ(answer("Paris", "1"), "");  // the other direction
}

TEST_F(Samples, LargestEntryIsCutAtASectionEnd) {
  const std::string cut = answer("egin", "1");
  const dictc::Compiled& eufr = compiled_[0];
  std::string full;
  for (const menkarot::Entry& e : eufr.entries) {
    if (e.key == "egin") full = "egin\t" + platform::utf8_from_cp1252(e.record);
  }
  // Measured in cp1252 because the buffer holds cp1252 bytes. Exceeding the buffer less its NUL
  // proves a cut is required.
  ASSERT_GT(platform::cp1252_from_utf8(full).size(), MENKAROT_ANSWER_BUFFER_BYTES - 1u);
  ASSERT_LT(cut.size(), full.size());
  EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
  // The kept text ends exactly where the next "<A>" section begins.
  EXPECT_EQ(full.compare(cut.size(), 3, "<A>"), 0);
}

// The add-in's own binding and record reader, with the engine and the four
// files in a folder of their own: every entry comes back as compiled (the
// largest one cut), and every category text is one the add-in can name.
TEST_F(Samples, ReadThroughTheAddinsBindingWithKnownCategories) {
  namespace core = quorvane::core;
  menkarot_test::TempDir folder;
  // The library is placed beside the four dictionary files in the folder given to
  // set_addin_folder.
  std::filesystem::copy_file(MENKAROT_LIBRARY, folder.path("libmenkarot.so"));
  const char* const names[2][2] = {{core::kBasqueFrenchDictionary, core::kBasqueFrenchCompanion},
                                   {core::kFrenchBasqueDictionary, core::kFrenchBasqueCompanion}};
  for (int d = 0; d < 2; ++d) {
    const menkarot::Files files = menkarot::write_files(compiled_[d].entries);
    folder.write(names[d][0], files.data);
    folder.write(names[d][1], files.index);
  }
  // path("") ends with "/", so the last character is dropped to pass the bare folder path.
  core::set_addin_folder(folder.path("").substr(0, folder.path("").size() - 1));
  core::indizeak engine;
  engine.Kargatu();
  ASSERT_TRUE(engine.Kargatuak());
  core::Kategoriak categories;
  categories.Kargatu();
  // Region labels are stripped from the end of a category before its name is looked up, and only
  // when the category is longer than the label.
  const char* const region_labels[] = {" '(Ipar.)'", " '(Heg.)'", " '(GN/Ipar.)'", " '(B/G)'"};
  for (int d = 0; d < 2; ++d) {
    const char* direction = d == 0 ? "1" : "2";
    const platform::OrderedMap& names_of = d == 0 ? categories.kategoriak1() : categories.kategoriak2();
    for (const menkarot::Entry& e : compiled_[d].entries) {
      SCOPED_TRACE(e.key);
      const std::string record = core::GetTranslationRecord(platform::utf8_from_cp1252(e.key), direction);
      const std::string full = platform::utf8_from_cp1252(e.record);
      EXPECT_FALSE(record.empty());
      EXPECT_EQ(full.compare(0, record.size(), record), 0);
      // Only "egin" is cut, so every other record must come back whole.
      if (e.key != "egin") {
        EXPECT_EQ(record.size(), full.size());
      }
      for (const core::Division& division : core::read_record(full)) {
        for (const core::Section& section : division.sections) {
          std::string category = section.category;
          for (std::string_view label : region_labels) {
            if (category.size() > label.size() && category.ends_with(label)) {
              category.resize(category.size() - label.size());
            }
          }
          // Sections with no category text are not checked.
          if (!category.empty()) {
            EXPECT_TRUE(names_of.contains(category)) << category;
          }
        }
      }
    }
  }
  // Unloads, unbinds and clears the folder so that later tests start without this binding.
  engine.deskargatu();
  EXPECT_FALSE(engine.Kargatuak());
  core::unbind_engine();
  core::set_addin_folder("");
}

}  // namespace
