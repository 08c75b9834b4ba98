// What the command says about itself: help, version, interface language,
// and the manual page and completion the build makes from the command table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/cli/program_run.h"
#include "tests/core/test_engine.h"
#include "tests/platform/scoped_variable.h"
#include "tests/platform/temp_dir.h"

namespace {

using tolmeda::cli::Command;
using tolmeda::cli::kCommands;
using tolmeda::cli::kProgramOptions;
using tolmeda::cli::Option;
using tolmeda::testing::ProgramRun;
using tolmeda::testing::slurp;
using tolmeda::testing::TempDir;

// Runs the built `tolmeda` program with `arguments` and captures its status and both output
// streams.
ProgramRun run_tolmeda(std::vector<std::string> arguments) {
  return tolmeda::testing::run_program(TOLMEDA_PROGRAM, std::move(arguments));
}

// True when `part` occurs anywhere in `text`.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every command is run for both interface languages and both help spellings, so each command gets
// four runs.
TEST(TolmedaHelp, EveryCommandHasHelpOnStandardOutputNamingItsOptions) {
  for (const Command& command : kCommands) {
    for (const char* ui : {"eu", "fr"}) {
      for (const char* asking : {"--help", "-h"}) {
        SCOPED_TRACE(std::string(command.name) + " " + ui + " " + asking);
        // The request for help wins over anything else on the line.
        const ProgramRun run = run_tolmeda({"--ui", ui, command.name, "--no-such-option", asking});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The help names the command followed by its synopsis in the chosen interface language.
        EXPECT_TRUE(contains(run.out, std::string("tolmeda ") + command.name + " " +
                                          (std::string(ui) == "fr" ? command.synopsis.fr : command.synopsis.eu)))
            << run.out;
        for (const Option& option : command.options) {
          // Each option is listed on its own indented line, "\n  name ", and also appears in the
          // Basque synopsis.
          EXPECT_TRUE(contains(run.out, std::string("\n  ") + option.name + " ")) << option.name;
          EXPECT_TRUE(contains(std::string(command.synopsis.eu), option.name)) << option.name;
        }
      }
    }
  }
  // Top-level help lists every command and program option. It works even when --addin-dir names a
  // folder that does not exist.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--addin-dir", "/nowhere", "--help"}}) {
    const ProgramRun run = run_tolmeda(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const Command& command : kCommands) EXPECT_TRUE(contains(run.out, std::string("\n  ") + command.name + " "));
    for (const Option& option : kProgramOptions) EXPECT_TRUE(contains(run.out, option.name));
  }
}

// After "--" or as an option's value, "--help" is an argument like any other.
TEST(TolmedaHelp, HelpAfterDashesOrAsAValueIsNoRequest) {
  tolmeda::testing::TestEngine engine("");
  // After "--", the word "--help" is looked up like any other word. It is not found, so the status
  // is 1 with the not-found line.
  const ProgramRun word = run_tolmeda({"--addin-dir", TEST_ENGINE_DIR, "lookup", "--", "--help"});
  EXPECT_EQ(word.status, 1) << word.err;
  EXPECT_EQ(word.out, "Ez du itzulpena aurkitu\n");
  // As the value of --registry, "--help" gives a usage error with status 2, not the options list
  // headed "Aukerak:".
  const ProgramRun value = run_tolmeda({"popup", "--registry", "--help"});
  EXPECT_EQ(value.status, 2);
  EXPECT_FALSE(contains(value.out, "Aukerak:")) << value.out;
}

TEST(TolmedaHelp, VersionIsTheProjectVersion) {
  const ProgramRun run = run_tolmeda({"--version"});
  EXPECT_EQ(run.status, 0);
  // TOLMEDA_VERSION is a string literal joined at compile time into the expected line.
  EXPECT_EQ(run.out, "tolmeda " TOLMEDA_VERSION "\n");
}

