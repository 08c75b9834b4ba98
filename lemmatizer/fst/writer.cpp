/*
 * Serialises network descriptions into one transducer file held in memory until the end. Each
 * network is validated and its states are numbered depth first from state 0. It then becomes a
 * record: counts, flags, properties, atoms and labels, then either the standard depth-first arc
 * stream or a compacted arc block, a trailer that counts the record and an optional table.
 * write_transducer_file joins the records and puts a header in front holding the length, type,
 * version, date and network count. Any failure sets the error text through fail and returns false
 * before a single byte reaches the stream.
 */
#include "writer.h"

#include <ctime>
#include <ostream>

#include "format.h"

namespace vastrel::fst {
namespace {

namespace f = format;

// Marks a state that number_states has not reached yet; any real number is smaller because it
// counts states already placed in order.
constexpr std::uint32_t kUnnumbered = UINT32_MAX;

// Reports networks counted from 1, so index 0 reads "network 1". A null error pointer is allowed
// and just drops the text; callers pair this with ", false" to return in one statement.
void fail(std::string* error, std::size_t network, const std::string& what) {
  if (error) *error = "network " + std::to_string(network + 1) + ": " + what;
}

// Writes the length, then two bytes per character, a zero character-set byte and the code: "ab"
// becomes 2, 0, 'a', 0, 'b'.
void append_string(std::string& out, const std::string& s) {
  f::append_number(out, s.size(), false);
  for (char c : s) {
    out.push_back('\0');  // character set
    out.push_back(c);     // character code
  }
}

// Each value is a type tag and its payload; a sequence also carries the element type, always the
// string tag, since only string sequences are held.
void append_property(std::string& out, const PropertyValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value.value)) {
    f::append_signed(out, f::kObjectInteger);
    f::append_signed(out, *i);
  } else if (const auto* s = std::get_if<std::string>(&value.value)) {
    f::append_signed(out, f::kObjectString);
    append_string(out, *s);
  } else {
    const auto& items = std::get<std::vector<std::string>>(value.value);
    f::append_signed(out, f::kObjectSequence);
    f::append_signed(out, static_cast<std::int64_t>(items.size()));
    f::append_signed(out, f::kObjectString);
    for (const auto& item : items) append_string(out, item);
  }
}

// Later steps index arrays without bounds checks, so every index is checked here first.
bool validate(const NetworkDescription& d, std::size_t index, std::string* error) {
  const std::size_t n = d.final.size();
  if (n == 0) return fail(error, index, "a network needs at least one state"), false;
  if (d.first_arc.size() != n + 1)
    return fail(error, index, "first_arc must have one entry per state plus one"), false;
  if (d.first_arc[0] != 0 || d.first_arc[n] != d.arcs.size())
    return fail(error, index, "first_arc must start at 0 and end at the number of arcs"), false;
  // A non-decreasing first_arc makes each state's range [first_arc[s], first_arc[s+1]) a valid,
  // non-overlapping slice of arcs.
  for (std::size_t s = 0; s < n; ++s)
    if (d.first_arc[s] > d.first_arc[s + 1])
      return fail(error, index, "first_arc must not decrease (state " + std::to_string(s) + ")"), false;
  // Valid components run from -1 (OTHER in a tuple) to atoms.size()+1; with 3 atoms, 5 is rejected
  // and -1 to 4 pass.
  const int atoms = static_cast<int>(d.atoms.size()) + 2;
  for (std::size_t i = 0; i < d.labels.size(); ++i) {
    for (int c : {d.labels[i].upper, d.labels[i].lower})
      if (c < -1 || c >= atoms)
        return fail(error, index,
                    "label " + std::to_string(i) + " names atom " + std::to_string(c) +
                        ", which does not exist"),
               false;
  }
  // A reader refuses these, so a file holding them could not be read back.
  std::size_t epsilons = 0;
  for (const auto& label : d.labels)
    if (label.upper == kEpsilonAtom && label.lower == kEpsilonAtom) ++epsilons;
  if (epsilons > 1) return fail(error, index, "the label list holds the empty symbol twice"), false;
  for (const auto& [name, value] : d.properties) {
    // Only SAVED-SIGMA has a required type; other names take any of the three kinds.
    if (name == "SAVED-SIGMA" && !std::holds_alternative<std::vector<std::string>>(value.value))
      return fail(error, index, "a SAVED-SIGMA property must be a sequence of symbol names"), false;
    // A reader holds larger magnitudes at the ceiling: the value would change.
    constexpr auto kCeiling = static_cast<std::int64_t>(f::kNumberCeiling);
    if (const auto* i = std::get_if<std::int64_t>(&value.value); i && (*i < -kCeiling || *i > kCeiling))
      return fail(error, index, "property " + name + ": a reader cannot hold " + std::to_string(*i)), false;
  }
  // With these checks done, number_states and the arc writers can follow label and target indices
  // directly.
  for (std::size_t a = 0; a < d.arcs.size(); ++a) {
    if (d.arcs[a].label >= d.labels.size())
      return fail(error, index, "arc " + std::to_string(a) + " has no such label"), false;
    if (d.arcs[a].target >= n)
      return fail(error, index, "arc " + std::to_string(a) + " leads to no such state"), false;
  }
  return true;
}

