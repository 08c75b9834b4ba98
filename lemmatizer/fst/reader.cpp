#include "reader.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <new>
#include <stdexcept>

#include <sys/stat.h>

#include "format.h"

namespace vastrel::fst {
namespace {

namespace f = format;

// Thrown after an error's message has been written; ends the read.
struct ReadFailed {};

// Outcome of one network record.
enum class RecordOutcome { kNetwork, kNoNetwork };

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
      : begin_(bytes.data()), pos_(bytes.data()), end_(bytes.data() + bytes.size()), options_(options) {}

  TransducerFile read_file() {
    TransducerFile file;
    read_header(file.header);
    pos_ = begin_ + file.header.header_length;
    for (std::uint32_t i = 0; i < file.header.network_count; ++i) {
      Network network;
      if (read_record(network) == RecordOutcome::kNoNetwork) {
        // The rest of the record was not read, so the records after it
        // cannot be found.
        file.stopped_early = true;
        break;
      }
      if (options_.progress)
        std::fprintf(options_.messages, "Network %u of %u: %zu states, %zu arcs\n", i + 1,
                     file.header.network_count, network.final.size(), network.arcs.size());
      file.networks.push_back(std::move(network));
    }
    return file;
  }

  const char* step() const { return step_; }

 private:
  void name_the_source() {
    if (!options_.source.empty()) std::fprintf(options_.messages, "%s: ", options_.source.c_str());
  }
  [[noreturn]] void error(const char* message, const char* context, std::int64_t value) {
    name_the_source();
    std::fprintf(options_.messages, "** ERROR: %s in '%s' (%d) **\n", message, context,
                 static_cast<int>(value));
    throw ReadFailed{};
  }
  void warning(const char* message, const char* context, std::int64_t value) {
    name_the_source();
    std::fprintf(options_.messages, "%% Warning: %s in '%s' (%d)\n", message, context,
                 static_cast<int>(value));
  }
  [[noreturn]] void end_of_file() {
    name_the_source();
    std::fputs("Unexpected end-of-file\n", options_.messages);
    throw ReadFailed{};
  }

  [[noreturn, gnu::noinline, gnu::cold]] void fail_at(const std::uint8_t* at, const char* message,
                                                    const char* context, std::int64_t value) {
    pos_ = at;
    error(message, context, value);
  }
  [[noreturn, gnu::noinline, gnu::cold]] void end_of_file_at(const std::uint8_t* at) {
    pos_ = at;
    end_of_file();
  }

  std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
  std::size_t offset() const { return static_cast<std::size_t>(pos_ - begin_); }

  std::uint8_t byte() {
    if (pos_ == end_) end_of_file();
    return *pos_++;
  }
  std::uint8_t peek() {
    if (pos_ == end_) end_of_file();
    return *pos_;
  }
  std::uint64_t big_endian(int width) {
    if (remaining() < static_cast<std::size_t>(width)) end_of_file();
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | *pos_++;
    return v;
  }

  static std::uint64_t push_bits(std::uint64_t magnitude, std::uint8_t bits7) {
    if (magnitude >= (f::kNumberCeiling >> 7)) return f::kNumberCeiling;
    return (magnitude << 7) | (bits7 & 0x7F);
  }

  std::int64_t number() {
    std::uint8_t b = byte();
    const bool negative = (b & 0x40) != 0;
    std::uint64_t magnitude = b & 0x3F;
    while (b & 0x80) {
      b = byte();
      magnitude = push_bits(magnitude, b);
    }
    const auto v = static_cast<std::int64_t>(magnitude);
    return negative ? -v : v;
  }

  std::uint64_t unsigned_number() {
    std::uint8_t b = byte();
    std::uint64_t magnitude = b & 0x3F;
    while (b & 0x80) {
      b = byte();
      magnitude = push_bits(magnitude, b);
    }
    return magnitude;
  }

  // A count read from the file, as an amount to reserve: never more than the
  // bytes left could hold at `min_bytes` bytes per item.
  std::size_t affordable(std::int64_t count, std::size_t min_bytes = 1) const {
    if (count <= 0) return 0;
    return std::min(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(remaining() / min_bytes));
  }

  RawName string() {
    const std::int64_t n = number();
    if (n <= 0) return {};
    if (static_cast<std::uint64_t>(n) > remaining() / 2) end_of_file();
    RawName raw(reinterpret_cast<const char*>(pos_), static_cast<std::size_t>(n) * 2);
    pos_ += n * 2;
    return raw;
  }

