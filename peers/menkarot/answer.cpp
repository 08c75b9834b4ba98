/*
 * Builds the engine's answer and decides how much of a record fits. kept_record_length scans the
 * markers up to the room left, and write_answer copies the headword, a TAB and the kept bytes.
 */
#include "peers/menkarot/answer.h"

#include <algorithm>
#include <cstring>

#include "peers/menkarot/format.h"
#include "peers/menkarot/markers.h"

namespace menkarot {

std::size_t kept_record_length(std::string_view record, std::size_t room) {
  if (record.size() <= room) return record.size();
  // Markers that start at or before `room`: one starting exactly there ends
  // the kept part cleanly, one starting before it may straddle it.
  std::size_t section_end = 0;
  std::size_t block_end = 0;
  std::size_t item_end = 0;
  std::size_t raw_end = room;
  // Each kind keeps the last marker of its kind that is reported. With room 10 and
  // "<A>x<A>yyyyyyyyy", "<A>" at 0 and at 4 leave section_end at 4, which keeps "<A>x".
  for (const MarkerAt& m : find_markers(record, 0, room + 1)) {
    switch (m.marker) {
      case Marker::kA:
      case Marker::kH:
        section_end = m.pos;
        break;
      case Marker::kKm:
        block_end = m.pos;
        break;
      case Marker::kK:
        if (m.pos + m.length <= room) item_end = m.pos + m.length;
        break;
      default:
        break;
    }
    if (m.pos < room && m.pos + m.length > room) raw_end = m.pos;
  }
  for (std::size_t end : {section_end, block_end, item_end}) {
    // A cut at 0 would keep nothing, so that rule is passed over.
    if (end > 0) return end;
  }
  return raw_end;
}

std::int32_t write_answer(std::string_view headword, std::string_view record, char* buffer) {
  headword = headword.substr(0, kMaxHeadwordBytes);
  // One byte of the room goes to the TAB.
  const std::size_t room = kMaxAnswerTextBytes - headword.size() - 1;
  const std::size_t kept = kept_record_length(record, room);
  char* out = buffer;
  if (!headword.empty()) std::memcpy(out, headword.data(), headword.size());
  out += headword.size();
  *out++ = '\t';
  if (kept > 0) std::memcpy(out, record.data(), kept);
  out += kept;
  *out = '\0';
  return static_cast<std::int32_t>(out - buffer);
}

}  // namespace menkarot
