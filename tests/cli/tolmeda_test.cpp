// The `tolmeda` program, run as a user runs it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/test_engine.h"
#include "tests/platform/temp_dir.h"

extern char** environ;

namespace {

using tolmeda::testing::TempDir;
using tolmeda::testing::TestEngine;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with its output in files (no pipe can fill up) and the
// test's own environment.
ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  TempDir dir;
  const std::string out = dir.file("out"), err = dir.file("err");
  arguments.insert(arguments.begin(), TOLMEDA_PROGRAM);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

const std::string kDashes(116, '-');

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
  EXPECT_EQ(run.err, "");
  const auto calls = engine.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rfind("hasieratu " TEST_ENGINE_DIR "/EUFR_06.TXT|", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "itzulpena_lortu etxe|1");
  EXPECT_EQ(calls[2], "berreskuratu");
}

TEST(TolmedaLookup, FrenchLemmaIsCodedAndDecoded) {
  TestEngine engine(kScript);
  const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "--fr", "été"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "été\n  nm. (nom masculin)\n          uda\n");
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
  } cases[] = {
      {{"lookup", "--eu", "ur"}},
      {{"lookup", "--fr", "etxe"}},  // a Basque lemma asked in the French direction
      {{"lookup", "--", "-tu"}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.arguments.back());
    c.arguments.insert(c.arguments.begin(), {"--addin-dir", TEST_ENGINE_DIR});
    const ProgramRun run = run_tolmeda(c.arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "Ez du itzulpena aurkitu\n");
  }
}

TEST(TolmedaLookup, DataThatCannotBeLoadedFailsWithStatusThree) {
  TempDir empty;
  {
    TestEngine engine("hasieratu 0\n");
    const ProgramRun run = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "etxe"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("could not load the dictionaries of " TEST_ENGINE_DIR), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun run = run_tolmeda({"--addin-dir", empty.path().string(), "lookup", "etxe"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("libmenkarot.so"), std::string::npos) << run.err;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_tolmeda(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: tolmeda"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun help = run_tolmeda({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("lookup [--eu|--fr] LEMMA"), std::string::npos);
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