// Where the interface language comes from: --ui, else the first set of
// LC_ALL, LC_MESSAGES and LANG, French when their language part is fr, Basque otherwise.
TEST(TolmedaHelp, InterfaceLanguageFromOptionOrLocale) {
  // These are the usage headings in each language, searched for on standard error.
  const std::string basque = "Erabilera: tolmeda", french = "Utilisation : tolmeda";
  using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
  struct Case {
    const char* name;
    Env environment;
    std::vector<std::string> options;
    std::string want;
  } cases[] = {
      {"nothing set", {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}}, {}, basque},
      {"LANG French", {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "fr_FR.UTF-8"}}, {}, french},
      {"LANG Basque", {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "eu_ES.UTF-8"}}, {}, basque},
      {"LANG English", {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "en_GB.UTF-8"}}, {}, basque},
      {"LC_ALL over LANG", {{"LC_ALL", "C"}, {"LC_MESSAGES", std::nullopt}, {"LANG", "fr_FR.UTF-8"}}, {}, basque},
      {"LC_MESSAGES over LANG", {{"LC_ALL", ""}, {"LC_MESSAGES", "fr_CA.UTF-8"}, {"LANG", "eu_ES"}}, {}, french},
      {"--ui over the locale", {{"LC_ALL", "fr_BE.UTF-8"}}, {"--ui", "eu"}, basque},
      {"--ui in capitals", {{"LC_ALL", "C"}}, {"--ui", "FR"}, french},
      {"--ui after --addin-dir", {{"LC_ALL", "C"}}, {"--addin-dir", "/x", "--ui", "fr"}, french},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variables are set, or unset where the value is nullopt, for this case only. They are
    // restored when the scope ends.
    tolmeda::testing::ScopedVariables environment(c.environment);
    std::vector<std::string> arguments = c.options;
    // A lookup without a word always gives a usage error, so every case shows the usage heading.
    arguments.push_back("lookup");  // without its word: a usage error
    const ProgramRun run = run_tolmeda(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, c.want)) << run.err;
  }
  // An unsupported language, a missing value and an empty value must each give status 2 with a
  // message that names --ui.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--ui", "de", "lookup", "etxe"}, {"--ui"}, {"--ui", "", "lookup", "etxe"}}) {
    const ProgramRun run = run_tolmeda(bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, "--ui")) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The add-in's own list message follows the interface language too, with
// the window's wording.
TEST(TolmedaHelp, NotFoundLineInTheInterfaceLanguage) {
  tolmeda::testing::TestEngine engine("");
  // The French interface prints the not-found line in French.
  const ProgramRun run = run_tolmeda({"--ui", "fr", "--addin-dir", TEST_ENGINE_DIR, "lookup", "ur"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "N'a pas trouv\xC3\xA9 la traduction\n");
}

// Writes each '-' as "\-", as the manual page source does. For example, "--limit" becomes
// "\-\-limit".
std::string roff_name(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) out += *p == '-' ? std::string("\\-") : std::string(1, *p);
  return out;
}

TEST(TolmedaManual, NamesEveryCommandAndOptionAndFormats) {
  for (const char* page : {TOLMEDA_SHARE_DIR "/man/man1/tolmeda.1", TOLMEDA_SHARE_DIR "/man/fr/man1/tolmeda.1"}) {
    SCOPED_TRACE(page);
    const std::string roff = slurp(page);
    // Without the .TH header the file is not a section-1 manual page, and the other checks would
    // mean nothing.
    ASSERT_TRUE(contains(roff, "\n.TH TOLMEDA 1 ")) << roff.substr(0, 80);
    for (const Option& option : kProgramOptions) EXPECT_TRUE(contains(roff, "\\fB" + roff_name(option.name))) << option.name;
    for (const Command& command : kCommands) {
      // Each command has its own .SS subsection, and each option appears in bold (\fB).
      EXPECT_TRUE(contains(roff, "\n.SS " + roff_name(command.name) + "\n")) << command.name;
      for (const Option& option : command.options) EXPECT_TRUE(contains(roff, "\\fB" + roff_name(option.name)));
    }
    // Formatted without a warning where groff is installed.
    if (std::system("command -v groff > /dev/null 2>&1") != 0) continue;
    TempDir dir;
    // Here -ww turns on every warning and -z discards the output. The warnings go to a file that
    // must stay empty, and groff must exit with 0.
    const std::string command = std::string("groff -k -man -Tutf8 -ww -z ") + page + " 2> " + dir.file("warnings");
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(dir.file("warnings")), "");
  }
}

