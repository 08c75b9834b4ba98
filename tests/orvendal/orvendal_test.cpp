// The French lemmatizer: its rules, and liborvendal.so through its exports.
#include "peers/orvendal/french_lemmas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lemmatizer/lemmatizer_library.h"
#include "tests/lemmatizer/pair_transducer.h"
#include "tests/platform/temp_dir.h"

namespace tolmeda::testing {
namespace {

// The exact text that lemmas() returns when a word has no lemma or nothing is loaded.
constexpr char kNoLemma[] = "Ez du lema aurkitu";

TEST(FrenchRules, TakeTheAnalysisUpToItsFirstPlus) {
  struct Case {
    const char* analysis;
    const char* want;
  };
  // From peers/orvendal/README.md, rules 2 and 3.
  const Case cases[] = {
      {"NOM/maison", "NOM/maison"},
      {"NOM/maison+PL", "NOM/maison"},
      {"VER/5etre+IND+PRS+3S", "VER/5etre"},
      {"NOM/pomme de terre+PL", "NOM/pomme de terre"},
      {"NOM/a/b+PL", "NOM/a/b"},
      {"NOM/maison+", "NOM/maison"},
      {"maison", ""},
      {"maison+NOM/x", ""},
      {"/maison", ""},
      {"NOM/", ""},
      {"NOM/+PL", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.analysis);
    EXPECT_EQ(orvendal::entry_of_analysis(c.analysis), c.want);
  }
}

class OrvendalTest : public ::testing::Test {
 protected:
  // Release must report 1 even with nothing loaded, and each test starts unloaded.
  void SetUp() override { ASSERT_EQ(orvendal_.release(), 1); }
  void TearDown() override { orvendal_.release(); }

  LemmatizerLibrary orvendal_{"liborvendal.so", "fr"};
  TempDir dir_;
};

TEST_F(OrvendalTest, GivesEachLemmaOnceInTheOrderOfTheAnalyses) {
  // "4et4e" yields "NOM/4et4e" twice and a slashless analysis that gives no lemma, so only two
  // distinct lemmas remain, in the order of the pairs.
  std::vector<Pair> pairs = {
      {"VER/5etre+PP", "4et4e"},
      {"NOM/4et4e", "4et4e"},
      {"NOM/4et4e+SG", "4et4e"},
      {"4et4e", "4et4e"},
      {"NOM/" + std::string(60, 'l'), "long"},
      {"NOM/maison+PL", "maisons"},
  };
  // 35 distinct lemmas for one word, of which the expected answer keeps the first 30.
  for (int i = 0; i < 35; ++i) pairs.push_back({"NOM/l" + std::to_string(100 + i) + "+PL", "beaucoup"});
  ASSERT_EQ(orvendal_.load(dir_.write("fr.fst", transducer_of_pairs(pairs))), 1);

  EXPECT_EQ(orvendal_.lemmas("4et4e"), "VER/5etre,NOM/4et4e");
  EXPECT_EQ(orvendal_.lemmas("maisons"), "NOM/maison");
  // A 60-letter lemma comes back cut to 45 letters.
  EXPECT_EQ(orvendal_.lemmas("long"), "NOM/" + std::string(45, 'l'));
  EXPECT_EQ(orvendal_.lemmas("inconnu"), kNoLemma);
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += (i ? ",NOM/l" : "NOM/l") + std::to_string(100 + i);
  EXPECT_EQ(orvendal_.lemmas("beaucoup"), thirty);
}

TEST_F(OrvendalTest, FollowsTheSameLifecycleAsTheBasqueLemmatizer) {
  const std::string lexicon = dir_.write("fr.fst", transducer_of_pairs({{"NOM/eau", "eau"}}));
  // Before any load a word gets the no-lemma answer.
  EXPECT_EQ(orvendal_.lemmas("eau"), kNoLemma);
  EXPECT_EQ(orvendal_.load(dir_.file("missing.fst")), 0);
  EXPECT_EQ(orvendal_.load(lexicon), 1);
  EXPECT_EQ(orvendal_.lemmas("eau"), "NOM/eau");
  ::testing::internal::CaptureStderr();
  // A file that is not a transducer fails to load and drops the lexicon loaded before it, as the
  // next check shows.
  EXPECT_EQ(orvendal_.load(dir_.write("bad.fst", "not a transducer")), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(orvendal_.lemmas("eau"), kNoLemma);
  EXPECT_EQ(orvendal_.load(lexicon), 1);
  EXPECT_EQ(orvendal_.release(), 1);
  EXPECT_EQ(orvendal_.lemmas("eau"), kNoLemma);
  EXPECT_EQ(orvendal_.release(), 1);
}

// The sample lexicon of the add-in's folder: words in the letter code, lemmas
// in it too.
TEST(OrvendalSample, GivesTheDictionaryLemmas) {
  // Skipped when the build made no sample lexicons.
  if (!built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons (no transducer compiler)";
  LemmatizerLibrary orvendal("liborvendal.so", "fr");
  ASSERT_EQ(orvendal.load(built_addin_folder() + "/lmfrxx06.fst"), 1);
  struct Case {
    const char* word;
    const char* want;
  };
  // Words and lemmas are both in the letter code. A word with several lemmas gives them
  // comma-separated in analysis order.
  const Case cases[] = {
      {"maisons", "NOM/maison"},
      {"4et4e", "VER/5etre,NOM/4et4e"},
      {"est", "VER/5etre"},
      {"fran6aise", "ADJ/fran6ais"},
      {"9fran6ais", "NOM/9fran6ais"},
      {"c7urs", "NOM/c7ur"},
      {"na2ive", "ADJ/na2if"},
      {"aujourd'hui", "ADV/aujourd'hui"},
      {"9saint-s4ebastien", "NPR/9saint-9s4ebastien"},
      {"grands", "ADJ/grand,NOM/grand"},
      {"l'eau", kNoLemma},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(orvendal.lemmas(c.word), c.want);
  }
  EXPECT_EQ(orvendal.release(), 1);
}

}  // namespace
}  // namespace tolmeda::testing
