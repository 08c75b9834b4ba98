// The add-in's lemmatizer binding, against the real libraries of the build.
#include "addin/core/lemmatizer_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "platform/message_box.h"
#include "tests/lemmatizer/pair_transducer.h"
#include "tests/platform/temp_dir.h"

namespace quorvane::core {
namespace {

using tolmeda::testing::Pair;
using tolmeda::testing::TempDir;
using tolmeda::testing::transducer_of_pairs;
using Strings = std::vector<std::string>;

// The expected lists give the order: the lowered word, its part after the first apostrophe, both
// with a leading "9", then four suffix forms of the part after the apostrophe, and finally the
// whole word plus " 3a". A repeat is dropped: with no apostrophe, "etxea" gives six spellings
// instead of nine. The cases also show É and é written as "4e", ñ and Ñ as "8", ß kept, a trailing
// U+2019 removed and an inner one kept.
TEST(WordVariants, FollowTheNineSpellingsInOrderWithoutRepeats) {
  struct Case {
    const char* name;
    const char* word;
    Strings want;
  };
  const Case cases[] = {
      {"plain word: 1 = 2, 3 = 4, 8 = 9", "etxea",
       {"etxea", "9etxea", "etxea s'", "etxea d'", "etxea 3a l'", "etxea 3a"}},
      {"capital and accents in the letter code", "\u00c9t\u00e9",
       {"4et4e", "94et4e", "4et4e s'", "4et4e d'", "4et4e 3a l'", "4et4e 3a"}},
      {"apostrophe: 2, 4 and 5 to 8 after it, 1, 3 and 9 on the whole", "l'eau",
       {"l'eau", "eau", "9l'eau", "9eau", "eau s'", "eau d'", "eau 3a l'", "eau 3a", "l'eau 3a"}},
      {"only the first apostrophe counts", "d'l'x",
       {"d'l'x", "l'x", "9d'l'x", "9l'x", "l'x s'", "l'x d'", "l'x 3a l'", "l'x 3a", "d'l'x 3a"}},
      {"a final right single quotation mark goes", "etxea\u2019",
       {"etxea", "9etxea", "etxea s'", "etxea d'", "etxea 3a l'", "etxea 3a"}},
      {"final apostrophe", "qu'",
       {"qu'", "", "9qu'", "9", " s'", " d'", " 3a l'", " 3a", "qu' 3a"}},
      {"\u00f1 is 8", "KA\u00d1OI", {"ka8oi", "9ka8oi", "ka8oi s'", "ka8oi d'", "ka8oi 3a l'", "ka8oi 3a"}},
      {"empty word", "", {"", "9", " s'", " d'", " 3a l'", " 3a"}},
      {"ASCII capitals are small letters in the code", "EtXeA",
       {"etxea", "9etxea", "etxea s'", "etxea d'", "etxea 3a l'", "etxea 3a"}},
      {"digits, a 9 and spaces stay", "9A b-2",
       {"9a b-2", "99a b-2", "9a b-2 s'", "9a b-2 d'", "9a b-2 3a l'", "9a b-2 3a"}},
      {"a letter outside the code stays as it is", "Stra\u00dfe",
       {"stra\u00dfe", "9stra\u00dfe", "stra\u00dfe s'", "stra\u00dfe d'", "stra\u00dfe 3a l'", "stra\u00dfe 3a"}},
      {"a typographic apostrophe inside stays", "l\u2019eau",
       {"l\u2019eau", "9l\u2019eau", "l\u2019eau s'", "l\u2019eau d'", "l\u2019eau 3a l'", "l\u2019eau 3a"}},
  };
  // SCOPED_TRACE names the failing case, since the loop reports all cases under one test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(word_variants(c.word), c.want);
  }
}

// The cases show removal through the first apostrophe only, with one leading "9" kept. For
// example, "99'x" keeps the first 9 and strips "9'" to give "9x", and "'" gives "".
TEST(WordVariants, StripElisionKeepsTheCapitalMark) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"l'eau", "eau"}, {"9l'eau", "9eau"}, {"eau", "eau"},   {"9eau", "9eau"},
      {"a'b'c", "b'c"}, {"'", ""},          {"9'", "9"},      {"", ""},
      {"99'x", "9x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(strip_elision(c.text), c.want);
  }
}

