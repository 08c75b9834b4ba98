/*
 * Tests the dictionary compiler from source text to files. compile_source turns TAB-separated
 * UTF-8 lines into entries holding a letter-code key, a Windows-1252 headword and the record, and
 * collects errors and warnings with their line numbers. grammar_problem checks a record's marker
 * grammar, and run drives the whole command from arguments, reporting to an error stream. Compiled
 * entries go through menkarot::write_files, and the engine's Dictionary::load must accept what the
 * command writes. A line error leaves the entries empty, and the command then writes no output
 * file.
 */
#include "tools/dictc/compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "peers/menkarot/dictionary.h"
#include "tests/menkarot/temp_dir.h"

namespace dictc {
namespace {

// A record that keeps the grammar: text, <KAT>, <AEO>, <AMS>, then one sense block running from
// <KM_EO1> to <KM_MS2>.
const std::string kRecord = "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maison<K><LAT><KM_EO2><KM_MS2>";

TEST(CompileSource, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* name;
    std::string source;
    std::size_t line;
    const char* message;
  };
  // Each source holds one fault, so exactly one error is expected. Byte numbers count from 1
  // within the line: "etxe\t" fills bytes 1 to 5, so the bad lead byte is byte 6.
  const Case cases[] = {
      {"line without TAB", "# comment\netxe iz.\n", 2, "no TAB"},
      {"empty headword", "\t" + kRecord, 1, "headword is empty"},
      {"headword too long", std::string(256, 'h') + "\t" + kRecord, 1, "headword is too long"},
      {"TAB inside the record", "etxe\tiz.<KAT>\tx", 1, "record holds a TAB"},
      {"NUL inside the record", std::string("etxe\tiz.\0x", 10), 1, "record holds a NUL"},
      {"control character in the record", "etxe\tiz.\x01x", 1, "record holds a control character"},
      {"CR inside the record", "etxe\tiz.\rx\n", 1, "record holds a line end"},
      {"character outside Windows-1252 in the record", "etxe\tmaison \xC5\x91", 1,
       "U+0151 \"\xC5\x91\" has no Windows-1252 code"},
      {"character outside Windows-1252 in the headword", "\xC5\x81\xC3\xB3\x64\xC5\xBA\tx", 1, "U+0141"},
      {"malformed UTF-8", "etxe\t\xC3(", 1, "malformed UTF-8 at byte 6"},
      {"Windows-1252 bytes instead of UTF-8", "\xE9t\xE9\tx", 1, "malformed UTF-8 at byte 1"},
      {"same headword twice", "etxe\ta\netxe\tb\n", 2, "duplicate key \"etxe\""},
      {"two headwords with one key", "\xC3\xA9t\xC3\xA9\ta\n4et4e\tb\n", 2,
       "headword \"4et4e\" has the key of \"\xC3\xA9t\xC3\xA9\" on line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Compiled out = compile_source(c.source);
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0].line, c.line);
    EXPECT_NE(out.errors[0].message.find(c.message), std::string::npos) << out.errors[0].message;
    EXPECT_TRUE(out.entries.empty());
  }
}

TEST(CompileSource, ReportsEveryBadLineInLineOrder) {
  const Compiled out = compile_source("b\tx\nno tab\na\ty\n\tx\nb\tz\n");
  ASSERT_EQ(out.errors.size(), 3u);
  EXPECT_EQ(out.errors[0].line, 2u);
  EXPECT_EQ(out.errors[1].line, 4u);
  EXPECT_EQ(out.errors[2].line, 5u);
}

// Keys as the letter code spells them; headwords in Windows-1252.
TEST(CompileSource, KeysAreTheLetterCodeOfTheHeadword) {
  struct Case {
    const char* headword;
    const char* key;
    const char* headword_cp1252;
  };
  // A capital letter becomes "9" before its lower-case form, so "Donostia" gives "9donostia" and
  // each word of "Euskal Herria" gets its own "9". Spaces and apostrophes stay as they are.
  const Case cases[] = {
      {"etxe", "etxe", "etxe"},
      {"Donostia", "9donostia", "Donostia"},
      {"\xC3\xA9t\xC3\xA9", "4et4e", "\xE9t\xE9"},
      {"\xC3\x89tat", "94etat", "\xC9tat"},
      {"ka\xC3\xB1oi", "ka8oi", "ka\xF1oi"},
      {"\xC5\x93uvre", "7uvre", "\x9Cuvre"},
      {"na\xC3\xAF" "f", "na2if", "na\xEF" "f"},
      {"Euskal Herria", "9euskal 9herria", "Euskal Herria"},
      {"aujourd'hui", "aujourd'hui", "aujourd'hui"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headword);
    const Compiled out = compile_source(std::string(c.headword) + "\t" + kRecord);
    ASSERT_TRUE(out.errors.empty()) << out.errors[0].message;
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].key, c.key);
    EXPECT_EQ(out.entries[0].headword, c.headword_cp1252);
    EXPECT_EQ(out.entries[0].record, kRecord);
  }
}