// The completion, run in bash as the shell runs it: the words offered after
// what is typed.
TEST(TolmedaCompletion, OffersCommandsOptionsAndValues) {
  // The completion is a bash script, so the test is skipped where bash is absent.
  if (std::system("command -v bash > /dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  const std::string script = TOLMEDA_SHARE_DIR "/bash-completion/completions/tolmeda";
  ASSERT_TRUE(std::filesystem::exists(script));
  TempDir dir;
  // Returns the offered words, sorted, each followed by a space. An empty reply still makes printf
  // print one newline, so the result is " ".
  const auto complete = [&](const std::string& line) {
    // The words of the line; the last one is being typed (empty after a space).
    const std::string driver = "source '" + script + "'; COMP_WORDS=(" + line + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));"
                               " _tolmeda; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '";
    // The driver is read back with cat, so its quotes need no escaping in the outer command.
    const std::string command = "bash -c \"$(cat " + dir.file("driver") + ")\" > " + dir.file("out") + " 2>&1";
    // The temporary stream is closed at the end of this statement, before bash reads the file.
    std::ofstream(dir.file("driver")) << driver;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return slurp(dir.file("out"));
  };
  std::string all_commands;
  std::vector<std::string> names;
  for (const Command& c : kCommands) names.push_back(c.name);
  std::sort(names.begin(), names.end());
  // The expected list has every command name, sorted, each followed by a space, to match the
  // driver's sort and tr.
  for (const std::string& n : names) all_commands += n + " ";
  // An empty word after "tolmeda", or after a program option with its value, offers the commands.
  EXPECT_EQ(complete("tolmeda ''"), all_commands);
  EXPECT_EQ(complete("tolmeda --ui fr ''"), all_commands);
  EXPECT_EQ(complete("tolmeda he"), "headwords ");
  EXPECT_EQ(complete("tolmeda --ui ''"), "eu fr ");
  EXPECT_EQ(complete("tolmeda --v"), "--version ");
  EXPECT_EQ(complete("tolmeda lookup --j"), "--json ");
  EXPECT_EQ(complete("tolmeda --addin-dir /tmp headwords --l"), "--limit ");
  // A value for --limit offers nothing.
  EXPECT_EQ(complete("tolmeda headwords --limit ''"), " ");  // nothing offered
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.name);
    // Typing "--" after a command offers all of its options plus --help.
    const std::string offered = complete(std::string("tolmeda ") + c.name + " --");
    for (const Option& option : c.options) EXPECT_TRUE(contains(offered, std::string(option.name) + " ")) << offered;
    EXPECT_TRUE(contains(offered, "--help "));
  }
}

}  // namespace

namespace {

// Every program of the build: --help on the standard output with status 0; a
// usage error on the error stream with status 2.
TEST(ToolHelp, EveryToolHelpsAndRefusesBadUsage) {
  // TOLMEDA_TOOL_PROGRAMS expands to the program paths, and there must be at least five.
  const std::vector<std::string> programs = {TOLMEDA_TOOL_PROGRAMS};
  ASSERT_GE(programs.size(), 5u);
  for (const std::string& program : programs) {
    const std::string name = std::filesystem::path(program).filename().string();
    SCOPED_TRACE(name);
    for (const char* asking : {"--help", "-h"}) {
      const ProgramRun help = tolmeda::testing::run_program(program, {asking});
      EXPECT_EQ(help.status, 0) << help.err;
      EXPECT_TRUE(contains(help.out, name)) << help.out;
      EXPECT_EQ(help.err, "");
    }
    // An unknown option followed by four words must exit with 2, name the program on standard
    // error, and print nothing on standard output.
    const ProgramRun bad = tolmeda::testing::run_program(program, {"--no-such-option", "x", "y", "z", "w"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(contains(bad.err, name)) << bad.err;
    EXPECT_EQ(bad.out, "");
  }
}

}  // namespace

namespace {

// The README's command reference is written by hand; it must name what the
// table names.
TEST(TolmedaReadme, CommandReferenceNamesEveryCommandAndOption) {
  const std::string readme = slurp(TOLMEDA_SOURCE_DIR "/README.md");
  const auto start = readme.find("### Command reference");
  ASSERT_NE(start, std::string::npos);
  // The section runs to the next "### " heading. When there is none, find returns npos and substr
  // takes the rest of the file.
  const std::string reference = readme.substr(start, readme.find("\n### ", start + 1) - start);
  for (const Option& option : kProgramOptions) EXPECT_TRUE(contains(reference, std::string("`") + option.name)) << option.name;
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    // Each command needs a table row that starts with "| `name` |". Its options must appear in
    // backquotes on that same row.
    const auto row = reference.find(std::string("\n| `") + command.name + "` |");
    ASSERT_NE(row, std::string::npos);
    const std::string line = reference.substr(row + 1, reference.find('\n', row + 1) - row - 1);
    for (const Option& option : command.options) {
      EXPECT_TRUE(contains(line, std::string("`") + option.name)) << option.name;
    }
  }
}

}  // namespace
