// The `tolmeda` program, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/core/test_engine.h"
#include "tests/platform/temp_dir.h"

namespace {

using tolmeda::testing::ProgramRun;
using tolmeda::testing::TempDir;
using tolmeda::testing::TestEngine;

ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  return tolmeda::testing::run_program(TOLMEDA_PROGRAM, std::move(arguments));
}

const std::string kDashes(116, '-');

// The engine's folder of these tests holds no lemmatizer: a Basque lookup
// reports the Basque one (and only that one: the French one is not loaded)
// at load and at release, as the add-in does, and consults the word's
// variants alone.
const std::string kNoBasqueLemmatizer =
    "Tolmeda EU/FR Hiztegia: ***********ERROREA EUSKAL LEXIKOAN*************\n"
    "Tolmeda EU/FR Hiztegia: Errorea euskal lexikoa berreskuratzean\n";

// One Basque entry with two sense blocks, two divisions and a second category.
const char kScript[] =
    "etxe\t1\t1\tetxe\tiz.<KAT>maison<AEO><AMS><KM_EO1><KM_MS1><B>maison</B><K>foyer<K><LAT><KM_EO2><KM_MS2>"
    "<KM>fig.<KM_EO1><KM_MS1>famille<K><LAT><KM_EO2><KM_MS2>"
    "<H>iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>demeure<K><LAT><KM_EO2><KM_MS2>"
    "<A>adj. '(Ipar.)'<KAT><AEO><AMS><KM_EO1><KM_MS1>domestique<K><LAT><KM_EO2><KM_MS2>\\0\n"
    "4et4e\t2\t1\t\xE9t\xE9\tnm.<KAT><AEO><AMS><KM_EO1><KM_MS1>uda<K><LAT><KM_EO2><KM_MS2>\\0\n";

TEST(TolmedaLookup, PrintsLemmaCategoriesAndLinesWithSeparators) {
  TestEngine engine(kScript);
  const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "--eu", "etxe"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "etxe\n"
            "  iz. (izena)\n"
            "    maison\n"
            "          <B>maison</B>\n"
            "          foyer\n"
            "       " + kDashes + "\n"
            "       fig.\n"
            "          famille\n"
            "    " + kDashes + "\n"
            "          demeure\n"
            "  adj. '(Ipar.)'\n"
            "          domestique\n");
  EXPECT_EQ(run.err, kNoBasqueLemmatizer);
  const auto calls = engine.calls();
  // The variants longest first: "etxe 3a l'", "etxe s'", "etxe d'", "etxe 3a", "9etxe", "etxe".
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].rfind("hasieratu " TEST_ENGINE_DIR "/EUFR_06.TXT|", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "itzulpena_lortu etxe 3a l'|1");
  EXPECT_EQ(calls[6], "itzulpena_lortu etxe|1");
  EXPECT_EQ(calls[7], "berreskuratu");
}

TEST(TolmedaLookup, FrenchLemmaIsCodedAndDecoded) {
  TestEngine engine(kScript);
  const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "--fr", "été"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "été\n  nm. (nom masculin)\n          uda\n");
}