// Numbers the states in the order a reader creates them: depth first from the
// start state, arcs in order, a state numbered when first reached.  Fails
// when a state cannot be reached, since no layout could create it.
bool number_states(const NetworkDescription& d, std::size_t index, std::vector<std::uint32_t>& number,
                   std::vector<std::uint32_t>& order, std::string* error) {
  const std::size_t n = d.final.size();
  number.assign(n, kUnnumbered);
  order.clear();
  order.reserve(n);
  struct Frame {
    std::uint32_t state;
    std::uint32_t next_arc;
  };
  std::vector<Frame> stack;
  // State 0 is the start and always gets number 0, so it is first in order.
  number[0] = 0;
  order.push_back(0);
  stack.push_back({0, d.first_arc[0]});
  while (!stack.empty()) {
    Frame& top = stack.back();
    // This frame's arcs are used up; resume the state that reached it.
    if (top.next_arc == d.first_arc[top.state + 1]) {
      stack.pop_back();
      continue;
    }
    std::uint32_t t = d.arcs[top.next_arc++].target;
    // The arc is consumed even when its target is already numbered, so each arc is looked at once.
    if (number[t] != kUnnumbered) continue;
    number[t] = static_cast<std::uint32_t>(order.size());
    order.push_back(t);
    // A state without arcs is numbered but not pushed, having nothing to explore.
    if (d.first_arc[t] != d.first_arc[t + 1]) stack.push_back({t, d.first_arc[t]});
  }
  for (std::size_t s = 0; s < n; ++s)
    if (number[s] == kUnnumbered)
      return fail(error, index,
                  "state " + std::to_string(s) + " cannot be reached from the start state"),
             false;
  return true;
}

bool has_arcs(const NetworkDescription& d, std::uint32_t s) { return d.first_arc[s] != d.first_arc[s + 1]; }

