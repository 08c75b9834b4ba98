// The scrambled category files: maps from the lemmatizers' category tags to
// category names, "EUKat03.txt" for Basque words (Eus) and "ESKat03.txt" for
// French words (Gaz), both in the add-in's folder.
//
// File format (Windows-1252, no line structure): records one after the other,
// each a 4-character decimal length L (leading zeros or spaces allowed) and L
// scrambled bytes.  Unscrambled, a record is tag, TAB, name, and optionally
// further TAB fields that are ignored.  Byte i of a record (from 0) is
// combined by exclusive or with byte i mod 10 of the category key, which comes
// from the settings; the same step scrambles and unscrambles.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ordered_map.h"

namespace quorvane::core {

inline constexpr char kBasqueCategoryFile[] = "EUKat03.txt";
inline constexpr char kFrenchCategoryFile[] = "ESKat03.txt";
inline constexpr std::size_t kLengthFieldSize = 4;
inline constexpr std::size_t kMaxCategoryRecordSize = 9999;  // what 4 digits can count
inline constexpr std::size_t kMaxCategoryFileBytes = 16u << 20;

class TolmedaKatBatKlasea {
 public:
  // Takes the key from the settings, creates both maps empty, then reads
  // "EUKat03.txt" into Eus and "ESKat03.txt" into Gaz.  The first record of a
  // tag wins.  Raises platform::RuntimeError naming the file when it cannot be
  // read (53 missing, 70 or 75 unreadable), and 321 with the byte offset of a
  // record whose length field is not a number or which has no TAB; the maps
  // keep what was read before.
  void Kargatu();
  // Whether both maps exist, even empty.
  bool Kargatuak() const { return eus_ && gaz_; }
  // The maps, or null while there are none.
  const platform::OrderedMap* Eus() const { return eus_.get(); }
  const platform::OrderedMap* Gaz() const { return gaz_.get(); }
  void deskargatu();

 private:
  // Reads the open file into Eus (0) or Gaz (1).
  void Irakurri(int which);

  std::string key_;
  std::unique_ptr<platform::OrderedMap> eus_;
  std::unique_ptr<platform::OrderedMap> gaz_;
  // The file being read while Kargatu runs.
  std::string open_path_;
  std::string open_bytes_;
};

// The add-in's one instance, created on first use.
TolmedaKatBatKlasea& katbat_instance();

// Scrambles (or unscrambles) Windows-1252 bytes with a key.
std::string scramble(std::string_view bytes, std::string_view key);

// Reads the records of a category file's `bytes` into `into`, unscrambled
// with `key`: the first record of a tag wins.  Raises RuntimeError 321 naming
// `path` and the byte offset of a record whose length field is not a number
// or which has no TAB; `into` keeps what was read before.
void read_category_records(std::string_view bytes, std::string_view key, const std::string& path,
                           platform::OrderedMap& into);

// One record of a category file: the length field and the scrambled record.
// Raises platform::RuntimeError 6 for a record longer than 9999 bytes.
std::string category_file_record(std::string_view record, std::string_view key);

}  // namespace quorvane::core
