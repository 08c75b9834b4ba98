#include "desktop/positions.h"

#include <algorithm>

namespace tolmeda::desktop {

PositionMap::PositionMap(std::u32string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0xFFFF) wide_.push_back(static_cast<std::int32_t>(i));
  }
}

std::int32_t PositionMap::to_editor(std::int32_t host_position) const {
  // Each wide character before the position adds one unit.
  const auto before = std::lower_bound(wide_.begin(), wide_.end(), host_position) - wide_.begin();
  return host_position + static_cast<std::int32_t>(before);
}

std::int32_t PositionMap::to_host(std::int32_t editor_position) const {
  // The k-th wide character (from 0) starts at editor position wide_[k] + k.
  std::int32_t low = 0;
  auto high = static_cast<std::int32_t>(wide_.size());
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (wide_[mid] + mid < editor_position) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  // `low` wide characters start before the position; one that starts just
  // one unit before it is cut in two, and counts from its start.
  if (low > 0 && wide_[low - 1] + (low - 1) + 1 == editor_position) return wide_[low - 1];
  return editor_position - low;
}

}  // namespace tolmeda::desktop
