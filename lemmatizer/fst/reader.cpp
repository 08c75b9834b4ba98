#include "reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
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
  // target follow the arc that made it), so they are put in place in a second
  // pass, once the arcs of each state are counted.  The counting pass decodes
  // and checks every arc, and leaves each as one 32-bit word (label, target
  // and how it moves the stack) for the placing pass, when label and state
  // numbers fit: 4 bytes an arc while reading, never a second copy of the
  // arcs.  When they do not fit, the placing pass decodes the bytes again;
  // they were checked, so nothing can fail there.
  //
  // Short arcs, nearly all of them, are counted by a loop that calls
  // nothing, so that what it works on stays in registers; anything else is
  // read by the general path, which checks every byte.  Whether an arc makes
  // a new state and whether it is the last of its state follow no pattern:
  // the placing pass computes the stack's change from them instead of
  // branching (the counting pass branches on the first, which decides how
  // many bytes the arc takes).

  // One arc as read.  `number` is the target's number when the target is
  // not the new state whose arcs follow (`opened`); `size` the bytes the arc
  // takes.
  struct ArcShape {
    std::uint32_t head;
    std::uint32_t label;
    std::uint32_t opened;
    std::uint32_t number;
    std::size_t size;
  };

  // Short arcs are decoded from this many bytes at once: a label of up to
  // two bytes and a target number of up to three (or the first byte of the
  // new state's arcs) lie within them.
  static constexpr std::ptrdiff_t kShortArcBytes = 8;

  // The arc at `p` as if it were short, without a branch.  Returns false
  // when it is not: a longer label or number, or no start bit; the shape is
  // then meaningless.
  [[gnu::always_inline]] static bool short_arc(const std::uint8_t* p, ArcShape& arc) {
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&w, p, sizeof w);
    } else {
      for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
    }
    // Byte i of the arc is bits 8i to 8i + 7 of w.
    const auto head = static_cast<std::uint32_t>(w & 0xFF);
    const std::uint32_t b1 = static_cast<std::uint32_t>(w >> 8) & 0xFF;
    const std::uint32_t two = head >> 7;  // the label takes a second byte
    const std::uint32_t low = head & ((1u << f::kArcFirstLabelBits) - 1);
    arc.head = head;
    arc.label = two ? (low << 7) | (b1 & 0x7F) : low;
    const auto t = static_cast<std::uint32_t>(w >> (8u << two));  // from the byte after the label
    const std::uint32_t opened = (t >> 6) & 1;
    const std::uint32_t second = (t >> 7) & (opened ^ 1);  // the number takes a second byte
    const std::uint32_t third = second & (t >> 15);        // and a third
    const std::uint32_t n1 = ((t & 0x3F) << 7) | ((t >> 8) & 0x7F);
    const std::uint32_t n2 = (n1 << 7) | ((t >> 16) & 0x7F);
    arc.opened = opened;
    arc.number = third ? n2 : second ? n1 : t & 0x3F;
    arc.size = 1 + two + (opened ^ 1) + second + third;
    return ((head >> 6) & 1 & ~(two & (b1 >> 7)) & ~(third & (t >> 23))) != 0;
  }

  // The arc at `p`, whatever its length, checking every byte against the end
  // of the file and every value read.
  [[gnu::noinline]] ArcShape any_arc(const std::uint8_t* const start, std::uint64_t label_count,
                                     std::size_t states) {
    const std::uint8_t* const end = end_;
    const std::uint8_t* p = start;
    if (p == end) [[unlikely]] end_of_file_at(p);
    std::uint8_t b = *p++;
    if (!(b & f::kArcStart)) [[unlikely]] fail_at(p, "Bad arc", "get_arc", b);
    ArcShape arc{b, 0, 0, 0, 0};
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
    arc.label = static_cast<std::uint32_t>(label);
    if (p == end) [[unlikely]] end_of_file_at(p);
    arc.opened = (*p & f::kArcStart) != 0 ? 1 : 0;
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
      arc.number = static_cast<std::uint32_t>(n);
    }
    arc.size = static_cast<std::size_t>(p - start);
    return arc;
  }

  // An arc the counting pass accepted, whatever its length.
  [[gnu::noinline]] static ArcShape checked_arc(const std::uint8_t* const start) {
    const std::uint8_t* p = start;
    std::uint8_t b = *p++;
    ArcShape arc{b, 0, 0, 0, 0};
    std::uint64_t label = b & ((1u << f::kArcFirstLabelBits) - 1);
    while (b & f::kArcMore) {
      b = *p++;
      label = push_bits(label, b);
    }
    arc.label = static_cast<std::uint32_t>(label);
    arc.opened = (*p & f::kArcStart) != 0 ? 1 : 0;
    if (!arc.opened) {
      b = *p++;
      std::uint64_t n = b & 0x3F;
      while (b & 0x80) {
        b = *p++;
        n = push_bits(n, b);
      }
      arc.number = static_cast<std::uint32_t>(n);
    }
    arc.size = static_cast<std::size_t>(p - start);
    return arc;
  }
  // The counting pass's words for the placing pass: label, target, whether
  // the target was made by its marker, whether the arc is its state's last
  // (from the top bit down: label << (target_bits + 2) | target << 2 |
  // made << 1 | last).
  struct PackedArcs {
    int target_bits = 0;  // 0: the arcs are not packed
    // Written before they are read: growing them clears nothing.
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t room = 0;
    std::size_t size = 0;

    // Room for n words, keeping the first `used`.
    void grow(std::size_t n, std::size_t used) {
      auto bigger = std::make_unique_for_overwrite<std::uint32_t[]>(n);
      std::copy(words.get(), words.get() + used, bigger.get());
      words = std::move(bigger);
      room = n;
    }
  };

  // Where the counting pass stands.  The stack holds the states below the
  // top, from entry 1 on; `depth` counts the states on the stack, the top
  // included.
  struct Counting {
    const std::uint8_t* p;
    std::uint32_t* first;
    std::uint8_t* final;
    std::uint32_t* stack;
    std::uint32_t* words;  // the next arc's word, when packing
    std::size_t depth;
    std::uint32_t current;
    std::uint32_t states;
  };

  // Counts one arc read at c.p.
  template <bool kPack>
  [[gnu::always_inline]] static void count_one(Counting& c, const ArcShape& arc, int label_shift) {
    c.p += arc.size;
    const std::uint32_t last = (arc.head >> 5) & 1;
    const std::uint32_t target = arc.opened ? c.states : arc.number;
    const std::uint32_t made = target == c.states ? 1 : 0;
    ++c.first[c.current + 1];
    if constexpr (kPack) *c.words++ = (arc.label << label_shift) | (target << 2) | (arc.opened << 1) | last;
    // The slot of state `states` is written whether or not this arc makes
    // it: the arc that does writes it again.
    c.final[c.states] = static_cast<std::uint8_t>((arc.head >> 4) & made);
    c.states += made;
    // Made by its marker: the new state goes on top (taking the place of the
    // current one when this was its last arc); otherwise the last arc takes
    // its state off.  The current state is written to the slot it would take
    // whether or not it goes there.
    const std::uint32_t push = arc.opened & (last ^ 1);
    const std::uint32_t pop = (arc.opened ^ 1) & last;
    c.stack[c.depth] = c.current;
    const std::uint32_t below = c.stack[c.depth - 1];
    c.current = arc.opened ? target : pop ? below : c.current;
    c.depth = c.depth + push - pop;
  }

  // Counts up to `n` short arcs, each with kShortArcBytes readable; stops
  // before an arc that is not short or whose values need a check, and when
  // the stack empties.  Calls nothing, so that all it works on stays in
  // registers.
  template <bool kPack>
  [[gnu::noinline]] static std::size_t count_short(Counting& state, std::size_t n, std::uint64_t label_count,
                                                   int label_shift) {
    const std::uint8_t* p = state.p;
    std::uint32_t* const first = state.first;
    std::uint8_t* const final = state.final;
    std::uint32_t* const stack = state.stack;
    std::uint32_t* words = state.words;
    std::size_t depth = state.depth;
    std::uint32_t current = state.current;
    std::uint32_t states = state.states;
    const std::uint32_t label_scale = std::uint32_t{1} << label_shift;
    // With words, where they end counts the arcs.
    std::uint32_t* const words_end = words + (kPack ? n : 0);
    std::size_t counted = 0;
    while (kPack ? words != words_end : counted != n) {
      const std::uint8_t* q = p;
      const std::uint32_t head = *q++;
      std::uint32_t label = head & ((1u << f::kArcFirstLabelBits) - 1);
      if (head & f::kArcMore) {
        const std::uint32_t b = *q++;
        if (b & f::kArcMore) break;
        label = (label << 7) | b;
      }
      // No start bit makes the label too large for any alphabet.
      if (label + (std::uint64_t{~head & f::kArcStart} << 56) >= label_count) break;
      const std::uint32_t last = (head >> 5) & 1;
      const std::uint32_t t = *q;
      std::uint32_t target = states;
      if (t & f::kArcStart) {
        // A new state, whose arcs follow: it takes the top of the stack when
        // this is the current state's last arc, else goes on top.
        final[states] = static_cast<std::uint8_t>((head >> 4) & 1);
        ++states;
        ++first[current + 1];
        stack[depth] = current;
        depth += last ^ 1;
        current = target;
        if constexpr (kPack) *words++ = label * label_scale + (target << 2) + 2 + last;
      } else {
        ++q;
        std::uint32_t number = t & 0x3F;
        if (t & 0x80) {
          std::uint32_t b = *q++;
          number = (number << 7) | (b & 0x7F);
          if (b & 0x80) {
            b = *q++;
            if (b & 0x80) break;
            number = (number << 7) | b;
          }
        }
        if (number > states) break;
        // A state of that number, made now (without arcs) when it is the
        // next: few are.
        if (number == states) [[unlikely]] {
          final[states] = static_cast<std::uint8_t>((head >> 4) & 1);
          ++states;
        }
        // The last arc takes the current state off the stack.
        ++first[current + 1];
        stack[depth] = current;
        current = last ? stack[depth - 1] : current;
        depth -= last;
        target = number;
        if constexpr (kPack) *words++ = label * label_scale + (target << 2) + last;
        if (depth == 0) {
          p = q;
          if constexpr (!kPack) ++counted;
          break;
        }
      }
      p = q;
      if constexpr (!kPack) ++counted;
    }
    if constexpr (kPack) counted = static_cast<std::size_t>(words - state.words);
    state = {p, first, final, stack, words, depth, current, states};
    return counted;
  }

  // Counting: first_arc[s + 1] becomes the number of arcs of state s, final
  // holds each state's final mark; returns the number of states made.  The
  // tables hold `room` states (first_arc one entry more) and grow while there
  // are more.  With `kPack`, each arc's word is added to `packed`, which is
  // sized to the arcs.  The stack is left as deep as the placing pass needs.
  template <bool kPack>
  [[gnu::noinline]] std::uint32_t count_arcs(std::uint64_t label_count, std::vector<std::uint32_t>& first_table,
                                             std::vector<std::uint8_t>& final_table,
                                             std::vector<std::uint32_t>& stack_table, PackedArcs& packed) {
    const int label_shift = packed.target_bits + 2;
    stack_table[0] = 0;
    Counting c{pos_, first_table.data(), final_table.data(), stack_table.data(), packed.words.get(), 1, 0, 1};
    std::size_t arcs = 0;
    while (c.depth != 0) {
      // Each arc makes at most one state, one word and one entry on the
      // stack: the tables are checked once for as many arcs as they have
      // room for.
      if (c.states >= final_table.size()) {
        const std::size_t room = 2 * final_table.size();
        first_table.resize(room + 1);
        final_table.resize(room);
      }
      if (c.depth >= stack_table.size()) stack_table.resize(2 * stack_table.size());
      if (kPack && arcs >= packed.room) packed.grow(std::max<std::size_t>(64, 2 * packed.room), arcs);
      c.first = first_table.data();
      c.final = final_table.data();
      c.stack = stack_table.data();
      if constexpr (kPack) c.words = packed.words.get() + arcs;
      std::size_t n = std::min(final_table.size() - c.states, stack_table.size() - c.depth);
      if (kPack) n = std::min(n, packed.room - arcs);
      // Short arcs are decoded without checks while kShortArcBytes are left
      // at each; a short arc takes at most 5 bytes.  Every state but the
      // first takes an arc of at least one byte, so with fewer bytes than
      // 2^32 - 2 the state numbers stay below UINT32_MAX.
      const auto left = static_cast<std::uint64_t>(end_ - c.p);
      const std::size_t short_arcs =
          left >= kShortArcBytes && left < UINT32_MAX - 2 ? (left - kShortArcBytes) / 5 + 1 : 0;
      const std::size_t limit = std::min(n, short_arcs);
      const std::size_t counted = limit != 0 ? count_short<kPack>(c, limit, label_count, label_shift) : 0;
      arcs += counted;
      if (c.depth == 0) break;
      if (limit != 0 && counted == limit) continue;
      // The arc at c.p is not short, or its values need a check, or too few
      // bytes are left: the general path reads it, and reports a fault.
      const ArcShape arc = any_arc(c.p, label_count, c.states);
      count_one<kPack>(c, arc, label_shift);
      ++arcs;
    }
    pos_ = c.p;
    packed.size = arcs;
    // Targets are below the states made.
    if (c.states - 1 > (std::uint32_t{1} << packed.target_bits) - 1) packed.target_bits = 0;
    return c.states;
  }

  // Placing from the counting pass's words: each arc is stored at its place,
  // from first[s] on for state s.  `stack` has room for the deepest the
  // counting went.
  static void place_packed(const PackedArcs& packed, const std::uint32_t* first, Arc* arcs, std::uint32_t* stack) {
    const int target_bits = packed.target_bits;
    const std::uint32_t target_mask = (std::uint32_t{1} << target_bits) - 1;
    std::size_t depth = 1;
    std::uint32_t place = 0;  // of the current state's next arc
    stack[0] = 0;
    for (std::size_t i = 0; i < packed.size; ++i) {
      const std::uint32_t word = packed.words[i];
      const std::uint32_t last = word & 1;
      const std::uint32_t opened = (word >> 1) & 1;
      const std::uint32_t target = (word >> 2) & target_mask;
      arcs[place] = {word >> (target_bits + 2), target};
      ++place;
      const std::uint32_t push = opened & (last ^ 1);
      const std::uint32_t pop = (opened ^ 1) & last;
      stack[depth] = place;
      const std::uint32_t below = stack[depth - 1];
      // Selected with masks: a branch on these would guess wrong half of
      // the time.  first[target] can be read for any target.
      const std::uint32_t opened_mask = 0u - opened;
      const std::uint32_t pop_mask = 0u - pop;
      const std::uint32_t kept = (below & pop_mask) | (place & ~pop_mask);
      place = (first[target] & opened_mask) | (kept & ~opened_mask);
      depth = depth + push - pop;
    }
  }

  // Placing from the bytes: reads the arcs counted, from `p` on, again.
  // `end` is the end of the bytes, which short arcs need.
  [[gnu::noinline]] static void place_arcs(const std::uint8_t* p, const std::uint8_t* end, const std::uint32_t* first,
                                           Arc* arcs, std::uint32_t* stack) {
    const std::uintptr_t short_last =
        end - p >= kShortArcBytes ? reinterpret_cast<std::uintptr_t>(end - kShortArcBytes) : 0;
    std::size_t depth = 1;
    std::uint32_t place = 0;  // of the current state's next arc
    std::uint32_t states = 1;
    stack[0] = 0;
    do {
      ArcShape arc;
      bool fast = reinterpret_cast<std::uintptr_t>(p) <= short_last;
      if (fast) [[likely]]
        fast = short_arc(p, arc);
      if (!fast) [[unlikely]]
        arc = checked_arc(p);
      p += arc.size;
      const std::uint32_t last = (arc.head >> 5) & 1;
      const std::uint32_t target = arc.opened ? states : arc.number;
      states += target == states ? 1 : 0;
      arcs[place] = {arc.label, target};
      ++place;
      const std::uint32_t push = arc.opened & (last ^ 1);
      const std::uint32_t pop = (arc.opened ^ 1) & last;
      stack[depth] = place;
      const std::uint32_t below = stack[depth - 1];
      place = arc.opened ? first[target] : pop ? below : place;
      depth = depth + push - pop;
    } while (depth != 0);
  }

  // Bits that hold every number below `n`.
  static int bits_for(std::uint64_t n) {
    int bits = 0;
    while (bits < 64 && (n - 1) >> bits != 0) ++bits;
    return bits;
  }

  // Drops the room a table grew past what it holds, unless it is little.
  template <typename T>
  static void fit(std::vector<T>& table) {
    if (table.capacity() - table.size() > table.size() / 16 + 16) table.shrink_to_fit();
  }

  bool read_arcs(Network& net, std::int64_t state_count, std::int64_t arc_count, bool counts_checked) {
    step_ = "GET_ARCS_AND_STATES";
    std::vector<std::uint8_t> final{0};
    // Counting makes first_arc[s + 1] the number of arcs of state s; their
    // sums are then where the arcs of each state go.
    std::vector<std::uint32_t>& first_arc = net.first_arc;
    first_arc.assign(2, 0);
    std::size_t arcs_read = 0;
    if (arc_count > 0) {
      // The recorded counts size the tables; wrong ones cost only growth.
      // The slot past the last state spares them a growth at the end.
      const std::size_t room = std::max<std::size_t>(affordable(state_count) + 1, 2);
      first_arc.assign(room + 1, 0);
      final.assign(room, 0);
      std::vector<std::uint32_t> stack(64);
      // Arcs are packed when the labels and the states the record announces
      // fit in 30 bits; a target past them unpacks them.
      PackedArcs packed;
      const std::size_t labels = net.labels.size();
      const int label_bits = bits_for(std::max<std::size_t>(labels, 1));
      const int target_bits = bits_for(room);
      const std::uint8_t* const arcs_start = pos_;
      std::uint32_t states = 0;
      if (label_bits + target_bits <= 30) {
        packed.target_bits = target_bits;
        packed.grow(std::max<std::size_t>(affordable(arc_count), 64), 0);
        states = count_arcs<true>(labels, first_arc, final, stack, packed);
      } else {
        states = count_arcs<false>(labels, first_arc, final, stack, packed);
      }
      if (packed.target_bits == 0) packed.words.reset();
      first_arc.resize(states + 1);
      final.resize(states);
      std::uint32_t* first = first_arc.data();
      for (std::size_t s = 1; s <= states; ++s) first[s] += first[s - 1];
      arcs_read = first[states];
      net.arcs.resize(arcs_read);
      if (packed.target_bits != 0)
        place_packed(packed, first, net.arcs.data(), stack.data());
      else
        place_arcs(arcs_start, end_, first, net.arcs.data(), stack.data());
    }
    final[0] = (net.flags & f::kFlagStartFinal) ? 1 : 0;
    fit(first_arc);
    fit(final);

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
