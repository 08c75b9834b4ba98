// libFuzzer target for the dictionary engine's loader.  The input is an index,
// "\n\n\n" and a data file.  The index's header line is computed here from
// what follows (entry count, data size and checksum), so that mutated entries
// and data reach the parser instead of stopping at the checksum; an input
// that starts with "#" is taken as it stands (after the "#"), header
// included, so that the header's own checks are fuzzed too.  Whatever the
// input holds, the load fails cleanly or every answer stays inside the buffer.
//
// The same files are then loaded through the library's exports, one
// direction alone (hasieratu_norabidea), and its headword index is walked
// (sarrerak_bilatu, sarrera_lortu): the exports load what the parser
// loads, every range holds the keys with its prefix and no other, and every
// answer matches the parsed entry and ends inside the caller's buffer.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "peers/menkarot/answer.h"
#include "peers/menkarot/dictionary.h"
#include "peers/menkarot/format.h"
#include "peers/menkarot/menkarot.h"

namespace {

// Entries of one input whose index ranges are checked: enough for every
// seed, few enough to keep the quadratic range check quick.
constexpr std::size_t kCheckedEntries = 64;
constexpr char kUntouched = '\x7F';

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A folder of this process's own for the files the exports load, removed
// when the fuzzer ends.
const std::string& scratch_folder() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::string& folder = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/dictionary_load_fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_folder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(static_cast<bool>(out));
}

// The entry at `position` through sarrera_lortu: its key, or nothing when
// the position is outside the entries (the buffer is then left alone).
std::optional<std::string> key_at(std::int64_t position, const char* direction, char* buffer) {
  std::memset(buffer, kUntouched, menkarot::kAnswerBufferBytes);
  if (position < 0 || position > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  const std::int32_t n = sarrera_lortu(static_cast<std::int32_t>(position), direction, buffer);
  if (n == MENKAROT_NOT_FOUND) {
    require(buffer[0] == kUntouched);
    return std::nullopt;
  }
  require(n > 0 && static_cast<std::size_t>(n) < menkarot::kAnswerBufferBytes && buffer[n] == '\0');
  const std::string_view answer(buffer, static_cast<std::size_t>(n));
  const std::size_t tab = answer.find('\t');
  require(tab != std::string_view::npos);
  return std::string(answer.substr(0, tab));
}

// sarrerak_bilatu's range for `prefix` holds exactly the keys that start
// with it, in a row.
void check_range(const std::string& prefix, const char* direction, std::size_t total, char* buffer) {
  std::int32_t first = -1;
  const std::int32_t count = sarrerak_bilatu(prefix.c_str(), direction, &first);
  require(count >= 0 && first >= 0 && static_cast<std::size_t>(first) + count <= total);
  const std::string_view wanted(prefix.c_str());  // as the library reads it: up to a NUL
  for (std::int64_t p = first; p < first + count; ++p) {
    const auto key = key_at(p, direction, buffer);
    require(key && key->starts_with(wanted));
  }
  for (const std::int64_t outside : {std::int64_t{first} - 1, std::int64_t{first} + count}) {
    if (const auto key = key_at(outside, direction, buffer)) require(!key->starts_with(wanted));
  }
}

void check_exports(const std::string& data, const std::string& index, const menkarot::Dictionary* parsed,
                   bool second_direction) {
  const char* direction = second_direction ? "2" : "1";
  const char* other = second_direction ? "1" : "2";
  auto buffer = std::make_unique<char[]>(menkarot::kAnswerBufferBytes);
  std::int32_t first = 0;
  require(sarrerak_bilatu("", "3", &first) == MENKAROT_BAD_ARGUMENT);
  require(sarrerak_bilatu(nullptr, direction, &first) == MENKAROT_BAD_ARGUMENT);
  // Files the parser refuses are not written: loading them goes through the
  // same parser, and writing files for every input would slow the fuzzer
  // down a hundredfold.
  if (parsed == nullptr) {
    require(sarrerak_bilatu("", direction, &first) == MENKAROT_NOT_LOADED);
    require(sarrera_lortu(0, direction, buffer.get()) == MENKAROT_NOT_LOADED);
    return;
  }
  const std::string data_path = scratch_folder() + "/data", index_path = scratch_folder() + "/index";
  write_file(data_path, data);
  write_file(index_path, index);
  require(hasieratu_norabidea(direction, data_path.c_str(), index_path.c_str(), 0) == 1);
  require(sarrerak_bilatu("", other, &first) == MENKAROT_NOT_LOADED);
  first = -1;
  const std::int32_t total = sarrerak_bilatu("", direction, &first);
  require(total >= 0 && static_cast<std::size_t>(total) == parsed->size() && first == 0);
  for (const std::int64_t outside : {std::int64_t{-1}, std::int64_t{total},
                                     std::int64_t{std::numeric_limits<std::int32_t>::max()}}) {
    require(!key_at(outside, direction, buffer.get()));
  }
  const std::size_t checked = std::min<std::size_t>(static_cast<std::size_t>(total), kCheckedEntries);
  for (std::size_t p = 0; p < checked; ++p) {
    const auto key = key_at(static_cast<std::int64_t>(p), direction, buffer.get());
    const auto entry = parsed->at(p);
    require(key && entry && *key == entry->key);
    require(itzulpena_lortu(key->c_str(), direction, buffer.get()) > 0 || key->find('\0') != std::string::npos);
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{2}, key->size() / 2, key->size()}) {
      check_range(key->substr(0, std::min(length, key->size())), direction, static_cast<std::size_t>(total),
                  buffer.get());
    }
  }
  // Bytes no key need hold, and a prefix longer than any key.
  check_range(data.substr(data.size() - std::min<std::size_t>(data.size(), 4)), direction,
              static_cast<std::size_t>(total), buffer.get());
  check_range(std::string(menkarot::kMaxKeyBytes + 8, 'a'), direction, static_cast<std::size_t>(total),
              buffer.get());
  require(berreskuratu() == 1);
  require(sarrerak_bilatu("", direction, &first) == MENKAROT_NOT_LOADED);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const bool as_is = input.starts_with('#');
  if (as_is) input.remove_prefix(1);
  const std::size_t cut = input.find("\n\n\n");
  std::string_view entries = input.substr(0, cut == std::string_view::npos ? input.size() : cut + 1);
  const std::string data(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 3));
  std::string index;
  if (as_is) {
    index = entries;
  } else {
    if (entries.starts_with(menkarot::kIndexMagic)) {
      const std::size_t end = entries.find('\n');
      entries.remove_prefix(end == std::string_view::npos ? entries.size() : end + 1);
    }
    const auto count = static_cast<std::size_t>(std::count(entries.begin(), entries.end(), '\n'));
    index = menkarot::index_header(count, data.size(), menkarot::fnv1a64(data)) + '\n';
    index += entries;
  }
  const menkarot::LoadResult r = menkarot::Dictionary::parse(data, index, "DATA", "INDEX");
  check_exports(data, index, r.dictionary.get(), size % 2 == 1);
  if (!r.dictionary) return 0;
  auto buffer = std::make_unique<char[]>(menkarot::kAnswerBufferBytes);
  const std::string_view keys(index);
  for (std::size_t pos = keys.find('\n'); pos != std::string_view::npos; pos = keys.find('\n', pos + 1)) {
    const std::string_view key = keys.substr(pos + 1, keys.find('\t', pos + 1) - pos - 1);
    if (const auto found = r.dictionary->find(key)) {
      menkarot::write_answer(found->headword, found->record, buffer.get());
    }
  }
  return 0;
}
