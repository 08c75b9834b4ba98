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

// Runs the built program with the given arguments and returns its exit status along with what it
// wrote to standard output and standard error.
ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  return tolmeda::testing::run_program(TOLMEDA_PROGRAM, std::move(arguments));
}

// One command run: its arguments, the exit status expected and the exact standard output expected.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;
};

// Compares status and standard output exactly; standard error must also be empty, except when
// status 2 is expected, the status of the usage errors below, whose error text is not checked.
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
  // Skipped when the build made no sample lexicons, because every case here reads them.
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  // Status 0 when some candidate is a lemma, 1 when only EDL/ variants of the word come back, 2
  // with no output for a missing word or an unknown option; JSON reports language 1069 by default
  // and 1036 with --fr, and echoes the word as typed, while the candidates are lower case and in
  // the letter code, as in "Kañoia" giving "EDL/ka8oia", and a comma inside the word stays part of
  // one variant.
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
  // 116 dashes: the width of the separator line looked for in the etxetxan output below.
  const std::string dashes(116, '-');
  const Case cases[] = {
      {"hyphenated compound", {"lookup", "kale-garbitzaileak"}, 0,
       "kale-garbitzaile\n"
       "  iz. (izena)\n"
       "          balayeur\n"
       "          balayeuse\n"
       "          <I>admin.<I> agent de propret\u00e9 urbaine\n"},
      {"JSON: the lines and the record's structure", {"lookup", "--json", "kale-garbitzailea"}, 0,
       "{\"word\": \"kale-garbitzailea\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", "
       "\"target\": \"fr\", \"found\": true, \"lemmas\": [{\"lemma\": \"kale-garbitzaile\", \"key\": "
       "\"kale-garbitzaile\", \"categories\": [{\"category\": \"iz.\", \"name\": \"izena\", \"lines\": ["
       "\"      balayeur\", \"      balayeuse\", \"      <I>admin.<I> agent de propret\u00e9 urbaine\"], "
       "\"region_labels\": [], \"sections\": [{\"division\": 0, \"section\": 0, \"notes\": [], \"sense_blocks\": "
       "[{\"notes\": [], \"domain\": \"\", \"region_labels\": [], \"equivalents\": [{\"text\": \"balayeur\", "
       "\"markup\": \"balayeur\"}, {\"text\": \"balayeuse\", \"markup\": \"balayeuse\"}, {\"text\": \"admin. agent "
       "de propret\u00e9 urbaine\", \"markup\": \"<I>admin.<I> agent de propret\u00e9 urbaine\"}], \"latin\": \"\", "
       "\"examples\": []}]}]}]}], \"other_direction\": null, \"suggestions\": []}\n"},
      {"JSON: region label of the category, example and its translation", {"lookup", "--json", "karrika"}, 0,
       "{\"word\": \"karrika\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", \"target\": \"fr\", "
       "\"found\": true, \"lemmas\": [{\"lemma\": \"karrika\", \"key\": \"karrika\", \"categories\": [{\"category\": "
       "\"iz. '(GN/Ipar.)'\", \"name\": \"\", \"lines\": [\"      rue\", \"   karrikan gora\", \"   en remontant la "
       "rue\"], \"region_labels\": [\"GN/Ipar.\"], \"sections\": [{\"division\": 0, \"section\": 0, \"notes\": [], "
       "\"sense_blocks\": [{\"notes\": [], \"domain\": \"\", \"region_labels\": [], \"equivalents\": [{\"text\": "
       "\"rue\", \"markup\": \"rue\"}], \"latin\": \"\", \"examples\": [{\"text\": \"karrikan gora\", \"language\": "
       "\"eu\", \"translation\": \"en remontant la rue\", \"translation_language\": \"fr\"}]}]}]}]}], "
       "\"other_direction\": null, \"suggestions\": []}\n"},
      {"JSON, French, lemma with a capital", {"lookup", "--fr", "--json", "Bayonne"}, 0,
       "{\"word\": \"Bayonne\", \"language\": 1036, \"direction\": \"2\", \"source\": \"fr\", \"target\": \"eu\", "
       "\"found\": true, \"lemmas\": [{\"lemma\": \"Bayonne\", \"key\": \"9bayonne\", \"categories\": [{\"category\": "
       "\"n. pr.\", \"name\": \"nom propre\", \"lines\": [\"      Baiona\"], \"region_labels\": [], \"sections\": "
       "[{\"division\": 0, \"section\": 0, \"notes\": [], \"sense_blocks\": [{\"notes\": [], \"domain\": \"\", "
       "\"region_labels\": [], \"equivalents\": [{\"text\": \"Baiona\", \"markup\": \"Baiona\"}], \"latin\": \"\", "
       "\"examples\": []}]}]}]}], \"other_direction\": null, \"suggestions\": []}\n"},
      {"not found either way, nothing near", {"lookup", "ezezaguna"}, 1, "Ez du itzulpena aurkitu\n"},
      {"not found, JSON", {"lookup", "--json", "ezezaguna"}, 1,
       "{\"word\": \"ezezaguna\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", \"target\": \"fr\", "
       "\"found\": false, \"lemmas\": [], \"other_direction\": null, \"suggestions\": []}\n"},
  };
  for (const Case& c : cases) check(c);

  // The README's first command: both lemmas of a derived word, the longer first.
  const ProgramRun run = run_tolmeda({"lookup", "--eu", "etxetxoan"});
  // The text before the first "etxe\n" is the whole etxetxo block, because "etxetxo\n" does not
  // contain "etxe\n"; find therefore stops at the second lemma's heading, which shows that the
  // longer lemma comes first.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find("etxe\n")),
            "etxetxo\n  iz. (izena)\n          maisonnette\n          petite maison\n");
  // Somewhere in the output, a line of 116 dashes indented by seven spaces is directly followed by
  // the "(familia)" line.
  EXPECT_NE(run.out.find("\n       " + dashes + "\n       (familia)\n"), std::string::npos);
}