  RawName character() {
    if (remaining() < 2) end_of_file();
    RawName raw(reinterpret_cast<const char*>(pos_), 2);
    pos_ += 2;
    return raw;
  }

  // --- Header -------------------------------------------------------------

  void read_header(FileHeader& h) {
    step_ = "GET_HEADER";
    h.file_length = static_cast<std::uint32_t>(big_endian(4));
    if (h.file_length == 0) error("Bad file length", "GET_HEADER", 0);
    h.file_type = byte();
    h.file_version = byte();
    h.copyright_location = byte();
    h.file_date = static_cast<std::int32_t>(static_cast<std::uint32_t>(big_endian(4)));
    h.header_length = static_cast<std::uint16_t>(big_endian(2));
    h.network_count = static_cast<std::uint32_t>(big_endian(3));
    const auto reserved = static_cast<std::uint32_t>(big_endian(4));

    check_file_date(h.file_date);
    if (h.file_length < h.header_length || h.copyright_location > h.header_length ||
        h.header_length < f::kHeaderFixedSize)
      error("Bad header length", "GET_HEADER", h.header_length);
    if (reserved != 0) error("Reserved header bytes not zeros", "GET_HEADER", static_cast<std::int32_t>(reserved));
    if (h.copyright_location != 0 && h.copyright_location <= f::kHeaderFixedSize)
      error("Bad copyright location", "GET_HEADER", h.copyright_location);

    if (static_cast<std::size_t>(end_ - begin_) < h.header_length) end_of_file();
    const std::size_t date_end = h.copyright_location != 0 ? h.copyright_location : h.header_length;
    h.date_text.assign(reinterpret_cast<const char*>(begin_) + f::kHeaderFixedSize, date_end - f::kHeaderFixedSize);
    if (h.copyright_location != 0)
      h.copyright.assign(reinterpret_cast<const char*>(begin_) + h.copyright_location,
                         h.header_length - h.copyright_location);
  }

  // The date must be later than 1 March 1990, 00:00 local time.
  void check_file_date(std::int32_t field) {
    const std::time_t date = static_cast<std::time_t>(file_date_time(field));
    std::tm earliest{};
    earliest.tm_year = 90;
    earliest.tm_mon = 2;
    earliest.tm_mday = 1;
    earliest.tm_isdst = -1;
    const std::time_t limit = std::mktime(&earliest);
    if (date > limit) return;
    std::tm shown{};
    localtime_r(&date, &shown);
    std::fprintf(options_.messages, "             File date is: %s\n", f::format_file_date(shown).c_str());
    localtime_r(&limit, &shown);
    std::fprintf(options_.messages, "Earliest possible date is: %s\n", f::format_file_date(shown).c_str());
    error("Bad file date", "GET_HEADER", -1);
  }

  // --- Objects ------------------------------------------------------------

  static bool is_object_type(std::int64_t t) { return t >= f::kObjectInteger && t <= f::kObjectByteBlock; }
  static bool is_element_type(std::int64_t t) {
    return is_object_type(t) || t == f::kElementObject || t == f::kElementPackagedName;
  }

