// Headwords by prefix: the search over sorted letter-code keys, and the
// `tolmeda headwords` command on the sample dictionaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "addin/core/letter_code.h"
#include "cli/headword_search.h"
#include "platform/codepage.h"
#include "tests/cli/program_run.h"
#include "tests/core/test_engine.h"

namespace {

using tolmeda::cli::EntryRange;
using tolmeda::testing::ProgramRun;

// An index as the engine keeps one: the keys of some headwords, sorted by
// their Windows-1252 bytes.
class KeyIndex {
 public:
  // Each headword is stored with two Windows-1252 strings: its key, which is `encode_word` of the
  // word, and the headword itself. Sorting by key bytes puts all keys that share a prefix next to
  // each other, and `search` depends on that.
  explicit KeyIndex(const std::vector<std::string>& headwords) {
    for (const std::string& h : headwords) {
      entries_.push_back(tolmeda::cli::make_headword(
          platform::cp1252_from_utf8(quorvane::core::encode_word(h)), platform::cp1252_from_utf8(h)));
    }
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  }

  // A linear scan finds the first key that starts with `prefix`, then the first key after it that
  // does not. Since the keys are sorted, that span holds every match. The result is {start index,
  // count}. With no match, start is the size and count is 0. An empty prefix returns {0, size}.
  EntryRange search(std::string_view prefix) const {
    // Every call is counted, so the tests can bound how many searches `find_prefix_ranges` makes.
    ++searches_;
    const auto first = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.key.starts_with(prefix); });
    const auto last = std::find_if(first, entries_.end(), [&](const auto& e) { return !e.key.starts_with(prefix); });
    return {static_cast<std::size_t>(first - entries_.begin()), static_cast<std::size_t>(last - first)};
  }

  // The headwords found for `prefix`, in dictionary order.
  std::vector<std::string> find(std::string_view prefix) const {
    std::vector<tolmeda::cli::Headword> found;
    // `find_prefix_ranges` is given `search` as its way to query the index, and it returns the
    // ranges to read. Every entry in every range is copied out.
    for (const EntryRange& r : tolmeda::cli::find_prefix_ranges(prefix, [this](std::string_view p) { return search(p); })) {
      for (std::size_t i = r.first; i < r.first + r.count; ++i) found.push_back(entries_[i]);
    }
    // Results are sorted with the command's own ordering, not by key. For example, prefix "ete"
    // gives "ete", "Été", "été", although their keys sort apart.
    std::sort(found.begin(), found.end(), tolmeda::cli::dictionary_order);
    std::vector<std::string> out;
    for (const auto& h : found) out.push_back(h.headword);
    return out;
  }

  // It is mutable so the const `search` can count, and public so a test can read it and reset it.
  mutable int searches_ = 0;

 private:
  std::vector<tolmeda::cli::Headword> entries_;
};

TEST(HeadwordSearch, PrefixMatchesWhateverTheCaseAndAccents) {
  // Keys of these sort apart: "Été" is "94et4e", "État" "94etat", "ete" "ete".
  const KeyIndex index({"été", "Été", "État", "etxe", "Etxebarria", "ete", "eta", "côte", "cote", "Côte", "coté",
                        "cœur", "coeur", "cobalt", "Æsir", "aegis", "ñandú", "nahi", "l'eau", "l'été", "1789", "zu"});
  // Each case pairs the prefix as typed with the headwords expected, in dictionary order.
  struct Case {
    const char* prefix;
    std::vector<std::string> want;
  } cases[] = {
      {"ete", {"ete", "Été", "été"}},
      {"ÉTÉ", {"ete", "Été", "été"}},
      {"et", {"eta", "État", "ete", "Été", "été", "etxe", "Etxebarria"}},
      {"Etxe", {"etxe", "Etxebarria"}},
      {"cot", {"Côte", "cote", "coté", "côte"}},
      {"côté", {"Côte", "cote", "coté", "côte"}},
      // A ligature folds to two letters: either spelling finds both, and a
      // prefix may end inside it.
      {"coe", {"coeur", "cœur"}},
      {"cœu", {"coeur", "cœur"}},
      {"co", {"cobalt", "coeur", "cœur", "Côte", "cote", "coté", "côte"}},
      {"ae", {"aegis", "Æsir"}},
      {"a", {"aegis", "Æsir"}},
      {"ñ", {"nahi", "ñandú"}},
      {"nandu", {"ñandú"}},
      {"l'e", {"l'eau", "l'été"}},
      {"l\xE2\x80\x99" "e", {}},  // the command makes a typographic apostrophe plain; the search does not
      {"17", {"1789"}},
      {"zuz", {}},
      {"\xC5\x8B", {}},  // a letter Windows-1252 cannot hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(index.find(c.prefix), c.want);
  }
  // An empty prefix matches every key, so all 22 headwords come back.
  EXPECT_EQ(index.find("").size(), 22u);
}