// Standard layout: arcs depth first; a destination that has arcs and is
// reached for the first time is announced by its first arc (bit 6), one
// without arcs by the next state number; any other by its number.
void append_standard_arcs(std::string& out, const NetworkDescription& d) {
  // With no arcs at all nothing is written; the start state's finality travels in the record
  // flags.
  if (d.arcs.empty()) return;
  std::vector<std::uint8_t> created(d.final.size(), 0);
  std::vector<std::uint32_t> number(d.final.size(), 0);
  // Next number to hand out. Numbers follow the same traversal as number_states, so both agree.
  std::uint32_t states = 1;
  created[0] = 1;
  struct Frame {
    std::uint32_t state;
    std::uint32_t next_arc;
  };
  std::vector<Frame> stack{{0, d.first_arc[0]}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::uint32_t end = d.first_arc[top.state + 1];
    if (top.next_arc == end) {
      stack.pop_back();
      continue;
    }
    const auto& arc = d.arcs[top.next_arc++];
    std::uint8_t flags = f::kArcStart;
    // Marks the state's last arc, which lets a reader find where a state's arc list ends.
    if (top.next_arc == end) flags |= f::kArcLast;
    const std::uint32_t t = arc.target;
    // The final flag is set only when a destination is first created; a later arc to it writes
    // only its number.
    if (!created[t]) {
      created[t] = 1;
      number[t] = states++;
      if (d.final[t]) flags |= f::kArcFinal;
      f::append_groups(out, arc.label, f::kArcFirstLabelBits, flags, f::kArcMore);
      // No number is written: the destination is pushed, so its first arc is emitted on the next
      // pass and announces it.
      if (has_arcs(d, t)) {
        stack.push_back({t, d.first_arc[t]});  // its first arc follows at once
      } else {
        f::append_number(out, number[t], false);
      }
    } else {
      f::append_groups(out, arc.label, f::kArcFirstLabelBits, flags, f::kArcMore);
      f::append_number(out, number[t], false);
    }
  }
}

void append_offset(std::string& block, int kind, std::uint64_t offset) {
  // Kind 0 writes the offset in 7-bit groups, most significant first, with the high bit set on
  // every group but the last. If var_offset_size gives 2 for 300, the bytes are 0x82 and 0x2C.
  if (kind == f::kKindVarOffset) {
    std::size_t n = f::var_offset_size(offset);
    for (std::size_t i = n; i-- > 0;) {
      std::uint8_t b = static_cast<std::uint8_t>((offset >> (7 * i)) & 0x7F);
      if (i > 0) b |= 0x80;
      block.push_back(static_cast<char>(b));
    }
    return;
  }
  // Fixed kinds take their width and byte shifts from format, which may depend on the offset's
  // position in the block.
  const f::OffsetShifts s = f::offset_shifts(kind, block.size());
  for (int i = 0; i < s.width; ++i) block.push_back(static_cast<char>((offset >> s.shift[i]) & 0xFF));
}

