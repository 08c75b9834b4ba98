// libFuzzer target for the category files' reader.  An input that starts
// with byte 1 carries a key of up to ten bytes after it (up to the first
// newline); any other input is read with no key, so that the records are seen
// as written.  Whatever the bytes, the reader keeps a map or raises the
// add-in's error, and what it kept, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "addin/core/TolmedaKatBatKlasea.h"
#include "platform/codepage.h"
#include "platform/ordered_map.h"
#include "platform/runtime_error.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view key;
  if (input.starts_with('\x01')) {
    input.remove_prefix(1);
    const std::size_t end = std::min(input.find('\n'), std::min<std::size_t>(input.size(), 10));
    key = input.substr(0, end);
    input.remove_prefix(std::min(input.size(), end + 1));
  }
  platform::OrderedMap map;
  try {
    quorvane::core::read_category_records(input, key, "fuzz", map);
  } catch (const platform::RuntimeError& e) {
    require(e.number() == platform::kErrBadFileFormat);
  }
  // What was read, written again record by record with the same key, reads
  // back the same, in the same order.
  std::string file;
  for (const auto& entry : map.entries()) {
    file += quorvane::core::category_file_record(
        platform::cp1252_from_utf8(entry.key) + '\t' + platform::cp1252_from_utf8(entry.value), key);
  }
  platform::OrderedMap again;
  quorvane::core::read_category_records(file, key, "fuzz", again);
  require(again.entries().size() == map.entries().size());
  for (std::size_t i = 0; i < map.entries().size(); ++i) {
    require(again.entries()[i].key == map.entries()[i].key);
    require(again.entries()[i].value == map.entries()[i].value);
  }
  return 0;
}
