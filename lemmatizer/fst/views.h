// Walking the states and arcs of a network without copying them: the flat
// arrays of a standard network, or the raw arc block of a compacted one.
// Shared by the search and by describe().
#pragma once

#include <cstdint>

#include "format.h"
#include "network.h"

namespace vastrel::fst::views {

// A state under search.  Standard networks: id is the state number.
// Compacted networks: id is the state's offset in the block, and whether it
// is final was told by the arc that led to it.
struct StateRef {
  std::uint64_t id = 0;
  bool final = false;
};

// Where the next arc of a state is read.
struct Cursor {
  std::uint64_t pos = 0;
  std::uint64_t end = 0;
  bool done = false;
};

// Both views: start(), is_final(state), begin(state), and next(cursor,
// label, target), which gives the next arc's label (an index into labels())
// and destination, or false after the state's last arc.

class StandardView {
 public:
  explicit StandardView(const Network& net) : net_(net) {}
  StateRef start() const { return {0, net_.final[0] != 0}; }
  bool is_final(const StateRef& s) const { return net_.final[s.id] != 0; }
  Cursor begin(const StateRef& s) const { return {net_.first_arc[s.id], net_.first_arc[s.id + 1], false}; }
  bool next(Cursor& c, std::uint32_t& label, StateRef& target) const {
    if (c.pos == c.end) return false;
    const Arc& a = net_.arcs[c.pos++];
    label = a.label;
    target.id = a.target;
    return true;
  }
  std::size_t key_space() const { return net_.final.size(); }
  const std::vector<Label>& labels() const { return net_.labels; }

 private:
  const Network& net_;
};

// Arcs of kinds 0 to 4 read straight from the block; anything that would
// read past the block ends the state's arcs.
class CompactView {
 public:
  CompactView(const Network& net, int kind) : net_(net), kind_(kind), size_(net.block.size()) {}
  StateRef start() const { return {net_.start_offset, net_.final[0] != 0}; }
  bool is_final(const StateRef& s) const { return s.final; }
  Cursor begin(const StateRef& s) const {
    Cursor c{s.id, 0, false};
    if (net_.flags & format::kFlagStateField) {
      std::uint8_t b = 0;
      do {
        if (c.pos >= size_) {
          c.done = true;
          break;
        }
        b = net_.block[c.pos++];
      } while (b & 0x80);
    }
    return c;
  }
  bool next(Cursor& c, std::uint32_t& label, StateRef& target) const {
    if (c.done || c.pos >= size_) return false;
    const std::uint8_t* block = net_.block.data();
    std::uint8_t b = block[c.pos++];
    const bool final = (b & format::kCompactFinal) != 0;
    const bool last = (b & format::kCompactLast) != 0;
    std::uint64_t number = b & ((1u << format::kCompactFirstLabelBits) - 1);
    while (b & format::kCompactMore) {
      if (c.pos >= size_ || number > net_.labels.size()) {
        c.done = true;
        return false;
      }
      b = block[c.pos++];
      number = (number << 7) | (b & 0x7F);
    }
    // A label number past the labels marks a state without arcs (or a
    // broken block).
    if (number >= net_.labels.size()) {
      c.done = true;
      return false;
    }
    std::uint64_t offset = 0;
    if (kind_ == format::kKindVarOffset) {
      int bytes = 0;
      do {
        if (c.pos >= size_ || ++bytes > 9) {
          c.done = true;
          return false;
        }
        b = block[c.pos++];
        offset = (offset << 7) | (b & 0x7F);
      } while (b & 0x80);
    } else {
      const format::OffsetShifts s = format::offset_shifts(kind_, c.pos);
      if (size_ - c.pos < static_cast<std::uint64_t>(s.width)) {
        c.done = true;
        return false;
      }
      for (int i = 0; i < s.width; ++i) offset |= std::uint64_t{block[c.pos + i]} << s.shift[i];
      c.pos += s.width;
    }
    if (last) c.done = true;
    label = static_cast<std::uint32_t>(number);
    target.id = offset;
    target.final = final;
    return true;
  }
  std::size_t key_space() const { return size_ + 1; }
  const std::vector<Label>& labels() const { return net_.labels; }

 private:
  const Network& net_;
  int kind_;
  std::uint64_t size_;
};

}  // namespace vastrel::fst::views
