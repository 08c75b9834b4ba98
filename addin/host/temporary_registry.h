// A registry file of a host's own, for one run: it registers one add-in
// library, so that the host loads it at its start without touching the
// user's registry.  Removed when dropped.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::host {

class TemporaryRegistry {
 public:
  // Raises platform::RuntimeError when the file cannot be made.
  explicit TemporaryRegistry(const std::string& library);
  ~TemporaryRegistry();
  TemporaryRegistry(const TemporaryRegistry&) = delete;
  TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

}  // namespace quorvane::host
