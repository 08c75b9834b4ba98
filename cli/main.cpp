// tolmeda [--addin-dir DIR] COMMAND [ARGUMENTS]
//
// The add-in's folder is DIR, else the TOLMEDA_ADDIN_DIR environment variable,
// else the folder "addin" beside the program's own folder (build/bin ->
// build/addin).
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "addin/core/addin_folder.h"
#include "cli/commands.h"

namespace {

using tolmeda::cli::kCommands;

void print_usage(std::ostream& out) {
  out << "usage: tolmeda [--addin-dir DIR] COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const auto& command : kCommands) {
    out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
  }
  out << "\nexit status: 0 done or found, 1 not found, 2 bad usage, 3 the add-in's data could not be loaded\n";
}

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

}  // namespace

int main(int argc, char** argv) {
  tolmeda::cli::Arguments arguments(argv + 1, argv + argc);
  std::string addin_folder;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next].rfind("-", 0) == 0) {
    const std::string& option = arguments[next];
    if (option == "--help" || option == "-h") {
      print_usage(std::cout);
      return tolmeda::cli::kExitSuccess;
    }
    if (option == "--addin-dir" && next + 1 < arguments.size() && !arguments[next + 1].empty()) {
      addin_folder = arguments[next + 1];
      next += 2;
      continue;
    }
    std::cerr << "tolmeda: unknown or incomplete option " << option << "\n";
    print_usage(std::cerr);
    return tolmeda::cli::kExitUsage;
  }
  if (next == arguments.size()) {
    print_usage(std::cerr);
    return tolmeda::cli::kExitUsage;
  }
  const std::string name = arguments[next];
  for (const auto& command : kCommands) {
    if (name != command.name) continue;
    quorvane::core::set_addin_folder(addin_folder.empty() ? default_addin_folder() : addin_folder);
    const tolmeda::cli::Arguments own(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1, arguments.end());
    return command.run(own, std::cout, std::cerr);
  }
  std::cerr << "tolmeda: unknown command " << name << "\n";
  print_usage(std::cerr);
  return tolmeda::cli::kExitUsage;
}