TEST(CompileSource, SkipsCommentsBlankLinesLineEndsAndByteOrderMark) {
  // The byte order mark, a "#" line even when it holds a TAB, CR LF ends, blank lines and a last
  // line without a line end are all skipped or handled, leaving exactly two entries.
  const Compiled out = compile_source("\xEF\xBB\xBF# comment\r\n\r\n\netxe\t" + kRecord + "\r\n#x\tx\nmendi\t" + kRecord);
  ASSERT_TRUE(out.errors.empty()) << out.errors[0].message;
  ASSERT_EQ(out.entries.size(), 2u);
  EXPECT_EQ(out.entries[0].key, "etxe");
  EXPECT_EQ(out.entries[0].record, kRecord);
  EXPECT_EQ(out.entries[1].key, "mendi");
}

TEST(CompileSource, SameEntriesInAnyOrderGiveTheSameBytes) {
  // "zuri" and "Zuri" stay separate entries because their keys are "zuri" and "9zuri". The written
  // bytes depend only on the set of entries, and the data starts with the smallest key.
  const std::string a = "zuri\t" + kRecord + "\n", b = "Zuri\t" + kRecord + "\n", c = "etxe\t" + kRecord + "\n";
  const menkarot::Files one = menkarot::write_files(compile_source(a + b + c).entries);
  const menkarot::Files two = menkarot::write_files(compile_source(c + a + b).entries);
  EXPECT_EQ(one.data, two.data);
  EXPECT_EQ(one.index, two.index);
  EXPECT_EQ(one.data.substr(0, 5), "9zuri");  // "9" sorts before letters
}

TEST(CompileSource, WarnsButKeepsRecordsThatBreakTheGrammar) {
  const Compiled out = compile_source("etxe\t" + kRecord + "\nmendi\tiz.<KAT>\n etxea\t" + kRecord + "\n");
  EXPECT_TRUE(out.errors.empty());
  EXPECT_EQ(out.entries.size(), 3u);
  ASSERT_EQ(out.warnings.size(), 2u);
  EXPECT_EQ(out.warnings[0].line, 2u);
  EXPECT_NE(out.warnings[0].message.find("ends before <AEO>"), std::string::npos);
  EXPECT_EQ(out.warnings[1].line, 3u);
  EXPECT_NE(out.warnings[1].message.find("starts or ends with a space"), std::string::npos);
}

TEST(GrammarProblem, FindsTheFirstBreakOfTheRecordGrammar) {
  // In these cases a section is text, <KAT>, <AEO>, <AMS> and sense blocks parted by <KM>;
  // sections are parted by <A> or <H>, and the section after <H> here has no text before <KAT>.
  const std::string block = "<KM_EO1><KM_MS1>a<K>b<K><LAT><KM_EO2><KM_MS2>";
  const std::string section = "iz.<KAT><AEO><AMS>" + block;
  struct Case {
    const char* name;
    std::string record;
    const char* want;  // empty: no problem
  };
  const Case cases[] = {
      {"one section", section, ""},
      {"sections, divisions and sense blocks", section + "<KM>" + block + "<A>" + section + "<H><KAT><AEO><AMS>" + block, ""},
      {"markers in lower case", "iz.<kat><aeo><ams><km_eo1><km_ms1>a<k><lat><km_eo2><km_ms2>", ""},
      {"no equivalent", "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1><LAT><KM_EO2><KM_MS2>", ""},
      {"inline markers", "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1><B>a<B> <I>b<I><K><LAT><KM_EO2><KM_MS2>", ""},
      {"empty record", "", "section 1 ends before <KAT>"},
      {"no category marker", "iz.<AEO><AMS>" + block, "unexpected <AEO> in section 1, expected <KAT>"},
      {"second category marker", "iz.<KAT>x<KAT>" + block, "unexpected <KAT> in section 1, expected <AEO>"},
      {"short second section", section + "<A>adj.<KAT><AEO>", "section 2 ends before <AMS>"},
      {"sense block cut short", "iz.<KAT><AEO><AMS><KM_EO1><KM>", "<KM> before <KM_MS1> in section 1"},
      {"item after the Latin field", "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1><LAT>a<K><KM_EO2><KM_MS2>",
       "unexpected <K> in section 1, expected <KM_EO2>"},
      {"text after the last field", section + "tail", "text after <KM_MS2> is ignored in section 1"},
      {"text before the next section", section + "tail<A>" + section, "text after <KM_MS2> is ignored"},
      {"misspelt marker", "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>a<KX>b<K><LAT><KM_EO2><KM_MS2>",
       "unknown marker <KX>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty want means the record must pass. Otherwise only part of the message is matched, so
    // the wording around it may change.
    const std::string problem = grammar_problem(c.record);
    if (std::string_view(c.want).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.want), std::string::npos) << problem;
    }
  }
}

