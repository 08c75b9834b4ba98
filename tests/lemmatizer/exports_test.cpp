// libvastrel.so through its three exports, bound as the add-in binds it.
#include "lemmatizer/exports/vastrel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/lemmatizer/lemmatizer_library.h"
#include "tests/lemmatizer/pair_transducer.h"
#include "tests/platform/temp_dir.h"

namespace tolmeda::testing {
namespace {

// The text the library returns when a word has no lemma; it is compared as it stands.
constexpr char kNoLemma[] = "Ez du lema aurkitu";

class VastrelTest : public ::testing::Test {
 protected:
  // A release with nothing loaded still returns 1, so each test checks this and starts from an
  // empty state.
  void SetUp() override { ASSERT_EQ(vastrel_.release(), 1); }
  // Releases whatever the test loaded, so no lexicon stays loaded after the test.
  void TearDown() override { vastrel_.release(); }

  // Writes a transducer of the given pairs into the test's temporary folder and returns its path.
  std::string lexicon(const std::string& name, const std::vector<Pair>& pairs) {
    return dir_.write(name, transducer_of_pairs(pairs));
  }

  LemmatizerLibrary vastrel_{"libvastrel.so", "eu"};
  TempDir dir_;
};

// Every state change of the lifecycle, one call after the other: what each
// call returns, and what "etxea" gives afterwards.
TEST_F(VastrelTest, GoesThroughEveryStateOfItsLifecycle) {
  // Both lexicons give the same word etxea, but with different lemmas, so the lemma of etxea after
  // each step shows which lexicon is in slot 1. The trailing plus is dropped from the entry.
  const std::string houses = lexicon("etxe.fst", {{"IZE/etxe+", "etxea"}});
  const std::string mountains = lexicon("mendi.fst", {{"IZE/mendi+", "etxea"}});
  const std::string missing = dir_.file("missing.fst");
  const std::string not_a_transducer = dir_.write("text.fst", "IZE/etxe+\tetxea\n");
  const std::string pipe = dir_.file("pipe.fst");
  // A named pipe that has no writer.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  enum Call { kLoad, kRelease };
  struct Step {
    const char* name;
    Call call;
    std::string path;
    int want;
    std::string etxea;
  };
  // Each step depends on the state the earlier steps left. A failed load of a missing file, or of
  // something that is not a regular file, keeps slot 1 as it was, while a file that opens but is
  // not a transducer empties it.
  const Step steps[] = {
      {"release before any load", kRelease, "", 1, kNoLemma},
      {"missing file", kLoad, missing, 0, kNoLemma},
      {"good file after a missing one", kLoad, houses, 1, "IZE/etxe"},
      {"missing file while loaded changes nothing", kLoad, missing, 0, "IZE/etxe"},
      {"a folder does not open as a file either", kLoad, dir_.path().string(), 0, "IZE/etxe"},
      // Neither ever ends: the read of the device, the opening of the pipe.
      {"nor a device", kLoad, "/dev/zero", 0, "IZE/etxe"},
      {"nor a named pipe", kLoad, pipe, 0, "IZE/etxe"},
      {"loading again replaces slot 1", kLoad, mountains, 1, "IZE/mendi"},
      {"a failed reload empties slot 1", kLoad, not_a_transducer, 0, kNoLemma},
      {"usable again after a failed load", kLoad, houses, 1, "IZE/etxe"},
      {"release", kRelease, "", 1, kNoLemma},
      {"release twice in a row", kRelease, "", 1, kNoLemma},
      {"load after release", kLoad, mountains, 1, "IZE/mendi"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ::testing::internal::CaptureStderr();
    // Failed loads report on the error stream, which is captured and thrown away here; only the
    // return value is checked.
    EXPECT_EQ(s.call == kLoad ? vastrel_.load(s.path) : vastrel_.release(), s.want);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(vastrel_.lemmas("etxea"), s.etxea);
  }
}

TEST_F(VastrelTest, ReportsAFileThatIsNotATransducerOnTheErrorStream) {
  const std::string path = dir_.write("text.fst", std::string(64, 'x'));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vastrel_.load(path), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("** ERROR: "), std::string::npos);
}

TEST_F(VastrelTest, WritesTheLemmaList) {
  std::vector<Pair> many;
  // Thirty-five analyses, all over the one word hamaika, which is more than the list holds.
  for (int i = 0; i < 35; ++i) {
    // 49 characters each: "IZE/" and 45 letters ending in the number.
    const std::string number = std::to_string(100 + i);
    // The number 100 + i keeps every suffix three digits long, so each analysis is 4 + 42 + 3 = 49
    // characters and all of them are distinct.
    many.push_back({"IZE/" + std::string(42, 'a') + number, "hamaika"});
  }
  std::vector<Pair> pairs = {
      {"IZE/etxe", "etxe"},
      {"IZE/egun", "egun"},
      {"ADB/egun", "egun"},
      {"IZE/egun+", "egun"},  // the same lemma again
      {"IZE/" + std::string(60, 'b'), "luze"},
      {"IZE/etxe_ARR+ATZ/txo", "etxetxo"},
  };
  pairs.insert(pairs.end(), many.begin(), many.end());
  ASSERT_EQ(vastrel_.load(lexicon("list.fst", pairs)), 1);

  const std::string thirty = vastrel_.lemmas("hamaika");
  std::vector<std::string> entries;
  // Splits the comma-joined list. pos runs up to size inclusive, so the field after the last comma
  // is included, or the whole text when there is no comma.
  for (std::size_t pos = 0; pos <= thirty.size();) {
    const std::size_t comma = std::min(thirty.find(',', pos), thirty.size());
    entries.push_back(thirty.substr(pos, comma - pos));
    pos = comma + 1;
  }
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_EQ(entries.front(), many.front().first);
  EXPECT_EQ(entries.back(), many[29].first);
  // 30 entries of 49 characters plus 29 commas make 1499 characters, one less than the buffer,
  // which leaves room for the terminating NUL.
  EXPECT_EQ(thirty.size(), VASTREL_RESULT_BUFFER_BYTES - 1u) << "30 entries of 49 characters fill the buffer";

  struct Case {
    const char* word;
    std::string want;
  };
  // egun gets both categories only once, because the trailing plus makes IZE/egun+ a duplicate.
  // The 64-character analysis over luze is cut to 49. etx is the start of a path but ends on no
  // final state, and the empty word finds nothing.
  const Case cases[] = {
      {"etxe", "IZE/etxe"},
      {"egun", "IZE/egun,ADB/egun"},
      {"luze", "IZE/" + std::string(45, 'b')},
      {"etxetxo", "IZE/etxe,IZE/etxetxo"},
      {"etx", kNoLemma},
      {"", kNoLemma},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(vastrel_.lemmas(c.word), c.want);
  }
}

// The returned pointer addresses one buffer owned by the library. A load leaves the text alone,
// but the next lemmatize call writes into the same place, so callers must copy the text before
// calling again.
TEST_F(VastrelTest, KeepsTheReturnedTextUntilItsNextCall) {
  ASSERT_EQ(vastrel_.load(lexicon("etxe.fst", {{"IZE/etxe+", "etxea"}})), 1);
  const char* first = vastrel_.lemmatize("etxea");
  const std::string copy = first;
  ASSERT_EQ(vastrel_.load(lexicon("mendi.fst", {{"IZE/mendi+", "mendia"}})), 1);
  EXPECT_EQ(std::string(first), copy) << "loading does not touch the returned text";
  const char* second = vastrel_.lemmatize("mendia");
  EXPECT_EQ(second, first) << "one buffer for every call";
  EXPECT_STREQ(second, "IZE/mendi");
}

TEST_F(VastrelTest, ANullWordHasNoLemma) {
  ASSERT_EQ(vastrel_.load(lexicon("etxe.fst", {{"IZE/etxe", "etxe"}})), 1);
  // A null word is answered with the no-lemma text.
  EXPECT_STREQ(vastrel_.lemmatize(nullptr), kNoLemma);
}

// Words that must neither overrun a buffer nor hang, on a lexicon that knows
// the symbols they are made of.
TEST_F(VastrelTest, SurvivesHostileWords) {
  std::string high;
  // All 128 bytes from 0x80 to 0xFF, each of them one symbol in the lexicon.
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  // The lexicon holds a 40-byte word made of high bytes, and the words a and aa, which share the
  // analysis IZE/a+. The hostile words are therefore built from symbols the transducer knows.
  ASSERT_EQ(vastrel_.load(lexicon("hostile.fst", {{"IZE/etxe", "etxe"},
                                                   {"IZE/" + high.substr(0, 40), high.substr(0, 40)},
                                                   {"IZE/a+", "a"},
                                                   {"IZE/a+", "aa"}})), 1);
  struct Case {
    const char* name;
    std::string word;
    std::string want;
  };
  // Long runs of letters, stars and ampersands must each return with no lemma. Only a* and the
  // 40-byte word have a lemma.
  const Case cases[] = {
      {"100,000 letters", std::string(100000, 'a'), kNoLemma},
      {"one star", "*", kNoLemma},
      {"100,000 stars", std::string(100000, '*'), kNoLemma},
      {"a letter repeated by a star", "a*", "IZE/a"},
      {"100,000 wildcards", std::string(100000, '&'), kNoLemma},
      {"bytes 0x80 to 0xFF", high, kNoLemma},
      {"bytes 0x80 to 0xA7 as a word of the lexicon", high.substr(0, 40), "IZE/" + high.substr(0, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vastrel_.lemmas(c.word), c.want);
    ::testing::internal::GetCapturedStderr();
  }
}

TEST_F(VastrelTest, CutsLongResultsAtTheCap) {
  const std::string long_form(250, 'x');
  // The first analysis, 254 characters long and over luze, is over the cap. The third path
  // generates a 250-character form from the analysis IZE/a_ARR+ATZ/b.
  ASSERT_EQ(vastrel_.load(lexicon("long.fst", {{"IZE/" + std::string(250, 'a'), "luze"},
                                               {"IZE/luze", "luze"},
                                               {"IZE/a_ARR+ATZ/b", long_form}})), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vastrel_.lemmas("luze"), "IZE/luze") << "an analysis of 200 characters or more is dropped";
  // Dropping an over-long analysis writes nothing to the error stream; only a capped generated
  // form is reported.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vastrel_.lemmas(long_form), "IZE/a,IZE/" + std::string(45, 'x'))
      << "a generated form of 200 characters or more is used cut";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "bufferra emaitzetarako txikiegia");
}

// The sample lexicon of the add-in's folder, through every rule of the
// analysis conventions (data/README.md).
TEST(VastrelSample, GivesTheDictionaryLemmasOfEveryKindOfWord) {
  // Runs only when the build compiled the sample lexicons; otherwise the test is skipped, not
  // failed.
  if (!built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons (no transducer compiler)";
  LemmatizerLibrary vastrel("libvastrel.so", "eu");
  ASSERT_EQ(vastrel.load(built_addin_folder() + "/lmeuxx06.fst"), 1);
  struct Case {
    const char* kind;
    const char* word;
    const char* want;
  };
  // One word per rule of the analysis conventions. Where a word has two lemmas, the direct lemma
  // comes first and the generated one second, the order in which extraction stores them.
  const Case cases[] = {
      {"citation form", "etxe", "IZE/etxe"},
      {"inflected form", "etxeetan", "IZE/etxe"},
      {"two categories", "egun", "IZE/egun,ADB/egun"},
      {"proper noun", "9donostiara", "IZB/9donostia"},
      {"letter code", "ka8oia", "IZE/ka8oi"},
      {"inflected verb", "ikusten", "ADI/ikusi"},
      {"suffix", "etxetxoan", "IZE/etxe,IZE/etxetxo"},
      {"compound", "etxejabeak", "IZE/etxe,IZE/etxejabe"},
      {"verb base", "ikusgarria", "ADI/ikusi,ADJ/ikusgarri"},
      {"prefix", "desegiten", "ADI/egin,ADI/desegin"},
      {"place name base", "donostiarrak", "IZB/9donostia,ADJ/donostiar"},
      {"hyphenated compound", "kale-garbitzailea", "IZE/kale-garbitzaile"},
      {"tu repair", "zuritzen", "ADJ/zuri,ADI/zuritu"},
      {"du repair", "ontzen", "ADJ/on,ADI/ondu"},
      {"causative with a citation form", "ikusarazten", "ADI/ikusi,ADI/ikusarazi"},
      {"arazi repair", "janarazten", "ADI/jan,ADI/janarazi"},
      {"radical of a tu verb", "zuri", "ADJ/zuri,ADI/zuritu"},
      {"unknown", "etxeak-etxe", kNoLemma},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(vastrel.lemmas(c.word), c.want);
  }
  // This test binds its own library object rather than using the fixture, so it releases the
  // library itself.
  EXPECT_EQ(vastrel.release(), 1);
}

}  // namespace
}  // namespace tolmeda::testing
