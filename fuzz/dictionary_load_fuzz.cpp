// libFuzzer target for the dictionary engine's loader.  The input is an index,
// "\n\n\n" and a data file.  The index's header line is computed here from
// what follows (entry count, data size and checksum), so that mutated entries
// and data reach the parser instead of stopping at the checksum; an input
// that starts with "#" is taken as it stands (after the "#"), header
// included, so that the header's own checks are fuzzed too.  Whatever the
// input holds, the load fails cleanly or every answer stays inside the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "peers/menkarot/answer.h"
#include "peers/menkarot/dictionary.h"
#include "peers/menkarot/format.h"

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
