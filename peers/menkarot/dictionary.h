// One direction of the dictionary: the entries of a data file, found through
// its index.  Everything is checked when it loads, so a lookup cannot meet a
// malformed entry.
#pragma once

#include <cstddef>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace menkarot {

// Why a load failed: the file (as the caller named it), the line (0 when the
// file as a whole is meant) and what is wrong.
struct LoadError {
  std::string file;
  std::size_t line = 0;
  std::string message;

  // "FILE:LINE: MESSAGE", or "FILE: MESSAGE" without a line.
  std::string to_string() const;
};

class Dictionary;

// Finds by binary search until this many were asked of one dictionary; then a
// hash table of the keys is built and used for the rest.  A program that looks
// up a handful of words never pays for the table; a batch, which misses far
// more often than it finds, soon earns it back.
inline constexpr std::uint32_t kFindsBeforeKeyTable = 64;

struct LoadResult {
  std::unique_ptr<Dictionary> dictionary;  // null when the load failed
  LoadError error;
};

class Dictionary {
 public:
  struct Found {
    std::string_view headword;
    std::string_view record;
  };

  // Reads the data file and its index, each once, and checks them.  Paths are
  // the caller's bytes; a path that does not exist as given and holds
  // non-ASCII bytes is tried again read as Windows-1252, since the caller's
  // texts are in that code page and this system's file names are UTF-8.
  static LoadResult load(std::string_view data_path, std::string_view index_path);

  // The same from the files' contents; the names appear only in errors.
  static LoadResult parse(std::string data, std::string_view index, std::string_view data_name,
                          std::string_view index_name);

  // The entry whose key is exactly `key` (bytes, letter case included); a
  // binary search over the sorted keys, or a hash table of them from the
  // kFindsBeforeKeyTable-th find on.  Safe to call from several threads.
  std::optional<Found> find(std::string_view key) const;

  // The entries whose keys start with `prefix` (bytes, letter case included)
  // are those at positions [first, first + count) of the key order; the empty
  // prefix gives every entry.  Two binary searches.
  struct Range {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  Range prefix_range(std::string_view prefix) const;

  // The key and headword of the entry at `position` (from 0, in key order),
  // or nothing past the last entry.
  struct Headword {
    std::string_view key;
    std::string_view headword;
  };
  std::optional<Headword> at(std::size_t position) const;

  std::size_t size() const { return slots_.size(); }

 private:
  // Where an entry lies in data_: its line starts at `offset` with the key,
  // a TAB, the headword, a TAB and the record, and is `line_length` bytes
  // long.  Files are at most kMaxDataFileBytes, so 32 bits suffice.
  struct Slot {
    std::uint32_t offset;
    std::uint32_t line_length;
    std::uint16_t key_length;
    std::uint16_t headword_length;
  };

  Dictionary() = default;
  // parse, checking each headword and record for control bytes unless
  // `skip_counted` and the data's count of them shows there is none to find.
  // `data` is moved into the dictionary only on success.
  static LoadResult parse_checked(std::string& data, std::string_view index, std::string_view data_name,
                                  std::string_view index_name, bool skip_counted);
  std::string_view key_of(const Slot& slot) const;
  Found found_at(const Slot& slot) const;
  void build_key_table() const;
  // The slot of `key` through the key table, or null.
  const Slot* find_in_key_table(std::string_view key) const;

  std::string data_;
  std::vector<Slot> slots_;
  // The key table: open addressing with linear probing over a power of two
  // of cells, each a slot number plus one (0: empty).  Built once, then only
  // read; key_table_ready_ publishes it.
  mutable std::vector<std::uint32_t> key_table_;
  // Every byte that some key holds; built with the key table.
  mutable std::bitset<256> key_bytes_;
  mutable std::atomic<bool> key_table_ready_{false};
  mutable std::atomic<std::uint32_t> finds_{0};
  mutable std::once_flag key_table_built_;
};

}  // namespace menkarot
