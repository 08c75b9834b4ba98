/*
 * Reads the two category files into their maps and writes single records in the same format.
 * Kargatu takes the key and creates both maps empty. It then sets open_path_ and open_bytes_ for
 * each file in turn, and Irakurri hands them to read_category_records; a guard clears the two
 * members when Kargatu returns or throws. read_category_records walks the length-prefixed records,
 * unscrambles each one and adds its tag and name converted to UTF-8; category_file_record builds
 * one such record.
 */
#include "addin/core/TolmedaKatBatKlasea.h"

#include <algorithm>
#include <cstdio>

#include "addin/core/addin_folder.h"
#include "addin/core/settings.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/runtime_error.h"

namespace quorvane::core {
namespace {

constexpr char kSource[] = "TolmedaKatBatKlasea";

// The number of a length field: digits with spaces allowed around them.
bool parse_length(std::string_view field, std::size_t* length) {
  // " 12 " gives 12; an empty or all-space field fails, and so does "1 2", because the inner space
  // is not a digit; four digits cannot overflow.
  const auto first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const auto last = field.find_last_not_of(' ');
  std::size_t n = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    n = n * 10 + static_cast<std::size_t>(field[i] - '0');
  }
  *length = n;
  return true;
}

}  // namespace

std::string scramble(std::string_view bytes, std::string_view key) {
  std::string out(bytes);
  // An empty key leaves the bytes as they are and avoids a modulo by zero.
  if (key.empty()) return out;
  // Exclusive or applied twice with the same key gives back the input, so this one function both
  // scrambles and unscrambles.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
  return out;
}

std::string category_file_record(std::string_view record, std::string_view key) {
  if (record.size() > kMaxCategoryRecordSize) {
    throw platform::RuntimeError(platform::kErrOverflow, kSource,
                                 "record of " + std::to_string(record.size()) + " bytes is longer than " +
                                     std::to_string(kMaxCategoryRecordSize));
  }
  char length[kLengthFieldSize + 1];
  // Zero-padded to four digits (37 becomes "0037"); the buffer holds one more byte for the
  // terminating NUL.
  std::snprintf(length, sizeof length, "%04zu", record.size());
  return std::string(length) + scramble(record, key);
}

void TolmedaKatBatKlasea::Kargatu() {
  key_ = addin_settings().category_key;
  eus_ = std::make_unique<platform::OrderedMap>();
  gaz_ = std::make_unique<platform::OrderedMap>();
  // The destructor clears the open file's members on a normal return and when Irakurri throws.
  struct ClearOpenFile {
    TolmedaKatBatKlasea* self;
    ~ClearOpenFile() {
      self->open_path_.clear();
      self->open_bytes_.clear();
    }
  } clear{this};
  const char* files[] = {kBasqueCategoryFile, kFrenchCategoryFile};
  // Basque is read first; if that file fails, the French map already exists but stays empty.
  for (int which = 0; which < 2; ++which) {
    open_path_ = addin_path(files[which]);
    open_bytes_ = platform::read_file(open_path_, kMaxCategoryFileBytes);
    Irakurri(which);
  }
}

void read_category_records(std::string_view bytes, std::string_view key, const std::string& path,
                           platform::OrderedMap& into) {
  auto fail = [&](std::size_t offset, const std::string& why) {
    throw platform::RuntimeError(platform::kErrBadFileFormat, kSource,
                                 path + ": " + why + " at byte offset " + std::to_string(offset));
  };
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t record_offset = pos;
    // Fewer than four bytes left cannot hold a length field, so an error is raised with the
    // record's offset.
    if (bytes.size() - pos < kLengthFieldSize) fail(record_offset, "truncated length field");
    const std::string_view field = bytes.substr(pos, kLengthFieldSize);
    std::size_t length = 0;
    if (!parse_length(field, &length)) fail(record_offset, "length field is not a number");
    pos += kLengthFieldSize;
    // A record that the end of the file cuts short is read as far as it goes.
    const std::string record = scramble(bytes.substr(pos, length), key);
    // The min keeps pos from passing the end, so the loop always ends.
    pos += std::min(length, bytes.size() - pos);
    const auto tab = record.find('\t');
    if (tab == std::string::npos) fail(record_offset, "record without a TAB");
    const auto next = record.find('\t', tab + 1);
    const std::string_view tag = std::string_view(record).substr(0, tab);
    const std::string_view name =
        std::string_view(record).substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
    into.add(platform::utf8_from_cp1252(tag), platform::utf8_from_cp1252(name));
  }
}

void TolmedaKatBatKlasea::Irakurri(int which) {
  // Dereferences the maps, so it may only run after Kargatu has created them; any value other than
  // 0 selects gaz_.
  read_category_records(open_bytes_, key_, open_path_, which == 0 ? *eus_ : *gaz_);
}

void TolmedaKatBatKlasea::deskargatu() {
  eus_.reset();
  gaz_.reset();
}

// A function-local static, built on first call.
TolmedaKatBatKlasea& katbat_instance() {
  static TolmedaKatBatKlasea instance;
  return instance;
}

}  // namespace quorvane::core
