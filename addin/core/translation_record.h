// Reading translation records: the one reader that the consultation window and
// the quick popup share.  Each of them adds only its own arrangement
// (merging, separators, captions) on top of what is read here.
//
// Grammar (markers found without regard to ASCII letter case):
//   record       division ("<H>" division)*
//   division     section ("<A>" section)*
//   section      category "<KAT>" body ["<KAT>" ignored]
//   body         field "<AEO>" field "<AMS>" sense-block ("<KM>" sense-block)*
//   sense-block  field "<KM_EO1>" field "<KM_MS1>" (item "<K>")* field "<LAT>"
//                field "<KM_EO2>" field "<KM_MS2>" ignored
// A marker that is missing reads as an empty field: the text is kept for the
// fields that follow.  Reading never fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::core {

struct SenseBlock {
  std::string eo1;  // field ended by "<KM_EO1>"
  std::string ms1;  // "<KM_MS1>"
  std::vector<std::string> equivalents;  // items ended by "<K>"
  std::string lat;  // "<LAT>"
  std::string eo2;  // "<KM_EO2>"
  std::string ms2;  // "<KM_MS2>"
};

struct SectionBody {
  std::string aeo;  // field ended by "<AEO>"
  std::string ams;  // "<AMS>"
  std::vector<SenseBlock> sense_blocks;  // at least one
};

struct Section {
  std::string category;   // text before "<KAT>"; empty for a section without category
  std::string body_text;  // the body as written, between "<KAT>" and a second "<KAT>" or the end
  SectionBody body;
};

struct Division {
  std::vector<Section> sections;  // at least one
};

// A record cut into divisions and sections; at least one of each.
std::vector<Division> read_record(std::string_view record);

// The sections of a record as read_record reads them, handed one by one in
// record order with the number of their division and their number within it
// (both from 0), without the lists of divisions.
using SectionSink = std::function<void(std::size_t division, std::size_t section, Section&& read)>;
void read_record_sections(std::string_view record, const SectionSink& sink);

// One section body, as written after "<KAT>".
SectionBody read_section_body(std::string_view body_text);

// Section bodies joined by "<A>" or "<H>" (as the readers collect them), cut
// apart again.
std::vector<std::string> split_section_bodies(std::string_view joined);

// Cuts `text` at every occurrence of `marker`, without regard to ASCII letter
// case; n markers give n + 1 pieces.
std::vector<std::string_view> cut_at_marker(std::string_view text, std::string_view marker);

// Which piece of a section body a display line shows.
enum class Field { kAeo, kAms, kKmEo1, kKmMs1, kEquivalent, kLat, kKmEo2, kKmMs2 };

// Indent of a field's line: 0 for the two body fields, 6 for an equivalent
// item, 3 for the other sense-block fields.
int indent_of(Field field);

struct Line {
  Field field;
  std::string text;  // indent included

  bool unindented() const { return field == Field::kAeo || field == Field::kAms; }
};

// The unindented lines of a body: its "<AEO>" and "<AMS>" fields, when not
// empty.
std::vector<Line> unindented_lines(const SectionBody& body);

// The lines of one sense block, in record order: its non-empty fields, and
// every equivalent item, even an empty one.
std::vector<Line> sense_block_lines(const SenseBlock& block);

// The same lines, handed one by one to `line(field, text)` without their
// indent (indent_of(field) spaces), for callers that build their own text.
template <typename LineSink>
void for_each_unindented_line(const SectionBody& body, LineSink&& line) {
  if (!body.aeo.empty()) line(Field::kAeo, body.aeo);
  if (!body.ams.empty()) line(Field::kAms, body.ams);
}

template <typename LineSink>
void for_each_sense_block_line(const SenseBlock& block, LineSink&& line) {
  if (!block.eo1.empty()) line(Field::kKmEo1, block.eo1);
  if (!block.ms1.empty()) line(Field::kKmMs1, block.ms1);
  for (const auto& item : block.equivalents) line(Field::kEquivalent, item);
  if (!block.lat.empty()) line(Field::kLat, block.lat);
  if (!block.eo2.empty()) line(Field::kKmEo2, block.eo2);
  if (!block.ms2.empty()) line(Field::kKmMs2, block.ms2);
}

}  // namespace quorvane::core
