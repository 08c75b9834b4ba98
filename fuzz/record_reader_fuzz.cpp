// libFuzzer target for the translation-record reader that the window and the
// popup share: any text reads into at least one division of at least one
// section, each body with at least one sense block, and the line producers
// take whatever was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addin/core/translation_record.h"

namespace {

using namespace quorvane::core;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view record(reinterpret_cast<const char*>(bytes), size);
  std::size_t text_bytes = 0;
  const auto divisions = read_record(record);
  require(!divisions.empty());
  for (const Division& division : divisions) {
    require(!division.sections.empty());
    for (const Section& section : division.sections) {
      require(!section.body.sense_blocks.empty());
      require(read_section_body(section.body_text).sense_blocks.size() == section.body.sense_blocks.size());
      for (const Line& line : unindented_lines(section.body)) text_bytes += line.text.size();
      for (const SenseBlock& block : section.body.sense_blocks) {
        for (const Line& line : sense_block_lines(block)) {
          require(line.text.size() >= static_cast<std::size_t>(indent_of(line.field)));
          text_bytes += line.text.size();
        }
      }
    }
  }
  // Reading only cuts the record: the fields never hold more than it did,
  // indents aside.
  const auto bodies = split_section_bodies(record);
  require(!bodies.empty());
  for (const auto& body : bodies) require(body.size() <= record.size());
  return text_bytes == SIZE_MAX;
}
