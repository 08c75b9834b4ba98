// Names the host compares without regard to letter case: command bar names,
// control captions, registry keys, template and add-in names.
#pragma once

#include <algorithm>
#include <string_view>

namespace platform::host {

inline bool same_name(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace platform::host