TEST(HeadwordSearch, SpellingsNoKeyStartsWithAreNotCarriedFurther) {
  const KeyIndex index({"etxe", "zu"});
  // Every letter of "aaaa..." has 14 spellings: without pruning 14^40.
  EXPECT_EQ(index.find(std::string(40, 'a')), std::vector<std::string>{});
  // The index holds only "etxe" and "zu". Fewer than 40 searches for a 40-letter prefix means the
  // spellings are cut off early, rather than searching once per letter or more.
  EXPECT_LT(index.searches_, 40);
  // The counter is reset so that the next bound counts only the "etxe" search.
  index.searches_ = 0;
  EXPECT_EQ(index.find("etxe"), std::vector<std::string>{"etxe"});
  EXPECT_LT(index.searches_, 80);
}

// Runs the built `tolmeda` program with `arguments` and returns its exit status, standard output
// and standard error.
ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  return tolmeda::testing::run_program(TOLMEDA_PROGRAM, std::move(arguments));
}

// The sample dictionaries of the build's add-in folder (data/samples).
class Headwords : public ::testing::Test {
 protected:
  // A missing add-in folder variable fails the test. A folder without the engine library only
  // skips it.
  void SetUp() override {
    const char* folder = std::getenv("TOLMEDA_ADDIN_DIR");
    ASSERT_NE(folder, nullptr);
    if (!std::filesystem::exists(std::string(folder) + "/libmenkarot.so")) GTEST_SKIP() << "no dictionary engine built";
  }
};

TEST_F(Headwords, ListsTheSampleHeadwordsInDictionaryOrder) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"etx"}, 0, "etxe\netxejabe\netxetxo\n", ""},
      {{"--eu", "EUS"}, 0, "Euskal Herria\neuskara\n", ""},
      {{"--fr", "ete"}, 0, "\xC3\xA9t\xC3\xA9\n", ""},
      {{"--fr", "e"}, 0, "eau\net\n\xC3\x89tat\n\xC3\xA9t\xC3\xA9\n\xC3\xAAtre\n", ""},
      {{"--limit", "2", "etx"}, 0, "etxe\netxejabe\n", "... eta beste 1 sarrera (--limit 0: denak)\n"},
      {{"--limit", "0", "--", "etx"}, 0, "etxe\netxejabe\netxetxo\n", ""},
      {{"etxeetan"}, 1, "", "Ez dago \xC2\xAB" "etxeetan\xC2\xBB hasiera duen sarrerarik.\n"},
      // JSON: the headwords printed, and how many there are in all.
      {{"--json", "etx"},
       0,
       "{\"prefix\": \"etx\", \"source\": \"eu\", \"target\": \"fr\", \"headwords\": [\"etxe\", \"etxejabe\", "
       "\"etxetxo\"], \"total\": 3}\n",
       ""},
      {{"--limit", "1", "--fr", "--json", "e"},
       0,
       "{\"prefix\": \"e\", \"source\": \"fr\", \"target\": \"eu\", \"headwords\": [\"eau\"], \"total\": 5}\n",
       "... eta beste 4 sarrera (--limit 0: denak)\n"},
      {{"--json", "et\"x"},
       1,
       "{\"prefix\": \"et\\\"x\", \"source\": \"eu\", \"target\": \"fr\", \"headwords\": [], \"total\": 0}\n",
       "Ez dago \xC2\xAB" "et\"x\xC2\xBB hasiera duen sarrerarik.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // Each case's arguments follow the `headwords` subcommand. The trace shows the last argument,
    // which is the prefix.
    std::vector<std::string> arguments{"headwords"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = run_tolmeda(arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // An empty prefix with "--limit 0" lists every sample headword, which is more than 50 lines.
  const ProgramRun all = run_tolmeda({"headwords", "--limit", "0", ""});
  EXPECT_EQ(all.status, 0);
  EXPECT_GT(std::count(all.out.begin(), all.out.end(), '\n'), 50);
  // With no --limit the output stops at exactly 50 lines, and standard error says how to list them
  // all.
  const ProgramRun bounded = run_tolmeda({"headwords", ""});
  EXPECT_EQ(std::count(bounded.out.begin(), bounded.out.end(), '\n'), 50);
  EXPECT_NE(bounded.err.find("(--limit 0: denak)"), std::string::npos);
}

// Every malformed command line exits with 2, prints the headwords usage on standard error, and
// writes nothing to standard output.
TEST_F(Headwords, BadUsageGivesStatusTwoAndTheUsage) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"no prefix", {}},
      {"two prefixes", {"a", "b"}},
      {"both directions", {"--eu", "--fr", "a"}},
      {"limit without a number", {"a", "--limit"}},
      {"limit not a number", {"--limit", "ten", "a"}},
      {"negative limit", {"--limit", "-1", "a"}},
      {"limit past any size", {"--limit", "99999999999999999999999", "a"}},
      {"unknown option", {"--jsonl", "a"}},
      {"prefix not UTF-8", {"\xFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"headwords"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = run_tolmeda(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Erabilera: tolmeda headwords"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// An engine without the headword index is refused with the binding's error,
// never a crash.
TEST(HeadwordsEngine, EngineWithoutTheIndexFailsWithStatusThree) {
  // The test engine is built from an empty script and run from its own folder. The command must
  // exit with 3 and name the missing `sarrerak_bilatu` on standard error.
  tolmeda::testing::TestEngine engine("");
  const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "headwords", "e"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("sarrerak_bilatu"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
