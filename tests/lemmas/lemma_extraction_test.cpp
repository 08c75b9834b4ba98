/*
 * Drives LemmaExtractor through a table-backed Lookup, so each rule that turns analyses into lemma
 * entries can be checked without a real transducer. TableLookup answers analysis and generation
 * searches from maps, records every generation input and caps long texts the way the kit does.
 * lemmas_of then reads back the count and the entries the extractor left in its table. The
 * table-driven test covers one rule per case, and the separate tests pin down the thirty-entry
 * limit, the plus-sign retry, capped texts and overflow.
 */
#include "lemmatizer/lemmas/lemma_extraction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vastrel::lemmas {
namespace {

using ::testing::ElementsAreArray;

// A lookup answering from tables: what the analysis of a word and the
// generation of an analysis give, in search order.  Texts of kTextCap
// characters or more come back capped, as the kit's path-to-text does.
class TableLookup : public Lookup {
 public:
  std::map<std::string, std::vector<std::string>> analyses;
  std::map<std::string, std::vector<std::string>> generations;
  // Every generation input in call order, so tests can check which retries the extractor made.
  std::vector<std::string> generated_inputs;

  // Reports each stored text to the sink, numbered from 1, and returns how many it reported,
  // counting the one on which the sink asked to stop. A text of kTextCap characters or more is
  // passed cut to kTextCap - 1 characters, with capped set.
  int search(int slot, Direction direction, std::string_view input, ResultSink& sink) override {
    // Only slot 1 holds tables; any other slot acts like an empty slot and finds nothing.
    if (slot != 1) return 0;
    const auto& table = direction == Direction::kAnalysis ? analyses : generations;
    // The input is recorded before the lookup, so an input with no table entry is still logged.
    if (direction == Direction::kGeneration) generated_inputs.emplace_back(input);
    const auto it = table.find(std::string(input));
    if (it == table.end()) return 0;
    int k = 0;
    for (const auto& text : it->second) {
      ++k;
      const bool capped = text.size() >= kTextCap;
      if (!sink.result(k, std::string_view(text).substr(0, capped ? kTextCap - 1 : text.size()), capped)) break;
    }
    return k;
  }
};

// lemmatize_word returns the number of entries it stored, and entry i of the extractor's table is
// read for each, so the list comes out in storage order.
std::vector<std::string> lemmas_of(LemmaExtractor& extractor, std::string_view word) {
  const int n = extractor.lemmatize_word(word);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(extractor.table().entry(i));
  return out;
}

// Analyses follow the conventions of data/README.md: a base before "+" ends
// in a four-character mark unless it is a verb followed by a tagged morpheme.
struct Case {
  const char* name;
  std::vector<std::string> analyses;                                  // of the word "w"
  std::vector<std::pair<std::string, std::vector<std::string>>> generations;
  std::vector<std::string> want;
};

// Each case gives the analyses of the word w and the generated forms for chosen analyses; any
// generation input not listed finds nothing. For example, IZE/etxe_ARR+ATZ/txo loses its
// four-character mark _ARR, giving IZE/etxe, and its generated form etxetxo takes the IZE tag,
// giving IZE/etxetxo. An entry of IZE/ plus 60 letters is cut to 4 + 45 = 49 characters.
const Case kCases[] = {
    {"no slash adds nothing", {"etxe"}, {}, {}},
    {"a direct lemma cut before its slash, a generated form holding a comma: neither is an entry",
     {"AB/C/x+y"}, {{"AB/C/x+y", {"g,h"}}}, {}},
    {"one slash is stored whole", {"IZE/etxe"}, {}, {"IZE/etxe"}},
    {"trailing plus signs are dropped", {"IZE/etxe+++"}, {}, {"IZE/etxe"}},
    {"a base with its mark, then the generated word",
     {"IZE/etxe_ARR+ATZ/txo"}, {{"IZE/etxe_ARR+ATZ/txo", {"etxetxo"}}}, {"IZE/etxe", "IZE/etxetxo"}},
    {"a verb before a tagged morpheme keeps all of its base",
     {"ADI/ikusi+ADJ/garri+"}, {{"ADI/ikusi+ADJ/garri", {"ikusgarri"}}}, {"ADI/ikusi", "ADJ/ikusgarri"}},
    {"a verb before an untagged morpheme loses four characters",
     {"ADI/ikusi_SIN+IZE+ATZ/ko"}, {{"ADI/ikusi_SIN+IZE+ATZ/ko", {"ikusiko"}}}, {"ADI/ikusi", "ADI/ikusiko"}},
    {"a prefix: the direct lemma starts at the next tag",
     {"AUR/des+ADI/egin"}, {{"AUR/des+ADI/egin", {"desegin"}}}, {"ADI/egin", "ADI/desegin"}},
    {"a hyphen: no direct lemma",
     {"IZE/kale_ARR+-+IZE/garbitzaile"}, {{"IZE/kale_ARR+-+IZE/garbitzaile", {"kale-garbitzaile"}}},
     {"IZE/kale-garbitzaile"}},
    {"suffix tags are passed over for the category",
     {"ADI/jan+ATZ/tzaile+IZE/txo"}, {{"ADI/jan+ATZ/tzaile+IZE/txo", {"jatzailetxo"}}},
     {"ADI/jan", "IZE/jatzailetxo"}},
    {"a verb followed only by suffixes keeps its own tag",
     {"ADI/jan+ATZ/tzaile"}, {{"ADI/jan+ATZ/tzaile", {"jatzaile"}}}, {"ADI/jan", "ADI/jatzaile"}},
    {"only the first generated form counts",
     {"IZE/etxe_ARR+ATZ/txo"}, {{"IZE/etxe_ARR+ATZ/txo", {"etxetxo", "etxetxoa"}}}, {"IZE/etxe", "IZE/etxetxo"}},
    {"tu: the retry with a plus finds the radical",
     {"ADJ/zuri_ARR+ADI/tu+"}, {{"ADJ/zuri_ARR+ADI/tu+", {"zuri", "zuritu", "zuritzen"}}},
     {"ADJ/zuri", "ADI/zuritu"}},
    {"du: the same with du",
     {"IZE/ken_ARR+ADI/du"}, {{"IZE/ken_ARR+ADI/du+", {"ken", "kendu"}}}, {"IZE/ken", "ADI/kendu"}},
    {"tu is added only when the retry found several forms",
     {"ADJ/zuri_ARR+ADI/tu"}, {{"ADJ/zuri_ARR+ADI/tu+", {"zuri"}}}, {"ADJ/zuri", "ADI/zuri"}},
    {"tu is not added when the first generation succeeds",
     {"ADJ/zuri_ARR+ADI/tu"}, {{"ADJ/zuri_ARR+ADI/tu", {"zuritu", "zurittu"}}}, {"ADJ/zuri", "ADI/zuritu"}},
    {"arazi: a radical in araz gets its i back",
     {"ADI/ikusi+ADI/arazi"}, {{"ADI/ikusi+ADI/arazi+", {"ikusaraz", "ikusarazi"}}},
     {"ADI/ikusi", "ADI/ikusarazi"}},
    {"arazi with a citation form needs no repair",
     {"ADI/ikusi+ADI/arazi"}, {{"ADI/ikusi+ADI/arazi", {"ikusarazi"}}}, {"ADI/ikusi", "ADI/ikusarazi"}},
    {"nothing generated even after the retry: the direct lemma only",
     {"IZE/etxe_ARR+ATZ/txo"}, {}, {"IZE/etxe"}},
    {"the same lemma from two analyses is stored once",
     {"IZE/etxe", "IZE/etxe+", "ADJ/etxe"}, {}, {"IZE/etxe", "ADJ/etxe"}},
    {"a plus too close to the start leaves no direct lemma",
     {"A/B+C/D"}, {{"A/B+C/D", {"x"}}}, {"B+C/x"}},
    {"a category slash too close to the start leaves no generated lemma",
     {"/x/ATZ/y"}, {{"/x/ATZ/y", {"x"}}}, {"/x/ATZ/y"}},
    {"an entry longer than 49 characters is cut",
     {"IZE/" + std::string(60, 'a')}, {}, {"IZE/" + std::string(45, 'a')}},
};

// Each case gets a fresh lookup and extractor, so nothing found for one case carries over to the
// next.
TEST(LemmaExtraction, FollowsTheRulesForEachKindOfAnalysis) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TableLookup lookup;
    lookup.analyses["w"] = c.analyses;
    for (const auto& [input, forms] : c.generations) lookup.generations[input] = forms;
    LemmaExtractor extractor(lookup);
    EXPECT_THAT(lemmas_of(extractor, "w"), ElementsAreArray(c.want));
  }
}

