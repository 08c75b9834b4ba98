// Catching the add-in's run-time error in tests.
#pragma once

#include <optional>
#include <utility>

#include "platform/runtime_error.h"

namespace tolmeda::testing {

// The run-time error that a call raises, or nothing when it returns.
template <typename Call>
std::optional<platform::RuntimeError> raised(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const platform::RuntimeError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace tolmeda::testing