TEST(TolmedaLookup, JsonNamesTheNotesOfSectionsAndTheRegionLabelsOfSenses) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  const ProgramRun run = run_tolmeda({"lookup", "--json", "egin"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The record of egin is long, so only substrings are searched: section notes in both languages,
  // a sense block whose domain comes with the same region label, and a domain with no region
  // label.
  for (const char* part : {
           "\"notes\": [{\"text\": \"Izen askorekin aditz-lokuzioak osatzen ditu: lan egin, hitz egin...\", "
           "\"language\": \"eu\"}, {\"text\": \"Forme avec de nombreux noms des locutions verbales\", "
           "\"language\": \"fr\"}]",
           "{\"notes\": [{\"text\": \"galde egin\", \"language\": \"eu\"}], \"domain\": \"Ipar.\", "
           "\"region_labels\": [\"Ipar.\"], \"equivalents\": [{\"text\": \"demander\"",
           "\"domain\": \"B\", \"region_labels\": [], ",
       }) {
    // On failure, prints the part that was not found together with the whole output.
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
}

// A word that only the other direction knows, and typos.
TEST(TolmedaLookup, OtherDirectionAndNearWords) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  // Not found gives status 1 even when the other direction knows the word or near words are
  // offered; text names the other dictionary and the command to run, and JSON carries it as
  // other_direction; suggestions come one edit before two, at most five, and an accented letter
  // counts as one.
  const Case cases[] = {
      {"the chosen direction has no entry: the other is named", {"lookup", "--eu", "maison"}, 1,
       "Ez du itzulpena aurkitu\nfrantsesa-euskara hiztegian dago: tolmeda lookup --fr maison\n"},
      {"the same in JSON", {"lookup", "--eu", "--json", "maison"}, 1,
       "{\"word\": \"maison\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", \"target\": \"fr\", "
       "\"found\": false, \"lemmas\": [], \"other_direction\": {\"language\": 1036, \"direction\": \"2\", "
       "\"source\": \"fr\", \"target\": \"eu\"}, \"suggestions\": []}\n"},
      {"a typo: one near word of one edit, then two of two edits", {"lookup", "--eu", "mendj"}, 1,
       "Ez du itzulpena aurkitu\nHau esan nahi zenuen: mendi, kendu, mendia?\n"},
      {"the same in JSON", {"lookup", "--eu", "--json", "mendj"}, 1,
       "{\"word\": \"mendj\", \"language\": 1069, \"direction\": \"1\", \"source\": \"eu\", \"target\": \"fr\", "
       "\"found\": false, \"lemmas\": [], \"other_direction\": null, \"suggestions\": [{\"word\": \"mendi\", "
       "\"form\": \"mendi\", \"source\": \"eu\", \"edits\": 1, \"readings\": 1}, {\"word\": \"kendu\", \"form\": "
       "\"kendu\", \"source\": \"eu\", \"edits\": 2, \"readings\": 1}, {\"word\": \"mendia\", \"form\": \"mendia\", "
       "\"source\": \"eu\", \"edits\": 2, \"readings\": 1}]}\n"},
      {"an accented letter is one letter; five words at most, shown decoded", {"lookup", "--fr", "\u00e9te"}, 1,
       "Ez du itzulpena aurkitu\nHau esan nahi zenuen: \u00e9t\u00e9, \u00eatre, \u00e9t\u00e9s, \u00eele, \u00c9tat?\n"},
  };
  for (const Case& c : cases) check(c);

  // Without a direction: French when Basque has no entry, and near words of
  // both languages, each named.
  const ProgramRun french = run_tolmeda({"lookup", "--json", "maison"});
  EXPECT_EQ(french.status, 0) << french.err;
  // rfind(prefix, 0) == 0 is a starts-with test: only a match at position 0 counts.
  EXPECT_EQ(french.out.rfind("{\"word\": \"maison\", \"language\": 1036, \"direction\": \"2\", \"source\": \"fr\", "
                             "\"target\": \"eu\", \"found\": true, \"lemmas\": [{\"lemma\": \"maison\"", 0), 0u)
      << french.out;
  const ProgramRun text = run_tolmeda({"lookup", "maison"});
  // Before the French lemma heading, the text output adds a line saying that the Basque-French
  // dictionary has no entry and that French-Basque follows.
  EXPECT_EQ(text.out.substr(0, text.out.find("  nf.")),
            "(ez dago euskara-frantsesa hiztegian; frantsesa-euskara:)\nmaison\n");
  const ProgramRun both = run_tolmeda({"lookup", "mendj"});
  // Near words found with no direction still end with status 1, each tagged with its language in
  // parentheses.
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.out, "Ez du itzulpena aurkitu\nHau esan nahi zenuen: mendi (eu), kendu (eu), mendia (eu)?\n");
}