// The key is the one the engine was asked with, even where decoding for
// display loses part of it: a "9" before a digit or at the end marks no capital.
TEST(TolmedaLookup, JsonKeyIsTheKeyLookedUp) {
  TestEngine engine(
      "1789\t2\t1\t1789\tnm.<KAT><AEO><AMS><KM_EO1><KM_MS1>x<K><LAT><KM_EO2><KM_MS2>\\0\n"
      "99\t1\t1\t99\tiz.<KAT><AEO><AMS><KM_EO1><KM_MS1>y<K><LAT><KM_EO2><KM_MS2>\\0\n");
  struct Case {
    const char* direction;
    const char* word;
    std::string want;
  } cases[] = {
      {"--fr", "1789",
       "{\"word\": \"1789\", \"language\": 1036, \"direction\": \"2\", \"source\": \"fr\", \"target\": \"eu\", "
       "\"found\": true, \"lemmas\": [{\"lemma\": \"1œñ\", \"key\": \"1789\", \"categories\": [{\"category\": "
       "\"nm.\", \"name\": \"nom masculin\", \"lines\": [\"      x\"], "
       "\"region_labels\": [], \"sections\": [{\"division\": 0, \"section\": 0, \"notes\": [], "
       "\"sense_blocks\": [{\"notes\": [], \"domain\": \"\", \"region_labels\": [], \"equivalents\": [{\"text\": "
       "\"x\", \"markup\": \"x\"}], \"latin\": \"\", \"examples\": []}]}]}]}], \"other_direction\": null, "
       "\"suggestions\": []}\n"},
      {"--eu", "99",
       "{\"word\": \"99\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", \"target\": \"fr\", "
       "\"found\": true, \"lemmas\": [{\"lemma\": \"9\", \"key\": \"99\", \"categories\": [{\"category\": "
       "\"iz.\", \"name\": \"izena\", \"lines\": [\"      y\"], "
       "\"region_labels\": [], \"sections\": [{\"division\": 0, \"section\": 0, \"notes\": [], "
       "\"sense_blocks\": [{\"notes\": [], \"domain\": \"\", \"region_labels\": [], \"equivalents\": [{\"text\": "
       "\"y\", \"markup\": \"y\"}], \"latin\": \"\", \"examples\": []}]}]}]}], \"other_direction\": null, "
       "\"suggestions\": []}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "--json", c.direction, c.word});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.want);
  }
}

TEST(TolmedaLookup, AddinFolderFromTheEnvironment) {
  TestEngine engine(kScript);
  const char* before = std::getenv("TOLMEDA_ADDIN_DIR");
  const std::string saved = before ? before : "";
  setenv("TOLMEDA_ADDIN_DIR", TEST_ENGINE_DIR, 1);
  const ProgramRun run = run_tolmeda({"lookup", "etxe"});
  if (before) {
    setenv("TOLMEDA_ADDIN_DIR", saved.c_str(), 1);
  } else {
    unsetenv("TOLMEDA_ADDIN_DIR");
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 5), "etxe\n");
}

TEST(TolmedaLookup, NotFoundPrintsTheNotFoundLine) {
  TestEngine engine(kScript);
  struct Case {
    std::vector<std::string> arguments;
    std::string more = "";  // after the not-found line
  } cases[] = {
      {{"lookup", "--eu", "ur"}},
      // A Basque lemma asked in the French direction: the status says not
      // found, and a line names the direction that has it.
      {{"lookup", "--fr", "etxe"}, "euskara-frantsesa hiztegian dago: tolmeda lookup --eu etxe\n"},
      {{"lookup", "--", "-tu"}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.arguments.back());
    c.arguments.insert(c.arguments.begin(), {"--addin-dir", TEST_ENGINE_DIR});
    const ProgramRun run = run_tolmeda(c.arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "Ez du itzulpena aurkitu\n" + c.more);
  }
}

// A word with "," or "/" in it is consulted whole: nothing in it becomes a
// separator between candidates or a category tag before a lemma.
TEST(TolmedaLookup, AWordIsNeverCutIntoCandidates) {
  TestEngine engine(std::string(kScript) + "mendi\t1\t1\tmendi\tiz.<KAT>montagne<AEO><AMS>\\0\n"
                                           "maison\t2\t1\tmaison\tnf.<KAT>maison<AEO><AMS>\\0\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* not_asked;
  } cases[] = {
      {{"lookup", "qqq,IZE/mendi"}, "itzulpena_lortu mendi|1"},
      {{"lookup", "--fr", "maison,"}, "itzulpena_lortu maison|2"},
      {{"lookup", "--fr", "maison."}, "itzulpena_lortu maison|2"},
      {{"lookup", "etxe/x"}, "itzulpena_lortu etxe|1"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.arguments.back());
    engine.forget_calls();
    c.arguments.insert(c.arguments.begin(), {"--addin-dir", TEST_ENGINE_DIR});
    const ProgramRun run = run_tolmeda(c.arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "Ez du itzulpena aurkitu\n");
    for (const std::string& call : engine.calls()) EXPECT_NE(call, c.not_asked);
  }
}

