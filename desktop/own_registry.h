// A registry file of the desktop host's own, for one run: it registers the
// add-in library of the add-in's folder, so that the host loads it at its
// start without touching the user's registry.  Removed when dropped.
#pragma once

#include <filesystem>
#include <string>

namespace tolmeda::desktop {

class OwnRegistry {
 public:
  // Raises platform::RuntimeError when the file cannot be made.
  explicit OwnRegistry(const std::string& library);
  ~OwnRegistry();
  OwnRegistry(const OwnRegistry&) = delete;
  OwnRegistry& operator=(const OwnRegistry&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

}  // namespace tolmeda::desktop