// A folder laid out like the add-in's: the two libraries of the build and the
// transducers each test makes.
class BindingTest : public ::testing::Test {
 protected:
  // text_language is a global that tests assign, so it is saved here for TearDown to restore.
  void SetUp() override {
    make_folder(dir_.path());
    saved_language_ = text_language;
  }
  // release_lemmatizers may report messages, as the missing-libraries test shows, so it runs under
  // a recorder that keeps them off screen. Unbinding and clearing the folder then leaves no
  // binding for the next test.
  void TearDown() override {
    {
      platform::ScopedMessageRecorder quiet;
      release_lemmatizers();
    }
    unbind_lemmatizers();
    set_addin_folder("");
    text_language = saved_language_;
  }

  // The libraries are linked from the built add-in folder instead of copied. Passing false gives a
  // folder without them.
  void make_folder(const std::filesystem::path& folder, bool libraries = true) {
    std::filesystem::create_directories(folder);
    if (libraries) {
      for (const char* library : {kBasqueLemmatizerLibrary, kFrenchLemmatizerLibrary}) {
        std::filesystem::create_symlink(std::filesystem::path(tolmeda::testing::built_addin_folder()) / library,
                                        folder / library);
      }
    }
    // Any binding made for an earlier folder is dropped before the add-in is pointed at this one.
    unbind_lemmatizers();
    set_addin_folder(folder.string());
  }
  // These write into dir_ only. A test that uses another folder must copy the file there, as the
  // non-ASCII folder test does.
  void basque(const std::vector<Pair>& pairs) { dir_.write(kBasqueTransducer, transducer_of_pairs(pairs)); }
  void french(const std::vector<Pair>& pairs) { dir_.write(kFrenchTransducer, transducer_of_pairs(pairs)); }

  // A wrong title or icon fails the test, but its text is still collected so the list comparison
  // stays meaningful.
  static Strings texts(const platform::MessageRecorder& r) {
    Strings out;
    for (const auto& m : r.shown) {
      EXPECT_EQ(m.title, "Tolmeda EU/FR Hiztegia");
      EXPECT_EQ(m.icon, platform::MessageIcon::kNone);
      out.push_back(m.text);
    }
    return out;
  }

  TempDir dir_;
  std::int32_t saved_language_ = 0;
};

// Lemmas carry a trailing "+" and one holds the raw byte 0xF1. The expected candidate lists show
// these as "IZE/etxe" and "IZE/ka8oi". "etxe" has two surface forms, so it can answer two
// variants.
const std::vector<Pair> kBasque = {{"IZE/etxe+", "etxea"}, {"IZE/etxe+", "9etxea"}, {"ADJ/zuri", "zuri"},
                                   {"IZE/ka\xF1oi+", "ka8oia"}};
// "ni\xF1o" comes back in candidate lists as UTF-8 "niño", unlike the Basque lemma above.
const std::vector<Pair> kFrench = {{"NOM/eau", "eau"}, {"NOM/ni\xF1o", "nino"}, {"ADJ/blanc", "blanc"}};

TEST_F(BindingTest, LoadsAndReleasesBothQuietly) {
  basque(kBasque);
  french(kFrench);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  release_lemmatizers();
  EXPECT_TRUE(messages.shown.empty());
}