TEST(TolmedaLookup, DataThatCannotBeLoadedFailsWithStatusThree) {
  TempDir empty;
  {
    TestEngine engine("hasieratu 0\n");
    const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "etxe"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("ezin izan ditu " TEST_ENGINE_DIR " karpetako hiztegiak kargatu"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun run = run_tolmeda({"--addin-dir", empty.path().string(), "lookup", "etxe"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("libmenkarot.so"), std::string::npos) << run.err;
}

// The candidate list is the lemmatizer's answer: without it, lemmatize has
// nothing to print, and says why.
TEST(TolmedaLemmatize, ALemmatizerThatCannotLoadFailsWithStatusThree) {
  TempDir empty;
  const ProgramRun run = run_tolmeda({"--addin-dir", empty.path().string(), "lemmatize", "etxe"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("***********ERROREA EUSKAL LEXIKOAN*************"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\ntolmeda: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(empty.path().string() + "/libvastrel.so"), std::string::npos) << run.err;
}

// Output that cannot be written is a failure of the command, whatever it
// printed, and the standard output closed is one from the start.
TEST(Tolmeda, OutputThatCannotBeWrittenFailsWithStatusFour) {
  using tolmeda::testing::StandardOutput;
  TestEngine engine(kScript);
  const std::vector<std::string> commands[] = {
      {"--addin-dir", TEST_ENGINE_DIR, "lookup", "etxe"},
      {"--addin-dir", TEST_ENGINE_DIR, "lookup", "--json", "etxe"},
      {"--addin-dir", TEST_ENGINE_DIR, "lookup", "ur"},
      {"--help"},
  };
  for (const auto& arguments : commands) {
    SCOPED_TRACE(arguments.back());
    const ProgramRun full = tolmeda::testing::run_program(TOLMEDA_PROGRAM, arguments, StandardOutput::kFull);
    EXPECT_EQ(full.status, 4);
    EXPECT_NE(full.err.find("tolmeda: irteera ezin izan da idatzi"), std::string::npos) << full.err;
    const ProgramRun closed = tolmeda::testing::run_program(TOLMEDA_PROGRAM, arguments, StandardOutput::kClosed);
    EXPECT_EQ(closed.status, 4);
    EXPECT_NE(closed.err.find("tolmeda: irteera estandarra itxita dago"), std::string::npos) << closed.err;
  }
}

TEST(Tolmeda, BadUsageGivesStatusTwoAndTheUsage) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"nothing", {}},
      {"unknown command", {"translate", "etxe"}},
      {"unknown option", {"--verbose", "lookup", "etxe"}},
      {"option without its value", {"--addin-dir"}},
      {"lookup without a lemma", {"lookup"}},
      {"lookup with two lemmas", {"lookup", "etxe", "mendi"}},
      {"both directions", {"lookup", "--eu", "--fr", "etxe"}},
      {"unknown lookup option", {"lookup", "--de", "etxe"}},
      {"empty lemma", {"lookup", ""}},
      {"a word that is not UTF-8", {"lookup", "etxe\xE9"}},
      {"a word cut inside a character", {"lemmatize", "--fr", "caf\xC3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_tolmeda(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Erabilera: tolmeda"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun help = run_tolmeda({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("\n  lookup "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  lemmatize "), std::string::npos) << help.out;
}

// The README's first command, on the add-in's folder the build laid out.
TEST(TolmedaLookup, ShippedDictionaryKnowsEtxe) {
  const char* shipped = std::getenv("TOLMEDA_ADDIN_DIR");
  ASSERT_NE(shipped, nullptr);
  if (!std::filesystem::exists(std::string(shipped) + "/libmenkarot.so")) {
    GTEST_SKIP() << "the build has no dictionary engine yet";
  }
  const ProgramRun run = run_tolmeda({"lookup", "--eu", "etxe"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 5), "etxe\n");
}

}  // namespace
