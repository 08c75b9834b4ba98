// The host's own error numbers, raised as platform::RuntimeError with the
// host as source.  Callers test the number, as macros test Err.Number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime_error.h"

namespace platform::host {

inline constexpr char kHostErrorSource[] = "Host";

// "Invalid procedure call or argument": also what CommandBars(name) raises
// for a bar that does not exist.
inline constexpr std::int32_t kErrInvalidCall = 5;
inline constexpr std::int32_t kErrOverflow = 6;
// "Object variable or With block variable not set".
inline constexpr std::int32_t kErrObjectNotSet = 91;
// "Object doesn't support this property or method".
inline constexpr std::int32_t kErrNotSupported = 438;
// "This command is not available because no document is open."
inline constexpr std::int32_t kErrNoDocument = 4248;
// "This command is not available."  Raised, for example, while a modal
// search dialog of the host is open.
inline constexpr std::int32_t kErrCommandNotAvailable = 4605;
// "Object has been deleted.": a call on a deleted control or a range of a
// closed document.
inline constexpr std::int32_t kErrObjectDeleted = 5825;
// "The requested member of the collection does not exist."
inline constexpr std::int32_t kErrNoSuchMember = 5941;

[[noreturn]] void raise_host_error(std::int32_t number, const std::string& description);

// The object behind a possibly empty reference; an empty one raises error 91,
// as using Nothing does.
template <typename Pointer>
auto& object(const Pointer& p) {
  if (!p) raise_host_error(kErrObjectNotSet, "Object variable or With block variable not set");
  return *p;
}

// The reference itself, once checked as `object` checks it.
template <typename Pointer>
Pointer required(Pointer p) {
  object(p);
  return p;
}

}  // namespace platform::host
