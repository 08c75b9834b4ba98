// The engine's answer for one entry: headword, TAB, record and a NUL, written
// into the caller's buffer of kAnswerBufferBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace menkarot {

// How many leading bytes of `record` to keep so that they fit in `room` bytes.
// A record that fits is kept whole.  Otherwise it is cut, at the first of these
// that leaves something:
//   1. before the last "<A>" or "<H>" that fits: whole sections;
//   2. before the last "<KM>" that fits: whole sense blocks of the first section;
//   3. after the last "<K>" that fits: whole equivalent items of the first
//      sense block (the fields after them then read as empty);
//   4. at `room`, moved back to the start of a marker that would be split.
// The cut never falls inside a marker.
std::size_t kept_record_length(std::string_view record, std::size_t room);

// Writes headword, TAB, the kept part of `record` and a NUL into `buffer`,
// which holds kAnswerBufferBytes; never writes past it.  Returns the number of
// bytes before the NUL.  The headword must be at most kMaxHeadwordBytes.
std::int32_t write_answer(std::string_view headword, std::string_view record, char* buffer);

}  // namespace menkarot
