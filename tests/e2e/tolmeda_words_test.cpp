// The `tolmeda` command's lemmatize and lookup on the add-in's folder of the
// build: inflected words in, candidates and consultations out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/lemmatizer/pair_transducer.h"
#include "tests/platform/temp_dir.h"

namespace {

using tolmeda::testing::ProgramRun;

ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  return tolmeda::testing::run_program(TOLMEDA_PROGRAM, std::move(arguments));
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;
};

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  const ProgramRun run = run_tolmeda(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.status != 2) {
    EXPECT_EQ(run.err, "") << "the add-in's folder loads quietly";
  }
}

TEST(TolmedaLemmatize, PrintsTheCandidateList) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  const Case cases[] = {
      {"derived Basque word", {"lemmatize", "etxetxoan"}, 0,
       "IZE/etxe,IZE/etxetxo,EDL/etxetxoan,EDL/9etxetxoan,EDL/etxetxoan s',EDL/etxetxoan d',EDL/etxetxoan 3a l',"
       "EDL/etxetxoan 3a\n"},
      {"French elision", {"lemmatize", "--fr", "l'eau"}, 0,
       "EDL/l'eau,NOM/eau,EDL/eau,EDL/9l'eau,EDL/9eau,EDL/eau s',EDL/eau d',EDL/eau 3a l',EDL/eau 3a,"
       "EDL/l'eau 3a\n"},
      {"a typographic apostrophe is read as \"'\", as the consultations read it", {"lemmatize", "--fr", "l\u2019eau"}, 0,
       "EDL/l'eau,NOM/eau,EDL/eau,EDL/9l'eau,EDL/9eau,EDL/eau s',EDL/eau d',EDL/eau 3a l',EDL/eau 3a,"
       "EDL/l'eau 3a\n"},
      {"unknown word", {"lemmatize", "--eu", "ezezaguna"}, 1,
       "EDL/ezezaguna,EDL/9ezezaguna,EDL/ezezaguna s',EDL/ezezaguna d',EDL/ezezaguna 3a l',EDL/ezezaguna 3a\n"},
      {"JSON, letter code", {"lemmatize", "--json", "Ka\u00f1oia"}, 0,
       "{\"word\": \"Ka\u00f1oia\", \"language\": 1069, \"candidates\": [\"IZE/ka8oi\", \"EDL/ka8oia\", "
       "\"EDL/9ka8oia\", \"EDL/ka8oia s'\", \"EDL/ka8oia d'\", \"EDL/ka8oia 3a l'\", \"EDL/ka8oia 3a\"]}\n"},
      {"JSON escapes", {"lemmatize", "--fr", "--json", "a\"b\\c\t"}, 1,
       "{\"word\": \"a\\\"b\\\\c\\t\", \"language\": 1036, \"candidates\": [\"EDL/a\\\"b\\\\c\\t\", "
       "\"EDL/9a\\\"b\\\\c\\t\", \"EDL/a\\\"b\\\\c\\t s'\", \"EDL/a\\\"b\\\\c\\t d'\", "
       "\"EDL/a\\\"b\\\\c\\t 3a l'\", \"EDL/a\\\"b\\\\c\\t 3a\"]}\n"},
      {"a word with a separator is one variant, not a lemma", {"lemmatize", "--json", "qqq,IZE/mendi"}, 1,
       "{\"word\": \"qqq,IZE/mendi\", \"language\": 1069, \"candidates\": [\"EDL/qqq,ize/mendi\", "
       "\"EDL/9qqq,ize/mendi\", \"EDL/qqq,ize/mendi s'\", \"EDL/qqq,ize/mendi d'\", \"EDL/qqq,ize/mendi 3a l'\", "
       "\"EDL/qqq,ize/mendi 3a\"]}\n"},
      {"no word", {"lemmatize", "--json"}, 2, ""},
      {"unknown option", {"lemmatize", "--de", "etxe"}, 2, ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(TolmedaLookup, ConsultsAnInflectedWord) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  const std::string dashes(116, '-');
  const Case cases[] = {
      {"hyphenated compound", {"lookup", "kale-garbitzaileak"}, 0,
       "kale-garbitzaile\n"
       "  iz. (izena)\n"
       "          balayeur\n"
       "          balayeuse\n"
       "          <I>admin.<I> agent de propret\u00e9 urbaine\n"},
      {"JSON", {"lookup", "--json", "kale-garbitzailea"}, 0,
       "{\"word\": \"kale-garbitzailea\", \"language\": 1069, \"direction\": \"1\", \"lemmas\": [{\"lemma\": "
       "\"kale-garbitzaile\", \"key\": \"kale-garbitzaile\", \"categories\": [{\"category\": \"iz.\", \"name\": "
       "\"izena\", \"lines\": [\"      balayeur\", \"      balayeuse\", \"      <I>admin.<I> agent de propret\u00e9 "
       "urbaine\"]}]}]}\n"},
      {"JSON, French, lemma with a capital", {"lookup", "--fr", "--json", "Bayonne"}, 0,
       "{\"word\": \"Bayonne\", \"language\": 1036, \"direction\": \"2\", \"lemmas\": [{\"lemma\": \"Bayonne\", "
       "\"key\": \"9bayonne\", \"categories\": [{\"category\": \"n. pr.\", \"name\": \"nom propre\", \"lines\": "
       "[\"      Baiona\"]}]}]}\n"},
      {"not found", {"lookup", "ezezaguna"}, 1, "Ez du itzulpena aurkitu\n"},
      {"not found, JSON", {"lookup", "--json", "ezezaguna"}, 1,
       "{\"word\": \"ezezaguna\", \"language\": 1069, \"direction\": \"1\", \"lemmas\": []}\n"},
  };
  for (const Case& c : cases) check(c);

  // The README's first command: both lemmas of a derived word, the longer first.
  const ProgramRun run = run_tolmeda({"lookup", "--eu", "etxetxoan"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("etxe\n")),
            "etxetxo\n  iz. (izena)\n          maisonnette\n          petite maison\n");
  EXPECT_NE(run.out.find("\n       " + dashes + "\n       (familia)\n"), std::string::npos);
}

// A transducer file cut short: the Basque lemmatizer does not load, so
// lemmatize has no answer and fails, naming the file; the French one still
// answers.
TEST(TolmedaLemmatize, ATransducerThatDoesNotReadFailsNamingTheFile) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  namespace fs = std::filesystem;
  tolmeda::testing::TempDir folder;
  const fs::path built = tolmeda::testing::built_addin_folder();
  for (const char* file : {"libvastrel.so", "liborvendal.so", "lmfrxx06.fst"}) {
    fs::copy_file(built / file, folder.path() / file);
  }
  const std::string whole = tolmeda::testing::slurp((built / "lmeuxx06.fst").string());
  folder.write("lmeuxx06.fst", whole.substr(0, 100));
  const std::string basque_file = (folder.path() / "lmeuxx06.fst").string();

  const ProgramRun basque = run_tolmeda({"--addin-dir", folder.path().string(), "lemmatize", "etxe"});
  EXPECT_EQ(basque.status, 3);
  EXPECT_EQ(basque.out, "");
  EXPECT_NE(basque.err.find("Unexpected end-of-file"), std::string::npos) << basque.err;
  EXPECT_NE(basque.err.find("tolmeda: " + basque_file + " could not be loaded\n"), std::string::npos) << basque.err;

  const ProgramRun french = run_tolmeda({"--addin-dir", folder.path().string(), "lemmatize", "--fr", "l'eau"});
  EXPECT_EQ(french.status, 0) << french.err;
  EXPECT_NE(french.out.find("NOM/eau"), std::string::npos) << french.out;
}

}  // namespace
