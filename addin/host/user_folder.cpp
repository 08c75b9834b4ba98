/*
 * Chooses and makes the user's data folder, and replaces files there through a temporary copy and
 * a rename.
 */
#include "addin/host/user_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "addin/host/AddIn.h"
#include "addin/host/modFileNames.h"
#include "addin/host/services.h"

namespace quorvane::host {

namespace fs = std::filesystem;

std::string user_data_folder() {
  fs::path data;
  // Only an absolute XDG_DATA_HOME is used; an empty or relative one falls through to HOME.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x == '/') {
    data = x;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    data = fs::path(home) / ".local" / "share";
  } else {
    // With neither variable usable, the system's temporary folder takes their place.
    data = fs::temp_directory_path();
  }
  const fs::path folder = data / "tolmeda";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder.string();
}

std::string working_template_path() { return MakeFileSpec(services().user_data_folder(), kWorkingTemplate); }

void copy_replacing(const std::string& from, const std::string& to) {
  // The process id keeps two processes from sharing one temporary name; because the file sits
  // beside `to`, the rename stays on one file system.
  const fs::path temporary = to + "." + std::to_string(::getpid()) + ".tmp";
  try {
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, to);
  } catch (const fs::filesystem_error&) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace quorvane::host
