// libFuzzer target: the input is an index, "\n\n\n" and a data file; whatever
// it holds, the load fails cleanly or every answer stays inside the buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "peers/menkarot/answer.h"
#include "peers/menkarot/dictionary.h"
#include "peers/menkarot/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t cut = input.find("\n\n\n");
  const std::string_view index = input.substr(0, cut == std::string_view::npos ? size : cut + 1);
  const std::string data(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 3));
  const menkarot::LoadResult r = menkarot::Dictionary::parse(data, index, "DATA", "INDEX");
  if (!r.dictionary) return 0;
  auto buffer = std::make_unique<char[]>(menkarot::kAnswerBufferBytes);
  for (std::size_t pos = index.find('\n'); pos != std::string_view::npos; pos = index.find('\n', pos + 1)) {
    const std::string_view key = index.substr(pos + 1, index.find('\t', pos + 1) - pos - 1);
    if (const auto found = r.dictionary->find(key)) {
      menkarot::write_answer(found->headword, found->record, buffer.get());
    }
  }
  return 0;
}
