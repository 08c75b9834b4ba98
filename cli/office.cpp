// tolmeda office-install [--shared] [--oxt FILE]
// tolmeda office-uninstall [--shared]
//
// Installs the LibreOffice Writer extension (build/tolmeda.oxt beside the
// program's folder, unless --oxt names one) with the office's own unopkg, for
// the user (default) or for every user of the machine (--shared).  A per-user
// install is refused as root: unopkg would write root's profile, not the
// user's.  The office must not be running for the change to show.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/messages.h"

extern char** environ;

namespace tolmeda::cli {
namespace {

constexpr char kExtensionId[] = "org.tolmeda.eufr";
constexpr char kExtensionFile[] = "tolmeda.oxt";
// Where Debian puts it when it is not on PATH.
constexpr char kUnopkgFallback[] = "/usr/lib/libreoffice/program/unopkg";

std::string default_oxt() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return kExtensionFile;
  return (std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path().parent_path() /
          kExtensionFile)
      .string();
}

std::string unopkg() {
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / "unopkg";
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return access(kUnopkgFallback, X_OK) == 0 ? kUnopkgFallback : "";
}

// Runs unopkg with `arguments` (no shell) and waits for it.
int run_unopkg(const Arguments& arguments, std::ostream& err) {
  const std::string program = unopkg();
  if (program.empty()) {
    err << "tolmeda: " << message(Message::kNoUnopkg) << '\n';
    return kExitFailure;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int e = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); e != 0) {
    err << "tolmeda: " << message(Message::kCannotStart, {program, std::strerror(e)}) << '\n';
    return kExitFailure;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kExitFailure;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    err << "tolmeda: "
        << message(Message::kUnopkgFailed, {WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "?"}) << '\n';
    return kExitFailure;
  }
  return kExitSuccess;
}

// Reads [--shared] and, with `oxt`, [--oxt FILE]; false on bad usage.
bool read_options(const Arguments& arguments, bool& shared, std::string* oxt, std::ostream& err) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--shared") {
      shared = true;
    } else if (oxt != nullptr && arguments[i] == "--oxt" && i + 1 < arguments.size()) {
      *oxt = arguments[++i];
    } else {
      err << "tolmeda: " << message(Message::kUnknownOption, {arguments[i]}) << '\n';
      return false;
    }
  }
  if (!shared && geteuid() == 0) {
    err << "tolmeda: " << message(Message::kRootNeedsShared) << '\n';
    return false;
  }
  return true;
}

}  // namespace

int run_office_install(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  bool shared = false;
  std::string oxt = default_oxt();
  if (!read_options(arguments, shared, &oxt, err)) return kExitUsage;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(oxt, ec)) {
    err << "tolmeda: " << message(Message::kNoExtension, {oxt}) << '\n';
    return kExitUsage;
  }
  Arguments unopkg_arguments{"add", "--force", "--suppress-license"};
  if (shared) unopkg_arguments.push_back("--shared");
  unopkg_arguments.push_back(std::filesystem::absolute(oxt, ec).string());
  const int status = run_unopkg(unopkg_arguments, err);
  if (status == kExitSuccess) {
    out << "Installed " << oxt << (shared ? " for every user" : " for this user")
        << "; restart LibreOffice Writer to use it\n";
  }
  return status;
}

int run_office_uninstall(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  bool shared = false;
  if (!read_options(arguments, shared, nullptr, err)) return kExitUsage;
  Arguments unopkg_arguments{"remove"};
  if (shared) unopkg_arguments.push_back("--shared");
  unopkg_arguments.push_back(kExtensionId);
  const int status = run_unopkg(unopkg_arguments, err);
  if (status == kExitSuccess) out << "Removed " << kExtensionId << (shared ? " for every user" : " for this user") << '\n';
  return status;
}

}  // namespace tolmeda::cli