  std::vector<std::uint8_t> byte_block() {
    const char* saved = step_;
    step_ = "GET_BYTE_BLOCK";
    const std::int64_t n = number();
    std::vector<std::uint8_t> bytes;
    if (n > 0) {
      const std::size_t available = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), remaining());
      bytes.assign(pos_, pos_ + available);
      pos_ += available;
      if (available < static_cast<std::uint64_t>(n))
        warning("Read error", "GET_BYTE_BLOCK", static_cast<std::int64_t>(available));
    }
    step_ = saved;
    return bytes;
  }

  // Reads the value of an object of type `type` (0 to 6) into tree node
  // `index`; a sequence only gets its header here and its elements are read
  // by the caller's loop.  Returns true when it opened a sequence.
  struct OpenSequence {
    std::uint32_t node;
    std::int64_t left;
    int element_type;
    RawName package;
  };

  void start_value(ObjectTree& tree, std::uint32_t index, int type, std::vector<OpenSequence>& open) {
    tree.nodes[index].type = type;
    switch (type) {
      case f::kObjectInteger:
        tree.nodes[index].integer = number();
        break;
      case f::kObjectCharacter: {
        RawName c = character();
        tree.nodes[index].integer = static_cast<std::uint8_t>(c[0]) * 256 + static_cast<std::uint8_t>(c[1]);
        tree.nodes[index].name = std::move(c);
        break;
      }
      case f::kObjectString:
        tree.nodes[index].name = string();
        break;
      case f::kObjectSymbol:
        tree.nodes[index].package = string();
        tree.nodes[index].name = string();
        break;
      case f::kObjectSequence4:
      case f::kObjectSequence: {
        step_ = "get_sequence";
        const std::int64_t count = number();
        const std::int64_t element_type = number();
        tree.nodes[index].element_type = static_cast<int>(std::clamp<std::int64_t>(element_type, INT32_MIN, INT32_MAX));
        if (count > 0) {
          if (!is_element_type(element_type)) error("Illegal sequence type", "get_sequence", element_type);
          OpenSequence seq{index, count, static_cast<int>(element_type), {}};
          if (element_type == f::kElementPackagedName) seq.package = string();
          // No room is reserved from the count: every open sequence of a
          // nest would reserve for the bytes that remain, together many
          // times the file.  The elements grow as they are read.
          open.push_back(std::move(seq));
        }
        break;
      }
      case f::kObjectByteBlock:
        tree.nodes[index].bytes = byte_block();
        break;
    }
  }

  // An object: its type, then its value.  Nested sequences are read with an
  // explicit stack.
  ObjectTree object() {
    step_ = "get_object";
    ObjectTree tree;
    const std::int64_t type = number();
    if (!is_object_type(type)) error("Illegal object type", "get_object", type);
    tree.nodes.emplace_back();
    std::vector<OpenSequence> open;
    start_value(tree, 0, static_cast<int>(type), open);
    while (!open.empty()) {
      OpenSequence& top = open.back();
      if (top.left == 0) {
        open.pop_back();
        continue;
      }
      --top.left;
      const std::uint32_t parent = top.node;
      const int element_type = top.element_type;
      const auto child = static_cast<std::uint32_t>(tree.nodes.size());
      tree.nodes.emplace_back();
      tree.nodes[parent].elements.push_back(child);
      if (element_type == f::kElementPackagedName) {
        tree.nodes[child].type = f::kObjectSymbol;
        tree.nodes[child].package = top.package;
        tree.nodes[child].name = string();
      } else if (element_type == f::kElementObject) {
        step_ = "get_object";
        const std::int64_t t = number();
        if (!is_object_type(t)) error("Illegal object type", "get_object", t);
        start_value(tree, child, static_cast<int>(t), open);  // may invalidate `top`
      } else {
        start_value(tree, child, element_type, open);
      }
    }
    return tree;
  }

  // --- Atoms and labels ---------------------------------------------------

  // A symbol's text is the low byte of each of its two-byte characters; none
  // may be NUL (the value given is the character's position, from 1).
  SymbolId intern(AtomKind kind, std::string_view raw) {
    for (std::size_t i = 1; i < raw.size(); i += 2) {
      if (raw[i] == '\0') error("NUL character in a symbol", step_, static_cast<std::int64_t>(i / 2 + 1));
    }
    const SymbolId id = symbols().intern(kind, raw);
    if (id == kNoSymbol) error("Out of memory", step_, 0);
    return id;
  }

  SymbolId atom_of_type(int type, const RawName* package) {
    switch (type) {
      case f::kObjectInteger: {
        const std::int64_t code = number();
        const char raw[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
        return intern(AtomKind::kInteger, std::string_view(raw, 2));
      }
      case f::kObjectCharacter:
        return intern(AtomKind::kCharacter, character());
      case f::kObjectString:
        return intern(AtomKind::kString, string());
      default: {  // symbol: package (unless shared), then name
        if (package == nullptr) string();
        return intern(AtomKind::kSymbol, string());
      }
    }
  }

  void read_atoms(Network& net) {
    step_ = "get_atoms";
    const std::int64_t count = number();
    const std::int64_t type = number();
    if (count <= 0) return;
    const bool allowed = (type >= f::kObjectInteger && type <= f::kObjectSymbol) || type == f::kElementObject ||
                         type == f::kElementPackagedName;
    if (!allowed) error("Illegal symbol type", "get_atoms", type);
    RawName package;
    if (type == f::kElementPackagedName) package = string();
    net.atoms.reserve(affordable(count));
    for (std::int64_t i = 0; i < count; ++i) {
      if (type == f::kElementObject) {
        const std::int64_t t = number();
        if (t < f::kObjectInteger || t > f::kObjectSymbol) error("Unimplemented object type", "get_atoms", t);
        net.atoms.push_back(atom_of_type(static_cast<int>(t), nullptr));
      } else if (type == f::kElementPackagedName) {
        net.atoms.push_back(atom_of_type(f::kObjectSymbol, &package));
      } else {
        net.atoms.push_back(atom_of_type(static_cast<int>(type), nullptr));
      }
    }
  }

  SymbolId component(const Network& net, std::int64_t c) {
    if (c < -1) error("Illegal negative label", "GET_ALPHABET", c);
    if (c == -1 || c == 1) return kOther;
    if (c == 0) return kEpsilon;
    if (static_cast<std::uint64_t>(c - 2) >= net.atoms.size()) error("Label out of range", "GET_ALPHABET", c);
    return net.atoms[static_cast<std::size_t>(c - 2)];
  }

  void read_alphabet(Network& net) {
    step_ = "GET_ALPHABET";
    const std::int64_t count = number();
    const std::int64_t arity = number();
    if (count <= 0) return;
    if (arity < 1) error("Unsupported label arity", "GET_ALPHABET", arity);
    net.labels.reserve(affordable(count, static_cast<std::size_t>(arity)));
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t upper = number();
      if (arity == 1) {
        net.labels.push_back(single_label(component(net, upper)));
        continue;
      }
      const std::int64_t lower = number();
      const SymbolId u = component(net, upper);
      const SymbolId l = component(net, lower);
      // Components after the upper and the lower one are checked, and decide
      // whether the label is a single symbol, but take no part in lookup.
      bool all_equal = upper == lower;
      for (std::int64_t k = 2; k < arity; ++k) {
        const std::int64_t c = number();
        component(net, c);
        all_equal = all_equal && c == upper;
      }
      if (all_equal && upper != -1)
        net.labels.push_back(single_label(u));
      else
        net.labels.push_back({u, l, true});
    }
  }

  // --- States and arcs ----------------------------------------------------

  // Reads the arcs of a standard network depth first.  Returns false when
  // the counts disagree with what was read (warnings written).
  //
  // The arcs of a state are not together in the file (the arcs of a new
  // target follow the arc that made it), so the arcs are read twice: once to
  // count the arcs of each state, and once to put each in its place.  Memory
  // then stays near what the network itself takes, instead of holding every
  // arc twice with its source.
  //
  // Both passes keep all they work on in locals, never in vectors that grow
  // arc by arc: the counting pass checks every byte against the end and
  // every value read; the placing pass reads the same bytes again, so
  // nothing can fail there.

  // Room for `used` + 1 entries of a table that grows while arcs are
  // counted; returns where the table now is.
  [[gnu::noinline]] static std::uint32_t* grow(std::vector<std::uint32_t>& table, std::size_t used) {
    table.resize(std::max<std::size_t>(used + 1, table.size() * 2));
    return table.data();
  }

  struct ArcCounts {
    std::size_t arcs = 0;
    std::size_t states = 1;
  };

  // One arc as read: its first byte, whether its target is the new state
  // whose arcs follow, else the target's number; `next` is the byte after it.
  struct ArcShape {
    const std::uint8_t* next;
    std::uint8_t head;
    bool opened;
    std::uint64_t numbered;
  };

  // The most a short arc reads: a label of up to two bytes, then a target
  // number of up to three (or the first byte of the new state's arcs).
  static constexpr std::ptrdiff_t kShortArcBytes = 5;

  // The arc at `p` when it is short, with at least kShortArcBytes left; else
  // `next` is null and nothing was checked past what makes it long.
  [[gnu::always_inline]] ArcShape short_arc(const std::uint8_t* p, std::uint64_t label_count, std::size_t states) {
    ArcShape arc{nullptr, *p++, false, 0};
    if (!(arc.head & f::kArcStart)) [[unlikely]] fail_at(p, "Bad arc", "get_arc", arc.head);
    std::uint64_t label = arc.head & ((1u << f::kArcFirstLabelBits) - 1);
    if (arc.head & f::kArcMore) {
      const std::uint8_t b = *p++;
      if (b & f::kArcMore) [[unlikely]] return arc;
      label = (label << 7) | b;
    }
    if (label >= label_count) [[unlikely]] fail_at(p, "Label out of range", "get_arc", static_cast<std::int64_t>(label));
    if (states >= UINT32_MAX) [[unlikely]] fail_at(p, "Out of memory", step_, 0);
    arc.opened = (*p & f::kArcStart) != 0;
    if (!arc.opened) {
      std::uint8_t b = *p++;
      std::uint64_t n = b & 0x3F;
      if (b & 0x80) {
        b = *p++;
        n = (n << 7) | (b & 0x7F);
        if (b & 0x80) {
          b = *p++;
          if (b & 0x80) [[unlikely]] return arc;
          n = (n << 7) | b;
        }
      }
      if (n > states) [[unlikely]] fail_at(p, "no state at loc", "get_arc", static_cast<std::int64_t>(n));
      arc.numbered = n;
    }
    arc.next = p;
    return arc;
  }

  // The arc at `p`, whatever its length, checking every byte against the end
  // of the file.
  [[gnu::noinline]] ArcShape any_arc(const std::uint8_t* p, std::uint64_t label_count, std::size_t states) {
    const std::uint8_t* const end = end_;
    if (p == end) [[unlikely]] end_of_file_at(p);
    std::uint8_t b = *p++;
    if (!(b & f::kArcStart)) [[unlikely]] fail_at(p, "Bad arc", "get_arc", b);
    ArcShape arc{nullptr, b, false, 0};
    std::uint64_t label = b & ((1u << f::kArcFirstLabelBits) - 1);
    if (b & f::kArcMore) {
      if (p == end) [[unlikely]] end_of_file_at(p);
      b = *p++;
      label = (label << 7) | (b & 0x7F);
      while (b & f::kArcMore) {
        if (p == end) [[unlikely]] end_of_file_at(p);
        b = *p++;
        label = push_bits(label, b);
      }
    }
    if (label >= label_count) [[unlikely]] fail_at(p, "Label out of range", "get_arc", static_cast<std::int64_t>(label));
    if (states >= UINT32_MAX) [[unlikely]] fail_at(p, "Out of memory", step_, 0);
    if (p == end) [[unlikely]] end_of_file_at(p);
    arc.opened = (*p & f::kArcStart) != 0;
    if (!arc.opened) {
      b = *p++;
      std::uint64_t n = b & 0x3F;
      if (b & 0x80) {
        if (p == end) [[unlikely]] end_of_file_at(p);
        b = *p++;
        n = (n << 7) | (b & 0x7F);
        while (b & 0x80) {
          if (p == end) [[unlikely]] end_of_file_at(p);
          b = *p++;
          n = push_bits(n, b);
        }
      }
      if (n > states) [[unlikely]]
        fail_at(p, "no state at loc", "get_arc", static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX)));
      arc.numbered = n;
    }
    arc.next = p;
    return arc;
  }

  // Counting: first_arc[s + 1] becomes the number of arcs of state s, final
  // holds each state's final mark.  The tables are sized to the states made.
  ArcCounts count_arcs(Network& net, std::vector<std::uint8_t>& final, std::vector<std::uint32_t>& stack_table) {
    const std::uint8_t* p = pos_;
    const std::uint8_t* const end = end_;
    const std::uint64_t label_count = net.labels.size();
    std::vector<std::uint32_t>& first_table = net.first_arc;
    std::uint32_t* first = first_table.data();
    std::size_t first_room = first_table.size();
    std::uint32_t* stack = stack_table.data();
    std::size_t stack_room = stack_table.size();
    std::size_t depth = 1;
    stack[0] = 0;
    std::size_t states = 1;
    // Final marks wait in bits until the table is written: a byte store could
    // be any object's to the compiler, which would then keep nothing in
    // registers across it.
    std::vector<std::uint64_t> final_bits((first_room + 63) / 64, 0);
    std::uint64_t* bits = final_bits.data();
    while (depth != 0) {
      const std::uint32_t current = stack[depth - 1];
      // Most arcs take a few bytes: with enough of the file left, the bytes
      // of a short arc need no check against its end.  Anything longer is
      // decoded again by the general path, which checks every byte.
      ArcShape arc;
      if (end - p >= kShortArcBytes) [[likely]] {
        arc = short_arc(p, label_count, states);
        if (arc.next == nullptr) [[unlikely]] arc = any_arc(p, label_count, states);
      } else {
        arc = any_arc(p, label_count, states);
      }
      p = arc.next;
      const std::uint8_t head = arc.head;
      const bool last = (head & f::kArcLast) != 0;
      const bool opened = arc.opened;
      const bool made = opened || arc.numbered == states;
      if (made) {
        const auto target = static_cast<std::uint32_t>(states);
        ++states;
        if (states >= first_room) [[unlikely]] {
          // Both tables grow together: the final marks have room for every
          // state the first table has.
          first = grow(first_table, states);
          first_room = first_table.size();
          final_bits.resize((first_room + 63) / 64, 0);
          bits = final_bits.data();
        }
        if (head & f::kArcFinal) bits[target / 64] |= std::uint64_t{1} << (target % 64);
        if (opened) {
          if (last) {
            stack[depth - 1] = target;
          } else {
            if (depth == stack_room) [[unlikely]] {
              stack = grow(stack_table, depth);
              stack_room = stack_table.size();
            }
            stack[depth++] = target;
          }
        } else if (last) {
          --depth;
        }
      } else if (last) {
        --depth;
      }
      ++first[current + 1];
    }
    pos_ = p;
    first_table.resize(states + 1);
    final.resize(states);
    for (std::size_t s = 1; s < states; ++s) final[s] = static_cast<std::uint8_t>((bits[s / 64] >> (s % 64)) & 1);
    std::size_t arcs_read = 0;
    for (std::size_t s = 1; s <= states; ++s) arcs_read += first[s];
    return {arcs_read, states};
  }

  // Placing: reads the arcs counted, from `p` to `end`, again and stores
  // each at place[s], which moves on by one.  `stack` has room for one more
  // state than the deepest the counting reached.
  //
  // Whether an arc makes a new state and whether it is the last of its state
  // follow no pattern, so they steer no branch here: the target, the bytes it
  // takes and the stack's change are computed from them.  Target numbers of
  // more than two bytes, which are rare, take the plain path.
  static void place_arcs(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t* place, Arc* arcs,
                         std::uint32_t* stack) {
    std::size_t depth = 1;
    stack[0] = 0;
    std::uint32_t states = 1;
    while (depth != 0) {
      const std::uint32_t current = stack[depth - 1];
      std::uint8_t b = *p++;
      const std::uint8_t head = b;
      std::uint64_t label = b & ((1u << f::kArcFirstLabelBits) - 1);
      if (b & f::kArcMore) {
        b = *p++;
        label = (label << 7) | (b & 0x7F);
        while (b & f::kArcMore) {
          b = *p++;
          label = push_bits(label, b);
        }
      }
      const std::uint32_t last = (head & f::kArcLast) ? 1 : 0;
      const std::uint8_t b0 = *p;
      const std::uint32_t opened = (b0 & f::kArcStart) ? 1 : 0;
      // The byte after a one-byte number may be past the end of the arcs.
      const std::uint8_t b1 = end - p >= 2 ? p[1] : 0;
      const std::uint32_t two = (b0 >> 7) & (opened ^ 1);
      std::uint32_t target;
      if (two & (b1 >> 7)) [[unlikely]] {
        p += 1;
        std::uint64_t n = b0 & 0x3F;
        b = b0;
        while (b & 0x80) {
          b = *p++;
          n = push_bits(n, b);
        }
        target = static_cast<std::uint32_t>(n);
      } else {
        const std::uint32_t one_byte = b0 & 0x3Fu;
        const std::uint32_t number = two ? (one_byte << 7) | (b1 & 0x7Fu) : one_byte;
        target = opened ? states : number;
        p += (opened ^ 1) + two;
      }
      states += (target == states) ? 1 : 0;
      // Made by its marker: the new state takes the top of the stack when the
      // arc is its state's last, else goes on top; otherwise the last arc
      // takes its state off.  Writing back what a slot holds changes nothing.
      const std::size_t slot = depth - last;
      stack[slot] = opened ? target : stack[slot];
      depth = depth + opened - last;
      arcs[place[current]++] = {static_cast<std::uint32_t>(label), target};
    }
  }

  bool read_arcs(Network& net, std::int64_t state_count, std::int64_t arc_count, bool counts_checked) {
    step_ = "GET_ARCS_AND_STATES";
    std::vector<std::uint8_t> final{static_cast<std::uint8_t>((net.flags & f::kFlagStartFinal) ? 1 : 0)};
    // Counting makes first_arc[s + 1] the number of arcs of state s; placing
    // uses first_arc[s] as the place of the next arc of s, which leaves it at
    // the start of s + 1.
    std::vector<std::uint32_t>& first_arc = net.first_arc;
    first_arc.assign(2, 0);
    std::size_t arcs_read = 0;
    if (arc_count > 0) {
      // The recorded count sizes the tables; a wrong one costs only growth.
      first_arc.resize(std::max<std::size_t>(affordable(state_count) + 1, 2), 0);
      std::vector<std::uint32_t> stack(64);
      const std::uint8_t* const arcs_start = pos_;
      const ArcCounts counted = count_arcs(net, final, stack);
      arcs_read = counted.arcs;
      final[0] = (net.flags & f::kFlagStartFinal) ? 1 : 0;
      std::uint32_t* first = first_arc.data();
      for (std::size_t s = 1; s <= counted.states; ++s) first[s] += first[s - 1];
      net.arcs.resize(arcs_read);
      stack.push_back(0);
      place_arcs(arcs_start, pos_, first, net.arcs.data(), stack.data());
      for (std::size_t s = counted.states; s > 0; --s) first[s] = first[s - 1];
      first[0] = 0;
    }
    first_arc.shrink_to_fit();
    final.shrink_to_fit();

    bool ok = true;
    if (counts_checked) {
      const auto arcs_made = static_cast<std::int64_t>(arcs_read);
      const auto states_made = static_cast<std::int64_t>(final.size());
      if (arcs_made != arc_count) {
        warning("arc count mismatch", "GET_ARCS_AND_STATES", arc_count - arcs_made);
        ok = false;
      }
      if (states_made != state_count) {
        warning("state count mismatch", "GET_ARCS_AND_STATES", state_count - states_made);
        ok = false;
      }
    }
    net.final = std::move(final);
    return ok;
  }

  void read_arc_block(Network& net) {
    step_ = "GET_ARC_BLOCK";
    const std::int64_t start = number();
    const std::int64_t n = number();
    if (n < 0 || static_cast<std::uint64_t>(n) > remaining()) error("Read error", "GET_ARC_BLOCK", 0);
    net.compacted = true;
    net.start_offset = start < 0 ? UINT64_MAX : static_cast<std::uint64_t>(start);
    net.block.assign(pos_, pos_ + n);
    pos_ += n;
    net.final.assign(1, (net.flags & f::kFlagStartFinal) ? 1 : 0);
  }

  void remove_epsilon(Network& net) {
    step_ = "REMOVE_EPSILON";
    int found = 0;
    for (const Label& l : net.labels)
      if (!l.pair && l.upper == kEpsilon) ++found;
    if (found > 1) error("Two epsilons?", "REMOVE_EPSILON", 0);
    net.epsilon_removed = found == 1;
  }

  SymbolId sigma_atom(const ObjectTree& tree, const ObjectTree::Node& node) {
    switch (node.type) {
      case f::kObjectInteger: {
        const char raw[2] = {static_cast<char>((node.integer >> 8) & 0xFF), static_cast<char>(node.integer & 0xFF)};
        return intern(AtomKind::kInteger, std::string_view(raw, 2));
      }
      case f::kObjectCharacter:
        return intern(AtomKind::kCharacter, node.name);
      case f::kObjectString:
        return intern(AtomKind::kString, node.name);
      case f::kObjectSymbol:
        return intern(AtomKind::kSymbol, node.name);
      default:
        (void)tree;
        return kNoSymbol;
    }
  }

  void recover_sigma(Network& net) {
    step_ = "RECOVER_SIGMA";
    auto it = std::find_if(net.properties.begin(), net.properties.end(),
                           [](const Property& p) { return text_from_raw(p.name) == "SAVED-SIGMA"; });
    net.sigma.clear();
    if (it == net.properties.end()) {
      for (const Label& l : net.labels)
        for (SymbolId s : {l.upper, l.lower})
          if (s != kEpsilon) net.sigma.push_back(s);
    } else {
      const ObjectTree::Node& root = it->value.root();
      if (root.type == f::kObjectSequence) {
        for (std::uint32_t e : root.elements) {
          const SymbolId s = sigma_atom(it->value, it->value.nodes[e]);
          if (s != kNoSymbol) net.sigma.push_back(s);
        }
      } else if (!(root.type == f::kObjectSymbol && text_from_raw(root.package) == "LISP" &&
                   text_from_raw(root.name) == "NIL")) {
        error("Unexpected type of SAVED-SIGMA", "RECOVER_SIGMA", root.type);
      }
      net.properties.erase(it);
    }
    std::sort(net.sigma.begin(), net.sigma.end());
    net.sigma.erase(std::unique(net.sigma.begin(), net.sigma.end()), net.sigma.end());
  }

  RecordOutcome read_record(Network& net) {
    step_ = "NETWORK_FROM_STREAM";
    const std::uint8_t* record_start = pos_;
    const std::int64_t state_count = number();
    if (state_count < 1) {
      warning("fewer than 1 state expected!", "NETWORK_FROM_STREAM", state_count);
      return RecordOutcome::kNoNetwork;
    }
    const std::int64_t arc_count = number();
    net.recorded_states = state_count;
    net.recorded_arcs = arc_count;
    net.flags = static_cast<std::uint32_t>(number());
    const std::int64_t property_count = number();
    net.properties.reserve(affordable(property_count, 2));
    for (std::int64_t i = 0; i < property_count; ++i) {
      step_ = "get_property";
      Property p;
      p.name = string();
      p.value = object();
      net.properties.push_back(std::move(p));
    }
    read_atoms(net);
    read_alphabet(net);

    bool keep = true;
    if (net.flags & f::kFlagCompacted) {
      read_arc_block(net);
    } else {
      // Every state but the start state costs at least one byte of arcs.
      const bool state_table_fits = static_cast<std::uint64_t>(state_count) - 1 <= remaining();
      if (!state_table_fits) {
        std::fputs("Read failed. Not enough memory ", options_.messages);
        std::fprintf(options_.messages, "for %ld states.\n", static_cast<long>(state_count));
      }
      keep = read_arcs(net, state_count, arc_count, state_table_fits) && state_table_fits;
    }
    if (keep) remove_epsilon(net);

    step_ = "network_from_stream";
    const std::uint64_t trailer = unsigned_number();
    const auto counted = static_cast<std::uint64_t>(pos_ - record_start);
    if (trailer != counted) {
      warning("byte count mismatch", "network_from_stream",
              static_cast<std::int64_t>(trailer) - static_cast<std::int64_t>(counted));
      keep = false;
    }

    if (net.flags & f::kFlagTable) {
      step_ = "NTT_read_table";
      const std::int64_t n = number();
      if (n < 0 || static_cast<std::uint64_t>(n) > remaining()) error("Read failed.\n", "NTT_read_table", 0);
      net.table.assign(pos_, pos_ + n);
      pos_ += n;
    }

    if (!keep) {
      net = Network{};
      return RecordOutcome::kNetwork;
    }
    recover_sigma(net);
    return RecordOutcome::kNetwork;
  }

  const std::uint8_t* begin_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  const ReadOptions& options_;
  const char* step_ = "GET_HEADER";
};

}  // namespace

