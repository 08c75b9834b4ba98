// The add-in's run-time error: a number, a source and a description, as the
// host's automation errors carry them.  Public entry points catch it; public
// properties let it pass to their caller.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(std::int32_t number, std::string source, std::string description)
      : std::runtime_error(source + ": " + description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  std::int32_t number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
};

// Error numbers of the run time itself (library binding).
inline constexpr std::int32_t kErrFileNotFound = 53;       // library not found
inline constexpr std::int32_t kErrEntryPointNotFound = 453;  // library found, entry point missing

}  // namespace platform
