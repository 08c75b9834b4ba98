// tolmeda [--addin-dir DIR] [--ui eu|fr] COMMAND [ARGUMENTS]
// tolmeda --help | --version
//
// The add-in's folder is DIR, else the TOLMEDA_ADDIN_DIR environment variable,
// else the folder "addin" beside the program's own folder (build/bin ->
// build/addin).  The messages are in the language --ui names, else the one
// the locale environment asks for (messages.h).
//
// Two options for the build are left out of the help: --man prints the manual
// page and --bash-completion the completion script, both made from the
// command table.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/messages.h"
#include "cli/version.h"
#include "platform/huge_heap.h"

namespace {

using tolmeda::cli::Message;
using tolmeda::cli::message;

std::string default_addin_folder() {
  if (const char* from_environment = std::getenv("TOLMEDA_ADDIN_DIR"); from_environment && *from_environment) {
    return from_environment;
  }
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "addin";
  std::string program(self, static_cast<std::size_t>(n));
  program.erase(program.rfind('/'));                                   // the program's folder
  program.erase(program.rfind('/') == std::string::npos ? 0 : program.rfind('/'));  // its parent
  return program + "/addin";
}

struct Runner {
  const char* name;
  int (*run)(const tolmeda::cli::Arguments& arguments, std::ostream& out, std::ostream& err);
};

// The function of each command of the table.
constexpr Runner kRunners[] = {
    {"lemmatize", tolmeda::cli::run_lemmatize},
    {"lookup", tolmeda::cli::run_lookup},
    {"headwords", tolmeda::cli::run_headwords},
    {"register", tolmeda::cli::run_register},
    {"popup", tolmeda::cli::run_popup},
    {"office-install", tolmeda::cli::run_office_install},
    {"office-uninstall", tolmeda::cli::run_office_uninstall},
};

constexpr bool every_command_runs() {
  if (std::size(kRunners) != std::size(tolmeda::cli::kCommands)) return false;
  for (std::size_t i = 0; i < std::size(kRunners); ++i) {
    if (std::string_view(kRunners[i].name) != tolmeda::cli::kCommands[i].name) return false;
  }
  return true;
}
static_assert(every_command_runs(), "each command of the table has its function, in the table's order");

int usage_error(const std::string& why) {
  std::cerr << "tolmeda: " << why << '\n';
  tolmeda::cli::print_program_usage(std::cerr);
  return tolmeda::cli::kExitUsage;
}

// The language --ui names among the program's options, looked for before
// anything is said so that even a usage error speaks it.  False, with the
// environment's language kept, when its value is missing or unknown.
bool read_ui_option(const tolmeda::cli::Arguments& arguments, std::string* bad_value) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--addin-dir") {
      ++i;
      continue;
    }
    if (a != "--ui") {
      if (a.rfind("-", 0) != 0) return true;  // the command: the rest is its own
      continue;
    }
    tolmeda::cli::UiLanguage language;
    if (i + 1 == arguments.size() || !tolmeda::cli::parse_ui_language(arguments[i + 1], &language)) {
      *bad_value = i + 1 == arguments.size() ? std::string() : arguments[i + 1];
      return false;
    }
    tolmeda::cli::set_ui_language(language);
  }
  return true;
}

// A closed standard stream would hand its number to the next file opened, and
// the output would go into that file (a registry, a template).  Each closed
// one is opened on /dev/null; returns false when the standard output was
// closed, for nothing the program prints could then be read.
bool hold_standard_streams() {
  bool output_open = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) output_open = false;
    const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (held != -1 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
  return output_open;
}

// Whatever the command printed has reached the standard output; otherwise
// says why not.
bool output_written() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int why = errno;  // unknown (0) when an earlier write failed
  std::cout.flush();
  if (std::cout && flushed && !std::ferror(stdout)) return true;
  std::cerr << "tolmeda: "
            << message(Message::kOutputNotWritten, {why != 0 ? std::string(": ") + std::strerror(why) : std::string()})
            << '\n';
  return false;
}

int finish(int status) { return output_written() ? status : tolmeda::cli::kExitOutput; }

}  // namespace

int main(int argc, char** argv) {
  tolmeda::platform::use_huge_pages_for_heap();
  namespace cli = tolmeda::cli;
  cli::set_ui_language(cli::ui_language_from_environment());
  if (!hold_standard_streams()) {
    std::cerr << "tolmeda: " << message(Message::kOutputClosed) << '\n';
    return cli::kExitOutput;
  }
  const cli::Arguments arguments(argv + 1, argv + argc);
  std::string bad_ui;
  if (!read_ui_option(arguments, &bad_ui)) {
    return usage_error(bad_ui.empty() ? message(Message::kOptionNeedsValue, {"--ui"})
                                      : message(Message::kBadUiLanguage, {bad_ui}));
  }
  // The add-in's own list messages (the not-found line) follow the same
  // interface language.
  quorvane::core::interface_language =
      cli::ui_language() == cli::UiLanguage::kFrench ? quorvane::core::kInterfaceFrench
                                                     : quorvane::core::kInterfaceBasque;

  std::string addin_folder;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next].rfind("-", 0) == 0) {
    const std::string& option = arguments[next];
    if (option == "--help" || option == "-h") {
      cli::print_program_help(std::cout);
      return finish(cli::kExitSuccess);
    }
    if (option == "--version") {
      std::cout << cli::kProgram << ' ' << cli::kVersion << '\n';
      return finish(cli::kExitSuccess);
    }
    if (option == "--man") {
      std::cout << cli::manual_page(cli::kVersion);
      return finish(cli::kExitSuccess);
    }
    if (option == "--bash-completion") {
      std::cout << cli::bash_completion();
      return finish(cli::kExitSuccess);
    }
    if (option == "--addin-dir" || option == "--ui") {
      if (next + 1 == arguments.size() || arguments[next + 1].empty()) {
        return usage_error(message(Message::kOptionNeedsValue, {option}));
      }
      if (option == "--addin-dir") addin_folder = arguments[next + 1];
      next += 2;
      continue;
    }
    return usage_error(message(Message::kUnknownOption, {option}));
  }
  if (next == arguments.size()) return usage_error(message(Message::kNoCommand));
  const cli::Command* command = cli::find_command(arguments[next]);
  if (command == nullptr) return usage_error(message(Message::kUnknownCommand, {arguments[next]}));
  const cli::Arguments own(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1, arguments.end());
  if (cli::asks_for_help(*command, own)) {
    cli::print_command_help(*command, std::cout);
    return finish(cli::kExitSuccess);
  }
  quorvane::core::set_addin_folder(addin_folder.empty() ? default_addin_folder() : addin_folder);
  const std::size_t index = static_cast<std::size_t>(command - std::begin(cli::kCommands));
  return finish(kRunners[index].run(own, std::cout, std::cerr));
}
