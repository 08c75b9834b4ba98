#include "cli/record_json.h"

#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

using platform::append_json_string;

void append_strings(const std::vector<std::string>& texts, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    append_json_string(texts[i], out);
  }
  out += ']';
}

// A list of notes, each with its language: the fields that are not empty.
void append_notes(std::initializer_list<std::pair<const std::string*, std::string_view>> notes, std::string& out) {
  out += '[';
  bool first = true;
  for (const auto& [text, language] : notes) {
    if (text->empty()) continue;
    out += first ? "{\"text\": " : ", {\"text\": ";
    first = false;
    append_json_string(*text, out);
    out += ", \"language\": \"";
    out += language;
    out += "\"}";
  }
  out += ']';
}

// Fields of a sense block, by the marker that ends them: a note on the sense
// in the source language (<KM_EO1>), its domain or usage labels (<KM_MS1>),
// the equivalents (<K>), a Latin name (<LAT>), an example (<KM_EO2>) and its
// translation (<KM_MS2>).
void append_sense_block(const quorvane::core::SenseBlock& block, std::string_view source, std::string_view target,
                        std::string& out) {
  out += "{\"notes\": ";
  append_notes({{&block.eo1, source}}, out);
  out += ", \"domain\": ";
  append_json_string(block.ms1, out);
  out += ", \"region_labels\": ";
  append_strings(quorvane::core::region_labels(block.ms1, true), out);
  out += ", \"equivalents\": [";
  for (std::size_t i = 0; i < block.equivalents.size(); ++i) {
    out += i ? ", {\"text\": " : "{\"text\": ";
    append_json_string(quorvane::core::strip_markup(block.equivalents[i]), out);
    out += ", \"markup\": ";
    append_json_string(block.equivalents[i], out);
    out += '}';
  }
  out += "], \"latin\": ";
  append_json_string(block.lat, out);
  out += ", \"examples\": [";
  if (!block.eo2.empty() || !block.ms2.empty()) {
    out += "{\"text\": ";
    append_json_string(block.eo2, out);
    out += ", \"language\": \"";
    out += source;
    out += "\", \"translation\": ";
    append_json_string(block.ms2, out);
    out += ", \"translation_language\": \"";
    out += target;
    out += "\"}";
  }
  out += "]}";
}

}  // namespace

std::string_view language_tag(std::int32_t language) { return quorvane::core::is_basque(language) ? "eu" : "fr"; }

std::string_view target_tag(std::int32_t language) { return quorvane::core::is_basque(language) ? "fr" : "eu"; }

void append_category_structure(const quorvane::core::ConsultResult& result,
                               const quorvane::ui::LemmaEntry::Category& category, std::string& out) {
  const std::string_view source = language_tag(result.language);
  const std::string_view target = target_tag(result.language);
  out += ", \"region_labels\": ";
  append_strings(quorvane::core::region_labels(category.text), out);
  out += ", \"sections\": [";
  for (std::size_t i = 0; i < category.sections.size(); ++i) {
    const auto& ref = category.sections[i];
    const quorvane::core::RecordSection& section = result.lemmas[ref.lemma].sections[ref.section];
    out += i ? ", {\"division\": " : "{\"division\": ";
    out += std::to_string(section.division);
    out += ", \"section\": ";
    out += std::to_string(section.section);
    // The two notes on the whole section: in the source language (<AEO>),
    // then in the target language (<AMS>).
    out += ", \"notes\": ";
    append_notes({{&section.body.aeo, source}, {&section.body.ams, target}}, out);
    out += ", \"sense_blocks\": [";
    for (std::size_t b = 0; b < section.body.sense_blocks.size(); ++b) {
      if (b) out += ", ";
      append_sense_block(section.body.sense_blocks[b], source, target, out);
    }
    out += "]}";
  }
  out += ']';
}

}  // namespace tolmeda::cli
