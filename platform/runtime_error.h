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

// Error numbers of the run time itself, as the host's scripting run time
// numbers them.
inline constexpr std::int32_t kErrInvalidProcedureCall = 5;  // bad argument
inline constexpr std::int32_t kErrOverflow = 6;              // value does not fit its type
inline constexpr std::int32_t kErrSubscriptOutOfRange = 9;   // index outside an array
inline constexpr std::int32_t kErrFileNotFound = 53;         // file or library not found
inline constexpr std::int32_t kErrPermissionDenied = 70;     // file not readable
inline constexpr std::int32_t kErrPathFileAccess = 75;       // any other file access failure
inline constexpr std::int32_t kErrBadFileFormat = 321;       // file content malformed
inline constexpr std::int32_t kErrEntryPointNotFound = 453;  // library found, entry point missing

// Runs `body` and drops whatever it throws: for the public entry points that
// the host calls, which never pass a failure on, and for the steps that a
// failure skips without ending the work around them.
template <typename Body>
void skip_failure(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace platform