TEST(LemmaExtraction, TheTuRetryAppendsAPlusToTheAnalysis) {
  TableLookup lookup;
  lookup.analyses["w"] = {"ADJ/zuri_ARR+ADI/tu++"};
  LemmaExtractor extractor(lookup);
  lemmas_of(extractor, "w");
  // Trailing pluses are dropped before the first generation, and the retry adds exactly one back:
  // first ...tu, then ...tu+.
  EXPECT_THAT(lookup.generated_inputs, ElementsAreArray({"ADJ/zuri_ARR+ADI/tu", "ADJ/zuri_ARR+ADI/tu+"}));
}

// Forty one-slash analyses each give one entry. The list holds thirty, so l30 to l39 are dropped
// and l29 comes last.
TEST(LemmaExtraction, StopsAtThirtyEntries) {
  TableLookup lookup;
  for (int i = 0; i < 40; ++i) lookup.analyses["w"].push_back("IZE/l" + std::to_string(i));
  LemmaExtractor extractor(lookup);
  const auto lemmas = lemmas_of(extractor, "w");
  ASSERT_EQ(lemmas.size(), 30u);
  EXPECT_EQ(lemmas.back(), "IZE/l29");
}

// Twenty-nine analyses fill the list to one short. The thirtieth analysis's direct lemma takes the
// last place, and the extractor stops before generating, so no generation search is made at all.
TEST(LemmaExtraction, StopsBetweenTheDirectAndTheGeneratedLemmaAtThirty) {
  TableLookup lookup;
  for (int i = 0; i < 29; ++i) lookup.analyses["w"].push_back("IZE/l" + std::to_string(i));
  lookup.analyses["w"].push_back("IZE/etxe_ARR+ATZ/txo");
  lookup.generations["IZE/etxe_ARR+ATZ/txo"] = {"etxetxo"};
  LemmaExtractor extractor(lookup);
  const auto lemmas = lemmas_of(extractor, "w");
  ASSERT_EQ(lemmas.size(), 30u);
  EXPECT_EQ(lemmas.back(), "IZE/etxe");
  EXPECT_TRUE(lookup.generated_inputs.empty());
}