// Each missing transducer produces one message at load time.
TEST_F(BindingTest, ReportsEachLemmatizerThatDoesNotLoad) {
  struct Case {
    const char* name;
    bool basque;
    bool french;
    Strings want;
  };
  const Case cases[] = {
      {"both transducers missing", false, false,
       {"***********ERROREA EUSKAL LEXIKOAN*************", "***********ERROREA FRANTSES LEXIKOAN*************"}},
      {"Basque transducer missing", false, true, {"***********ERROREA EUSKAL LEXIKOAN*************"}},
      {"French transducer missing", true, false, {"***********ERROREA FRANTSES LEXIKOAN*************"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are removed first so a transducer written by an earlier case cannot leak into
    // this one. Removing a missing file is not an error.
    std::filesystem::remove(dir_.file(kBasqueTransducer));
    std::filesystem::remove(dir_.file(kFrenchTransducer));
    if (c.basque) basque(kBasque);
    if (c.french) french(kFrench);
    platform::ScopedMessageRecorder messages;
    load_lemmatizers();
    EXPECT_EQ(texts(messages), c.want);
    release_lemmatizers();
    // The same recorder is checked again: an unchanged list proves release added no message.
    EXPECT_EQ(texts(messages), c.want) << "releasing reports nothing";
  }
}

TEST_F(BindingTest, BasqueWorksWithoutTheFrenchTransducer) {
  basque(kBasque);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  // The French failure is reported, but loading goes on for Basque.
  EXPECT_EQ(texts(messages), Strings{"***********ERROREA FRANTSES LEXIKOAN*************"});

  text_language = kBasqueLanguage;
  // Each variant contributes its lemmas followed by its own EDL/ entry, so the one known word puts
  // ADJ/zuri in front.
  EXPECT_EQ(lemmatize_variants("zuri", text_language),
            "ADJ/zuri,EDL/zuri,EDL/9zuri,EDL/zuri s',EDL/zuri d',EDL/zuri 3a l',EDL/zuri 3a");
  text_language = kFrenchLanguage;
  // With no French lemmatizer, only the EDL/ entries of the variants remain.
  EXPECT_EQ(lemmatize_variants("eau", text_language), "EDL/eau,EDL/9eau,EDL/eau s',EDL/eau d',EDL/eau 3a l',EDL/eau 3a");
}

TEST_F(BindingTest, BuildsTheCandidateListFromTheLemmatizerOfTheTextLanguage) {
  basque(kBasque);
  french(kFrench);
  load_lemmatizers();
  struct Case {
    const char* name;
    std::int32_t language;
    const char* word;
    std::string want;
  };
  // "Etxea" yields IZE/etxe twice, once for "etxea" and once for "9etxea", so lemmas repeated
  // across variants are kept. "l'eau" finds NOM/eau only through its stripped variant "eau".
  const Case cases[] = {
      {"Basque word", kBasqueLanguage, "Etxea",
       "IZE/etxe,EDL/etxea,IZE/etxe,EDL/9etxea,EDL/etxea s',EDL/etxea d',EDL/etxea 3a l',EDL/etxea 3a"},
      {"a Basque \u00f1 comes back as 8", kBasqueLanguage, "ka\u00f1oia",
       "IZE/ka8oi,EDL/ka8oia,EDL/9ka8oia,EDL/ka8oia s',EDL/ka8oia d',EDL/ka8oia 3a l',EDL/ka8oia 3a"},
      {"unknown Basque word", kBasqueLanguage, "mendi",
       "EDL/mendi,EDL/9mendi,EDL/mendi s',EDL/mendi d',EDL/mendi 3a l',EDL/mendi 3a"},
      {"French elision", kFrenchLanguage, "l'eau",
       "EDL/l'eau,NOM/eau,EDL/eau,EDL/9l'eau,EDL/9eau,EDL/eau s',EDL/eau d',EDL/eau 3a l',EDL/eau 3a,"
       "EDL/l'eau 3a"},
      {"a French lemma keeps its letters", kFrenchLanguage, "nino",
       "NOM/ni\u00f1o,EDL/nino,EDL/9nino,EDL/nino s',EDL/nino d',EDL/nino 3a l',EDL/nino 3a"},
      {"any other language is French", 1033, "blanc",
       "ADJ/blanc,EDL/blanc,EDL/9blanc,EDL/blanc s',EDL/blanc d',EDL/blanc 3a l',EDL/blanc 3a"},
      {"the Basque lemmatizer does not know French", kBasqueLanguage, "blanc",
       "EDL/blanc,EDL/9blanc,EDL/blanc s',EDL/blanc d',EDL/blanc 3a l',EDL/blanc 3a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text_language = c.language;
    EXPECT_EQ(lemmatize_variants(c.word, text_language), c.want);
  }
}

// Why a lemmatizer is not loaded, for the commands that cannot go on
// without it; and a word far longer than any word is not consulted.
TEST_F(BindingTest, TellsWhyALemmatizerIsNotLoadedAndBoundsTheWord) {
  basque(kBasque);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  // An empty text means the lemmatizer loaded. Otherwise the reason names the transducer path.
  EXPECT_EQ(lemmatizer_load_failure(kBasqueLanguage), "");
  EXPECT_EQ(lemmatizer_load_failure(kFrenchLanguage), dir_.file(kFrenchTransducer) + " could not be loaded");

  text_language = kBasqueLanguage;
  // This word plus one "ñ" has kMaxConsultedWordLength characters but one byte more. It is still
  // consulted, and gives the six variant entries.
  const std::string longest(kMaxConsultedWordLength - 1, 'z');
  EXPECT_EQ(lemmatize(longest + "\u00f1", text_language).size(), 6u) << "the bound counts characters";
  // One character over the bound returns nothing at all, not even the variant entries.
  EXPECT_TRUE(lemmatize(longest + "zz", text_language).empty());
  release_lemmatizers();
  // After release, the Basque lemmatizer also reports a reason.
  EXPECT_NE(lemmatizer_load_failure(kBasqueLanguage), "");
}

TEST_F(BindingTest, KnowsNoLemmaBeforeLoadingAndAfterReleasing) {
  basque(kBasque);
  text_language = kBasqueLanguage;
  const std::string only_variants = "EDL/zuri,EDL/9zuri,EDL/zuri s',EDL/zuri d',EDL/zuri 3a l',EDL/zuri 3a";
  // Before any load, the transducer file alone supplies no lemma.
  EXPECT_EQ(lemmatize_variants("zuri", text_language), only_variants);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  EXPECT_NE(lemmatize_variants("zuri", text_language), only_variants);
  release_lemmatizers();
  EXPECT_EQ(lemmatize_variants("zuri", text_language), only_variants);
}

TEST_F(BindingTest, MissingLibrariesAreReportedAndKnowNoLemma) {
  // This points the add-in at a subfolder holding neither library nor transducer.
  make_folder(dir_.path() / "empty", false);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  text_language = kBasqueLanguage;
  EXPECT_EQ(lemmatize_variants("zuri", text_language), "EDL/zuri,EDL/9zuri,EDL/zuri s',EDL/zuri d',EDL/zuri 3a l',EDL/zuri 3a");
  release_lemmatizers();
  // Load reports one message per lemmatizer, and release adds one more for each.
  EXPECT_EQ(texts(messages), (Strings{"***********ERROREA EUSKAL LEXIKOAN*************",
                                      "***********ERROREA FRANTSES LEXIKOAN*************",
                                      "Errorea euskal lexikoa berreskuratzean",
                                      "Errorea frantses lexikoa berreskuratzean"}));
}

TEST_F(BindingTest, LoadsFromAFolderNamedBeyondAscii) {
  const std::filesystem::path folder = dir_.path() / "I\u00f1aki";
  make_folder(folder);
  // basque()/french() write into dir_, so the files are written there and then copied into the
  // non-ASCII folder.
  std::filesystem::copy_file(dir_.write(kBasqueTransducer, transducer_of_pairs(kBasque)),
                             folder / kBasqueTransducer);
  std::filesystem::copy_file(dir_.write(kFrenchTransducer, transducer_of_pairs(kFrench)),
                             folder / kFrenchTransducer);
  platform::ScopedMessageRecorder messages;
  load_lemmatizers();
  EXPECT_TRUE(messages.shown.empty());
  text_language = kBasqueLanguage;
  // The first nine characters are enough to show that the transducer in the new folder supplied a
  // lemma.
  EXPECT_EQ(lemmatize_variants("zuri", text_language).substr(0, 9), "ADJ/zuri,");
}

}  // namespace
}  // namespace quorvane::core
