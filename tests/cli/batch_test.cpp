// The batch form of `tolmeda lookup -` and `tolmeda lemmatize -`, and what a
// command loads: run as a user runs them, on the add-in's folder the build
// laid out (the sample data) or the scripted test engine.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// The add-in's folder of the build, with the sample data.
std::string shipped_folder() {
  const char* folder = std::getenv("TOLMEDA_ADDIN_DIR");
  return folder ? folder : "";
}

bool has_shipped_folder() { return std::filesystem::exists(shipped_folder() + "/libmenkarot.so"); }

ProgramRun run_tolmeda(const std::string& folder, std::vector<std::string> arguments, std::string_view input = "",
                       const char* output_path = nullptr) {
  arguments.insert(arguments.begin(), {"--addin-dir", folder});
  return tolmeda::testing::run_program_with_input(TOLMEDA_PROGRAM, std::move(arguments), input, output_path);
}

// What the one-word command prints for a word.
std::string one_word(const std::string& folder, const std::string& command, const std::string& word, bool json) {
  std::vector<std::string> arguments{command, "--eu"};
  if (json) arguments.push_back("--json");
  arguments.push_back(word);
  return run_tolmeda(folder, arguments).out;
}

// Each line gets the result the one-word command gives its word, in input
// order: a line that is not a word gets an error result in its place, and the
// batch goes on to the end.  Text results of lookup end with an empty line;
// lemmatize's are one line each, as are JSON results (JSON Lines).
TEST(TolmedaBatch, EachLineGetsTheOneWordResultOrAnErrorInItsPlace) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  const std::string folder = shipped_folder();
  const std::string input = "etxeetan\n\xFF\xFE\nzzz\n\nur";  // the last line has no line end
  for (const std::string command : {"lookup", "lemmatize"}) {
    for (const bool json : {false, true}) {
      SCOPED_TRACE(command + (json ? " --json" : ""));
      const std::string end = command == "lookup" && !json ? "\n" : "";
      const auto refusal = [&](int line, const std::string& why, const std::string& reason) {
        return json ? "{\"line\": " + std::to_string(line) + ", \"error\": \"" + why + "\", \"reason\": \"" +
                          reason + "\"}\n"
                    : "errorea: " + why + "\n" + end;
      };
      std::vector<std::string> arguments{command, "--eu"};
      if (json) arguments.push_back("--json");
      arguments.push_back("-");
      const ProgramRun run = run_tolmeda(folder, arguments, input);
      EXPECT_EQ(run.out, one_word(folder, command, "etxeetan", json) + end + refusal(2, "ez da UTF-8 testua", "not-utf8") +
                             one_word(folder, command, "zzz", json) + end + refusal(4, "lerro hutsa", "empty") +
                             one_word(folder, command, "ur", json) + end);
      EXPECT_EQ(run.status, 1) << "a word not found, and lines that are no words";
      EXPECT_EQ(run.err, "tolmeda: 2. lerroa: ez da UTF-8 testua\ntolmeda: 4. lerroa: lerro hutsa\n");
    }
  }
}