// The first analysis is over the cap and comes back with capped set; it is skipped, and the next
// analysis is still used.
TEST(LemmaExtraction, ACappedAnalysisIsCountedButNotUsed) {
  TableLookup lookup;
  lookup.analyses["w"] = {"IZE/" + std::string(300, 'a'), "IZE/etxe"};
  LemmaExtractor extractor(lookup);
  EXPECT_THAT(lemmas_of(extractor, "w"), ElementsAreArray({"IZE/etxe"}));
}

// A 250-character generated form comes back capped. The extractor writes exactly
// kResultBufferTooSmall to the error stream and keeps the cut form, which the 49-character entry
// limit then trims to IZE/ plus 45 letters.
TEST(LemmaExtraction, ACappedGeneratedFormIsReportedAndUsedCut) {
  TableLookup lookup;
  lookup.analyses["w"] = {"IZE/a_ARR+ATZ/b"};
  lookup.generations["IZE/a_ARR+ATZ/b"] = {std::string(250, 'x')};
  LemmaExtractor extractor(lookup);
  ::testing::internal::CaptureStderr();
  const auto lemmas = lemmas_of(extractor, "w");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), kResultBufferTooSmall);
  EXPECT_THAT(lemmas, ElementsAreArray(std::vector<std::string>{"IZE/a", "IZE/" + std::string(45, 'x')}));
}

// The second call must not return entries that the first word left in the table.
TEST(LemmaExtraction, AWordWithoutAnalysesHasNoLemmaEvenAfterAnotherWord) {
  TableLookup lookup;
  lookup.analyses["etxe"] = {"IZE/etxe"};
  LemmaExtractor extractor(lookup);
  EXPECT_EQ(lemmas_of(extractor, "etxe").size(), 1u);
  EXPECT_TRUE(lemmas_of(extractor, "xyz").empty());
}

TEST(LemmaExtraction, AnalysesThatOverflowTheListStopTheSearchWholeItemsOnly) {
  TableLookup lookup;
  // 400 analyses of 190 characters each are far more than the list holds.
  for (int i = 0; i < 400; ++i) {
    // Each analysis carries its own number, so no two are duplicates. Padding then brings it to
    // 190 characters: for example, IZE/399_ is 8 characters, followed by 182 a's.
    std::string a = "IZE/" + std::to_string(i) + "_";
    a += std::string(190 - a.size(), 'a');
    lookup.analyses["w"].push_back(a);
  }
  LemmaExtractor extractor(lookup);
  // Only thirty of the 400 analyses are stored, each cut to the 49-character entry limit rather
  // than dropped.
  const auto lemmas = lemmas_of(extractor, "w");
  ASSERT_EQ(lemmas.size(), 30u);
  for (const auto& l : lemmas) EXPECT_EQ(l.size(), 49u);
}

}  // namespace
}  // namespace vastrel::lemmas
