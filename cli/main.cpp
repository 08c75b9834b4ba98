// tolmeda [--addin-dir DIR] COMMAND [ARGUMENTS]
//
// The add-in's folder is DIR, else the TOLMEDA_ADDIN_DIR environment variable,
// else the folder "addin" beside the program's own folder (build/bin ->
// build/addin).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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
  out << "\nexit status: 0 done or found, 1 not found, 2 bad usage, 3 the add-in's data could not be loaded, "
         "4 the output could not be written\n";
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
  std::cerr << "tolmeda: the output could not be written" << (why != 0 ? std::string(": ") + std::strerror(why) : "")
            << '\n';
  return false;
}

int finish(int status) { return output_written() ? status : tolmeda::cli::kExitOutput; }

}  // namespace

int main(int argc, char** argv) {
  if (!hold_standard_streams()) {
    std::cerr << "tolmeda: the standard output is closed\n";
    return tolmeda::cli::kExitOutput;
  }
  tolmeda::cli::Arguments arguments(argv + 1, argv + argc);
  std::string addin_folder;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next].rfind("-", 0) == 0) {
    const std::string& option = arguments[next];
    if (option == "--help" || option == "-h") {
      print_usage(std::cout);
      return finish(tolmeda::cli::kExitSuccess);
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
    return finish(command.run(own, std::cout, std::cerr));
  }
  std::cerr << "tolmeda: unknown command " << name << "\n";
  print_usage(std::cerr);
  return tolmeda::cli::kExitUsage;
}