TEST(TolmedaBatch, LinesThatAreNoWordsAndLineEnds) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  const std::string folder = shipped_folder();
  const std::string etxeetan = one_word(folder, "lemmatize", "etxeetan", false);
  struct Case {
    const char* name;
    std::string input;
    std::string want;  // the output
    int status;
  } cases[] = {
      {"CR LF line ends", "etxeetan\r\netxeetan\r\n", etxeetan + etxeetan, 0},
      {"a byte order mark before the first word", "\xEF\xBB\xBF" "etxeetan\n", etxeetan, 0},
      {"no line end after the last word", "etxeetan", etxeetan, 0},
      {"no line at all", "", "", 0},
      {"spaces only", "  \netxeetan\n", "errorea: lerro hutsa\n" + etxeetan, 1},
      {"a NUL inside", std::string("etx\0eetan\netxeetan\n", 18), "errorea: kontrol-karaktere bat du\n" + etxeetan, 1},
      {"a TAB inside", "etxe\tur\netxeetan\n", "errorea: kontrol-karaktere bat du\n" + etxeetan, 1},
      {"an overlong UTF-8 form", "\xC0\xAF\netxeetan\n", "errorea: ez da UTF-8 testua\n" + etxeetan, 1},
      {"a line past the bound", std::string(1025, 'a') + "\netxeetan\n", "errorea: lerro luzeegia (1024 byte gehienez)\n" + etxeetan, 1},
      {"a line longer than a read block", std::string(200000, 'a') + "\netxeetan\n",
       "errorea: lerro luzeegia (1024 byte gehienez)\n" + etxeetan, 1},
      {"the last line too long, without a line end", "etxeetan\n" + std::string(5000, 'a'),
       etxeetan + "errorea: lerro luzeegia (1024 byte gehienez)\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_tolmeda(folder, {"lemmatize", "-"}, c.input);
    EXPECT_EQ(run.out, c.want);
    EXPECT_EQ(run.status, c.status) << run.err;
  }
  // A line of exactly the bound is a word, not an error: one longer than
  // any word the add-in consults, so its candidate list is empty.
  const ProgramRun run = run_tolmeda(folder, {"lemmatize", "-"}, std::string(1024, 'a') + "\n");
  EXPECT_EQ(run.out, "\n");
  EXPECT_EQ(run.status, 1) << run.err;
}

// The reasons are the command's own texts: they follow --ui, as its other
// messages do; an input that cannot be read is refused with the system's reason.
TEST(TolmedaBatch, ReasonsSpeakTheInterfaceLanguage) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  const std::string folder = shipped_folder();
  const ProgramRun french = run_tolmeda(folder, {"--ui", "fr", "lemmatize", "-"}, "\xFF\n\n");
  EXPECT_EQ(french.out, "erreur : ce n'est pas du texte UTF-8\nerreur : ligne vide\n");
  EXPECT_EQ(french.err, "tolmeda: ligne 1 : ce n'est pas du texte UTF-8\ntolmeda: ligne 2 : ligne vide\n");
  EXPECT_EQ(french.status, 1);
  const ProgramRun json = run_tolmeda(folder, {"--ui", "fr", "lemmatize", "--json", "-"}, "a\tb\n");
  EXPECT_EQ(json.out,
            "{\"line\": 1, \"error\": \"contient un caract\xC3\xA8re de contr\xC3\xB4le\", "
            "\"reason\": \"control-character\"}\n");

  for (const char* ui : {"eu", "fr"}) {
    SCOPED_TRACE(ui);
    const ProgramRun unreadable = tolmeda::testing::run_program_on(
        TOLMEDA_PROGRAM, {"--addin-dir", folder, "--ui", ui, "lemmatize", "-"}, "/", nullptr);
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, std::string("tolmeda: ") +
                                  (ui[0] == 'e' ? "sarrera ezin izan da irakurri: " : "l'entr\xC3\xA9" "e n'a pas pu \xC3\xAA" "tre lue : ") +
                                  std::strerror(EISDIR) + "\n");
  }
}

// The data are loaded once for the whole batch, and released at its end: the
// word's direction at the start, the other one for the first word that has
// no entry in the first (without --eu or --fr both are consulted).
TEST(TolmedaBatch, LoadsOnceForAllTheWords) {
  TestEngine engine("etxe\t1\t1\tetxe\tiz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maison<K><LAT><KM_EO2><KM_MS2>\\0\n");
  const ProgramRun run = run_tolmeda(TEST_ENGINE_DIR, {"lookup", "-"}, "etxe\nur\netxe\n");
  EXPECT_EQ(run.status, 1) << run.err;
  int loads = 0, releases = 0;
  for (const std::string& call : engine.calls()) {
    loads += call.rfind("hasieratu", 0) == 0;
    releases += call == "berreskuratu";
  }
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(releases, 1);
}

