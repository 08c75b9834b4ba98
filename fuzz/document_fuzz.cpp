// libFuzzer target for the in-memory host's documents: the markup reader,
// the word and sentence division and the markup writer.  Any text reads or
// raises std::invalid_argument; a document read has one language per
// character and ends with a paragraph mark; words and sentences cover it
// without gaps, in order; and a document written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "hostsim/division.h"
#include "hostsim/document.h"
#include "hostsim/languages.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void require_cover(const std::vector<hostsim::Span>& units, std::size_t length) {
  std::int32_t at = 0;
  for (const hostsim::Span& unit : units) {
    require(unit.start == at && unit.end > unit.start);
    at = unit.end;
  }
  require(static_cast<std::size_t>(at) == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hostsim::DocumentText content;
  try {
    content = hostsim::parse_document_text(text, hostsim::kBasque);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  require(content.languages.size() == content.text.size());
  require(!content.text.empty() && content.text.back() == hostsim::kParagraphMark);
  require_cover(hostsim::divide_words(content.text), content.text.size());
  require_cover(hostsim::divide_sentences(content.text), content.text.size());

  std::string written;
  try {
    written = hostsim::format_document_text(content, hostsim::kBasque);
  } catch (const std::invalid_argument&) {
    return 0;  // a text the markup cannot hold
  }
  const hostsim::DocumentText again = hostsim::parse_document_text(written, hostsim::kBasque);
  require(again.text == content.text);
  require(again.languages == content.languages);
  return 0;
}
