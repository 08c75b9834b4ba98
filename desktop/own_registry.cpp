/*
 * Makes a private temporary folder holding a registry file that registers the given add-in
 * library, and removes the folder when the object is destroyed.
 */
#include "desktop/own_registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "addin/host/registration.h"
#include "platform/host/errors.h"
#include "platform/host/registry.h"

namespace tolmeda::desktop {

OwnRegistry::OwnRegistry(const std::string& library) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolmeda-desktop-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then names the folder it made.
  if (mkdtemp(pattern.data()) == nullptr) {
    platform::host::raise_host_error(platform::host::kErrInvalidCall,
                                     "cannot make a folder for the registry: " + std::string(std::strerror(errno)));
  }
  folder_ = pattern;
  path_ = (folder_ / "registry.ini").string();
  platform::host::Registry registry;
  quorvane::host::register_addin(registry, library);
  try {
    registry.save(path_);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    throw;
  }
}

OwnRegistry::~OwnRegistry() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace tolmeda::desktop