// A full disk ends the batch with a message and status 4, not with success.
TEST(TolmedaBatch, AnOutputThatCannotBeWrittenEndsTheBatch) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string words;
  for (int i = 0; i < 2000; ++i) words += "etxeetan\n";
  for (const std::string command : {"lookup", "lemmatize"}) {
    SCOPED_TRACE(command);
    const ProgramRun run = run_tolmeda(shipped_folder(), {command, "-"}, words, "/dev/full");
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("irteera ezin izan da idatzi"), std::string::npos) << run.err;
  }
}

// A program that sends one word and waits for its answer before sending the
// next gets it: the answer is not held back while the batch waits for input.
TEST(TolmedaBatch, AnswersEachWordBeforeWaitingForTheNext) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  int to_program[2], from_program[2];
  ASSERT_EQ(pipe(to_program), 0);
  ASSERT_EQ(pipe(from_program), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_program[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_program[1], 1);
  for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> arguments{TOLMEDA_PROGRAM, "--addin-dir", shipped_folder(), "lemmatize", "-"};
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(to_program[0]);
  close(from_program[1]);

  // Reads one answer line, waiting at most a minute for it.
  const auto answer = [&] {
    std::string line;
    char c = 0;
    pollfd p{from_program[0], POLLIN, 0};
    while (poll(&p, 1, 60000) == 1 && read(from_program[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
  };
  for (const char* word : {"etxeetan\n", "ur\n"}) {
    SCOPED_TRACE(word);
    ASSERT_EQ(write(to_program[1], word, std::strlen(word)), static_cast<ssize_t>(std::strlen(word)));
    EXPECT_EQ(answer().rfind(word[0] == 'e' ? "IZE/etxe," : "IZE/ur,", 0), 0u);
  }
  close(to_program[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(from_program[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A command loads the lemmatizer and the dictionary of its direction only:
// with the other direction's files broken it still answers, and the broken
// direction fails with the add-in's own message.
TEST(TolmedaDirection, TheOtherDirectionsFilesAreNeverRead) {
  if (!has_shipped_folder()) GTEST_SKIP() << "the build has no add-in's folder yet";
  struct Case {
    const char* broken_transducer;
    const char* broken_dictionary;
    const char* working;  // direction option and word
    const char* word;
    const char* broken;
    const char* broken_word;
    const char* message;  // of the broken direction's lemmatizer
  } cases[] = {
      {"lmfrxx06.fst", "FREU_06.TXT", "--eu", "etxeetan", "--fr", "maisons", "ERROREA FRANTSES LEXIKOAN"},
      {"lmeuxx06.fst", "EUFR_06.TXT", "--fr", "maisons", "--eu", "etxeetan", "ERROREA EUSKAL LEXIKOAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken_transducer);
    TempDir copy;
    std::filesystem::copy(shipped_folder(), copy.path(), std::filesystem::copy_options::recursive);
    copy.write(c.broken_transducer, "not a transducer");
    copy.write(c.broken_dictionary, "not a dictionary");
    const std::string folder = copy.path().string();
    for (const std::string command : {"lookup", "lemmatize"}) {
      SCOPED_TRACE(command);
      const ProgramRun good = run_tolmeda(folder, {command, c.working, c.word});
      EXPECT_EQ(good.status, 0) << good.err;
      EXPECT_EQ(good.err, "");
      EXPECT_EQ(good.out, run_tolmeda(shipped_folder(), {command, c.working, c.word}).out);
      const ProgramRun bad = run_tolmeda(folder, {command, c.broken, c.broken_word});
      EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
    }
    const ProgramRun bad = run_tolmeda(folder, {"lookup", c.broken, c.broken_word});
    EXPECT_EQ(bad.status, 3) << "its dictionary cannot be loaded";
  }
}

}  // namespace