// A transducer file cut short: the Basque lemmatizer does not load, so
// lemmatize has no answer and fails, naming the file; the French one still
// answers.
TEST(TolmedaLemmatize, ATransducerThatDoesNotReadFailsNamingTheFile) {
  if (!tolmeda::testing::built_with_sample_lexicons()) GTEST_SKIP() << "the build makes no sample lexicons";
  namespace fs = std::filesystem;
  // A folder holding the two libraries and the French transducer copied unchanged, plus the Basque
  // transducer cut to its first 100 bytes.
  tolmeda::testing::TempDir folder;
  const fs::path built = tolmeda::testing::built_addin_folder();
  for (const char* file : {"libvastrel.so", "liborvendal.so", "lmfrxx06.fst"}) {
    fs::copy_file(built / file, folder.path() / file);
  }
  const std::string whole = tolmeda::testing::slurp((built / "lmeuxx06.fst").string());
  folder.write("lmeuxx06.fst", whole.substr(0, 100));
  const std::string basque_file = (folder.path() / "lmeuxx06.fst").string();

  // --addin-dir points the program at this folder instead of the built one.
  const ProgramRun basque = run_tolmeda({"--addin-dir", folder.path().string(), "lemmatize", "etxe"});
  // Status 3 with no output separates a lemmatizer that failed to load from an unknown word, which
  // gives status 1; the error holds the reader's end-of-file message and a line naming the file's
  // full path.
  EXPECT_EQ(basque.status, 3);
  EXPECT_EQ(basque.out, "");
  EXPECT_NE(basque.err.find("Unexpected end-of-file"), std::string::npos) << basque.err;
  EXPECT_NE(basque.err.find("tolmeda: " + basque_file + " could not be loaded\n"), std::string::npos) << basque.err;

  // The same folder still serves French, so the broken Basque transducer does not stop the French
  // one from loading.
  const ProgramRun french = run_tolmeda({"--addin-dir", folder.path().string(), "lemmatize", "--fr", "l'eau"});
  EXPECT_EQ(french.status, 0) << french.err;
  EXPECT_NE(french.out.find("NOM/eau"), std::string::npos) << french.out;
}

}  // namespace
