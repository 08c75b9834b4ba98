// Environment variables set (or unset) for one scope, with what was there
// put back at its end.  Shared by the tests of every area.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolmeda::testing {

class ScopedVariable {
 public:
  // A value of std::nullopt unsets the variable.
  ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* before = std::getenv(name_.c_str())) before_ = before;
    put(value);
  }
  ~ScopedVariable() { put(before_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void put(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> before_;
};

// Several variables at once, put back in the reverse order.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
    scopes_.reserve(values.size());
    for (const auto& [name, value] : values) scopes_.emplace_back(std::make_unique<ScopedVariable>(name, value));
  }
  ~ScopedVariables() {
    while (!scopes_.empty()) scopes_.pop_back();
  }

 private:
  std::vector<std::unique_ptr<ScopedVariable>> scopes_;
};

}  // namespace tolmeda::testing
