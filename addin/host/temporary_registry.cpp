/*
 * Makes a private folder with mkdtemp and writes the add-in's registration into registry.ini
 * there. The whole folder is removed when the object is destroyed or the save fails.
 */
#include "addin/host/temporary_registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "addin/host/registration.h"
#include "platform/host/errors.h"
#include "platform/host/registry.h"

namespace quorvane::host {

TemporaryRegistry::TemporaryRegistry(const std::string& library) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolmeda-registry-XXXXXX").string();
  // mkdtemp fills the XXXXXX in place, so pattern then names the folder it made.
  if (mkdtemp(pattern.data()) == nullptr) {
    platform::host::raise_host_error(platform::host::kErrInvalidCall,
                                     "cannot make a folder for the registry: " + std::string(std::strerror(errno)));
  }
  folder_ = pattern;
  path_ = (folder_ / "registry.ini").string();
  platform::host::Registry registry;
  register_addin(registry, library);
  try {
    registry.save(path_);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    // Removed here because a throwing constructor runs no destructor.
    throw;
  }
}

TemporaryRegistry::~TemporaryRegistry() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace quorvane::host
