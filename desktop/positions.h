// Positions in a document as the host counts them (characters) and as the
// editor counts them (UTF-16 units: a character beyond the Basic
// Multilingual Plane takes two).  Both count a paragraph mark as one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolmeda::desktop {

class PositionMap {
 public:
  PositionMap() = default;
  explicit PositionMap(std::u32string_view text);

  // An editor position inside a character's two units counts as the
  // character's start.
  std::int32_t to_host(std::int32_t editor_position) const;
  std::int32_t to_editor(std::int32_t host_position) const;

 private:
  // Host positions of the characters that take two units, in order.
  std::vector<std::int32_t> wide_;
};

}  // namespace tolmeda::desktop
