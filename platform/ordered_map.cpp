/*
 * Keeps entries in a vector for order and a hash index from each key to its vector position for
 * lookup; add writes both, and clear empties both so no index position goes stale.
 */
#include "platform/ordered_map.h"

namespace platform {

std::size_t OrderedMap::find(std::string_view key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? kNone : it->second;
}

bool OrderedMap::add(std::string key, std::string value) {
  // The index entry is made first, so a duplicate key makes emplace fail and leaves the vector
  // untouched.
  if (!index_.emplace(key, entries_.size()).second) return false;
  entries_.push_back({std::move(key), std::move(value)});
  return true;
}

void OrderedMap::set(std::string_view key, std::string value) {
  const std::size_t i = find(key);
  if (i == kNone) {
    add(std::string(key), std::move(value));
  } else {
    entries_[i].value = std::move(value);
  }
}

const std::string& OrderedMap::item(std::string_view key) const {
  // Absent keys get a reference to one shared empty string that lives as long as the program.
  static const std::string kEmpty;
  const std::size_t i = find(key);
  return i == kNone ? kEmpty : entries_[i].value;
}

std::vector<std::string> OrderedMap::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.key);
  return out;
}

void OrderedMap::clear() {
  index_.clear();
  entries_.clear();
}

}  // namespace platform