std::int64_t file_date_time(std::int32_t file_date) {
  return static_cast<std::uint32_t>(static_cast<std::uint32_t>(file_date) + f::kFileDateEpochShift);
}

std::optional<TransducerFile> read_transducer(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
  Reader reader(bytes, options);
  try {
    return reader.read_file();
  } catch (const ReadFailed&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    std::fprintf(options.messages, "** ERROR: %s in '%s' (%d) **\n", "Out of memory", reader.step(), 0);
    return std::nullopt;
  } catch (const std::length_error&) {
    std::fprintf(options.messages, "** ERROR: %s in '%s' (%d) **\n", "Out of memory", reader.step(), 0);
    return std::nullopt;
  }
}

bool read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (file == nullptr) return false;
  std::uint8_t chunk[1 << 16];
  bool ok = true;
  try {
    // A regular file is read straight into place at its size; whatever
    // follows (a file that grew, a pipe) in chunks.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      bytes.resize(static_cast<std::size_t>(info.st_size));
      const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
      if (n < bytes.size()) {
        bytes.resize(n);
        ok = !std::ferror(file);
        std::fclose(file);
        return ok;
      }
    }
    for (;;) {
      const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
      bytes.insert(bytes.end(), chunk, chunk + n);
      if (n < sizeof chunk) {
        ok = !std::ferror(file);
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::fclose(file);
  return ok;
}

}  // namespace vastrel::fst