// Compacted layout: the kind byte, then each state in depth-first order:
// its arcs, or for a state without arcs a marker whose label number is the
// number of labels.  Destination offsets of kind 0 have variable width, so
// the offsets are settled by repeating the layout until no width changes.
bool build_compact_block(const NetworkDescription& d, std::size_t index, int kind,
                         const std::vector<std::uint32_t>& order, std::string& block,
                         std::uint64_t& start_offset, std::string* error) {
  const std::size_t n = d.final.size();
  // One past the last real label, so the marker of a state without arcs can never be mistaken for
  // an arc.
  const std::uint64_t marker_label = d.labels.size();
  const std::size_t marker_size = f::group_size(marker_label, f::kCompactFirstLabelBits);
  std::vector<std::uint64_t> offset(n, 0);
  // Kind 0 starts by guessing 1-byte offsets; fixed kinds use their kind as the byte width.
  std::vector<std::uint8_t> width(d.arcs.size(), kind == f::kKindVarOffset ? 1 : static_cast<std::uint8_t>(kind));

  for (bool changed = true; changed;) {
    changed = false;
    // Position 1 skips the kind byte, and order[0] is state 0, so the start offset is always 1.
    std::uint64_t pos = 1;
    for (std::uint32_t s : order) {
      offset[s] = pos;
      if (!has_arcs(d, s)) pos += marker_size;
      for (std::uint32_t a = d.first_arc[s]; a < d.first_arc[s + 1]; ++a)
        pos += f::group_size(d.arcs[a].label, f::kCompactFirstLabelBits) + width[a];
    }
    // Fixed widths never change, so a single pass settles the offsets.
    if (kind != f::kKindVarOffset) break;
    // A wider offset moves every later state, which can widen other offsets, so the layout repeats
    // until a pass changes nothing.
    for (std::size_t a = 0; a < d.arcs.size(); ++a) {
      auto w = static_cast<std::uint8_t>(f::var_offset_size(offset[d.arcs[a].target]));
      if (w != width[a]) {
        width[a] = w;
        changed = true;
      }
    }
  }

  // Checked before any byte is written, so a failing kind leaves block untouched.
  for (std::size_t a = 0; a < d.arcs.size(); ++a) {
    const std::uint64_t o = offset[d.arcs[a].target];
    if (o > f::max_offset(kind)) {
      fail(error, index,
           "cannot be written as compacted kind " + std::to_string(kind) + ": offset " +
               std::to_string(o) + " does not fit in " + std::to_string(kind) + " byte(s)");
      return false;
    }
  }

  block.clear();
  block.push_back(static_cast<char>(kind));
  for (std::uint32_t s : order) {
    // The marker carries no flags; it only stands in for the missing arc list.
    if (!has_arcs(d, s)) f::append_groups(block, marker_label, f::kCompactFirstLabelBits, 0, f::kCompactMore);
    for (std::uint32_t a = d.first_arc[s]; a < d.first_arc[s + 1]; ++a) {
      const auto& arc = d.arcs[a];
      std::uint8_t flags = 0;
      if (d.final[arc.target]) flags |= f::kCompactFinal;
      if (a + 1 == d.first_arc[s + 1]) flags |= f::kCompactLast;
      f::append_groups(block, arc.label, f::kCompactFirstLabelBits, flags, f::kCompactMore);
      append_offset(block, kind, offset[arc.target]);
    }
  }
  start_offset = offset[0];
  return true;
}

bool append_record(std::string& out, const NetworkDescription& d, std::size_t index, Layout layout,
                   std::string* error) {
  // validate must come first, because number_states indexes first_arc and arcs unchecked.
  if (!validate(d, index, error)) return false;
  std::vector<std::uint32_t> number, order;
  if (!number_states(d, index, number, order, error)) return false;

  const bool compacted = layout != Layout::kStandard;
  std::uint32_t flags = 0;
  if (d.final[0]) flags |= f::kFlagStartFinal;
  if (compacted) flags |= f::kFlagCompacted;
  // Network flags are built before the record body, since a reader needs them to interpret what
  // follows.
  if (!d.table.empty()) flags |= f::kFlagTable;

  std::string record;
  f::append_signed(record, static_cast<std::int64_t>(d.final.size()));
  f::append_signed(record, static_cast<std::int64_t>(d.arcs.size()));
  f::append_signed(record, flags);
  f::append_signed(record, static_cast<std::int64_t>(d.properties.size()));
  for (const auto& [name, value] : d.properties) {
    append_string(record, name);
    append_property(record, value);
  }
  f::append_signed(record, static_cast<std::int64_t>(d.atoms.size()));
  f::append_signed(record, f::kObjectString);
  for (const auto& atom : d.atoms) append_string(record, atom);
  f::append_signed(record, static_cast<std::int64_t>(d.labels.size()));
  f::append_signed(record, 2);
  for (const auto& label : d.labels) {
    f::append_signed(record, label.upper);
    f::append_signed(record, label.lower);
  }

  if (compacted) {
    // Compacted layouts map to kinds by their distance from kCompact0: kCompact0 is kind 0 and
    // kCompact3 is kind 3.
    const int kind = static_cast<int>(layout) - static_cast<int>(Layout::kCompact0);
    std::string block;
    std::uint64_t start = 0;
    if (!build_compact_block(d, index, kind, order, block, start, error)) return false;
    // The start offset and block length precede the block so that a reader can size it before
    // reading.
    f::append_number(record, start, false);
    f::append_number(record, block.size(), false);
    record += block;
  } else {
    append_standard_arcs(record, d);
  }

  // The trailer counts the whole record, itself included.
  std::uint64_t total = record.size() + 1;
  while (f::number_size(total) != total - record.size()) ++total;
  // The loop grows the guess until the trailer's own width is included. For a 126-byte record the
  // first try is 127; if 127 takes one byte, 127 is written.
  f::append_number(record, total, false);

  // The table follows the trailer and is therefore not counted in it.
  if (!d.table.empty()) {
    f::append_number(record, d.table.size(), false);
    record.append(d.table.begin(), d.table.end());
  }
  out += record;
  return true;
}

