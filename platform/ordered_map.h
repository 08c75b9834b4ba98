// The add-in's map: keys in insertion order, compared exactly (letter case
// included), a duplicate key refused, an absent key read as the empty text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class OrderedMap {
 public:
  // Adds a new entry at the end.  Returns false, and changes nothing, when the
  // key is already present.
  bool add(std::string key, std::string value);

  // Sets the value of a key, adding it at the end when it is new.
  void set(std::string_view key, std::string value);

  bool contains(std::string_view key) const { return find(key) != kNone; }

  // The value of a key, or the empty text when the key is absent.
  const std::string& item(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  struct Entry {
    std::string key;
    std::string value;
  };
  // Entries in insertion order.
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<std::string> keys() const;

  void clear();

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t find(std::string_view key) const;

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace platform