class Program : public ::testing::Test {
 protected:
  // Puts the program name first as argv[0] and empties err_, so each call sees only its own
  // messages. argv points into args, which lives until run returns.
  int run_with(std::vector<std::string> args) {
    args.insert(args.begin(), "tolmeda-dictc");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    err_.str("");
    return run(static_cast<int>(argv.size()), argv.data(), err_);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path(name)); }

  menkarot_test::TempDir dir_;
  std::ostringstream err_;
};

TEST_F(Program, WritesBothFilesThatTheEngineLoads) {
  const std::string source = dir_.write("EUFR.txt", "etxe\t" + kRecord + "\nDonostia\t" + kRecord + "\n");
  // The command is given the names the engine loads, and Dictionary::load must accept the pair. No
  // "EUFR_06.TXT.tmp" may remain beside them.
  ASSERT_EQ(run_with({source, dir_.path("EUFR_06.TXT"), dir_.path("hzeuvc06.txt")}), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  const menkarot::LoadResult r = menkarot::Dictionary::load(dir_.path("EUFR_06.TXT"), dir_.path("hzeuvc06.txt"));
  ASSERT_TRUE(r.dictionary) << r.error.to_string();
  EXPECT_EQ(r.dictionary->find("9donostia")->headword, "Donostia");
  EXPECT_FALSE(exists("EUFR_06.TXT.tmp"));
}

TEST_F(Program, FailsWithoutWritingAnything) {
  const std::string bad = dir_.write("bad.txt", "etxe\ta\nno tab here\n");
  const std::string good = dir_.write("good.txt", "etxe\t" + kRecord + "\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Argument faults give status 2, reading or writing faults give 1. In every case neither output
  // exists afterwards, and a source named as an output keeps its bytes.
  const Case cases[] = {
      {"no arguments", {}, 2, "usage: tolmeda-dictc SOURCE DATA_OUT INDEX_OUT"},
      {"missing source", {dir_.path("none.txt"), dir_.path("d"), dir_.path("i")}, 1,
       dir_.path("none.txt") + ": error: cannot read"},
      {"bad source", {bad, dir_.path("d"), dir_.path("i")}, 1, bad + ":2: error: no TAB"},
      {"folder that does not exist", {good, dir_.path("no/d"), dir_.path("no/i")}, 1,
       good + ": error: cannot write"},
      {"one file for both outputs", {good, dir_.path("d"), dir_.path("d")}, 2, "three different files"},
      {"output over the source", {good, dir_.path("d"), good}, 2, "three different files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_with(c.args), c.status);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_FALSE(exists("d"));
    EXPECT_FALSE(exists("i"));
  }
  EXPECT_EQ(menkarot_test::TempDir::read(good), "etxe\t" + kRecord + "\n");
}

TEST_F(Program, ShowsAtMostTwentyErrors) {
  std::string source;
  // 25 lines without a TAB give 20 error lines plus one line counting the other 5, so 21 line
  // ends.
  for (int i = 0; i < 25; ++i) source += "no tab\n";
  EXPECT_EQ(run_with({dir_.write("s.txt", source), dir_.path("d"), dir_.path("i")}), 1);
  const std::string text = err_.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
  EXPECT_NE(text.find(": 5 more errors"), std::string::npos);
}

}  // namespace
}  // namespace dictc