// Writes v big-endian over four bytes that already exist in s.
void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

bool write_transducer_file(std::ostream& out, const std::vector<NetworkDescription>& networks,
                           Layout layout, std::string* error) {
  // Takes the current time, so two calls can give different bytes; the overload below takes a
  // fixed date.
  return write_transducer_file(out, networks, layout, std::time(nullptr), error);
}

bool write_transducer_file(std::ostream& out, const std::vector<NetworkDescription>& networks,
                           Layout layout, std::int64_t file_time, std::string* error) {
  if (file_time < f::kEarliestFileTime || file_time > f::kLatestFileTime) {
    if (error) *error = "file date " + std::to_string(file_time) + " would be refused or misread by a reader";
    return false;
  }
  // The network count is written into three header bytes further down.
  if (networks.size() > f::kMaxNetworkCount) {
    if (error) *error = "too many networks for one file";
    return false;
  }
  std::string records;
  for (std::size_t i = 0; i < networks.size(); ++i)
    if (!append_record(records, networks[i], i, layout, error)) return false;

  const auto now = static_cast<std::time_t>(file_time);
  std::tm utc{};
  // gmtime_r converts to UTC, so the date text does not depend on the local time zone.
  gmtime_r(&now, &utc);
  std::string date_text = f::format_file_date(utc);
  // Pads the date text to an even length, keeping the header length even.
  if (date_text.size() % 2 != 0) date_text.push_back('\0');

  std::string header(f::kHeaderFixedSize, '\0');
  header += date_text;
  const std::uint64_t total = header.size() + records.size();
  // The file length field holds only 32 bits.
  if (total > UINT32_MAX) {
    if (error) *error = "the file would be larger than 4 GiB";
    return false;
  }
  put_u32(header, f::kFileLengthOffset, static_cast<std::uint32_t>(total));
  // A compacted layout with no networks is still marked standard, because no compacted block was
  // written.
  header[f::kFileTypeOffset] = static_cast<char>(
      layout != Layout::kStandard && !networks.empty() ? f::kFileTypeCompacted : f::kFileTypeStandard);
  header[f::kFileVersionOffset] = static_cast<char>(f::kFileVersion);
  header[f::kCopyrightLocationOffset] = 0;
  put_u32(header, f::kFileDateOffset,
          static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) - f::kFileDateEpochShift));
  // The header length is written big-endian in two bytes and the network count in three.
  header[f::kHeaderLengthOffset] = static_cast<char>((header.size() >> 8) & 0xFF);
  header[f::kHeaderLengthOffset + 1] = static_cast<char>(header.size() & 0xFF);
  const auto count = static_cast<std::uint32_t>(networks.size());
  header[f::kNetworkCountOffset] = static_cast<char>((count >> 16) & 0xFF);
  header[f::kNetworkCountOffset + 1] = static_cast<char>((count >> 8) & 0xFF);
  header[f::kNetworkCountOffset + 2] = static_cast<char>(count & 0xFF);

  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(records.data(), static_cast<std::streamsize>(records.size()));
  // One check after both writes catches a failure in either.
  if (!out) {
    if (error) *error = "writing the file failed";
    return false;
  }
  return true;
}

}  // namespace vastrel::fst
