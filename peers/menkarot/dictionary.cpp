#include "peers/menkarot/dictionary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "peers/menkarot/format.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"

namespace menkarot {

static_assert(kMaxDataFileBytes <= std::numeric_limits<std::uint32_t>::max());
static_assert(kMaxKeyBytes <= std::numeric_limits<std::uint16_t>::max());
static_assert(kMaxHeadwordBytes <= std::numeric_limits<std::uint16_t>::max());

namespace {

// The shortest index entry line: a one-byte key, TAB, "0", TAB, "1", LF.
constexpr std::size_t kShortestIndexLine = 6;
constexpr std::size_t kHeaderFields = 5;
constexpr std::size_t kChecksumDigits = 16;
// Decimal digits of the largest number the index may hold (kMaxDataFileBytes).
constexpr std::size_t kMaxNumberDigits = 10;

bool is_utf8(std::string_view text) {
  for (platform::Utf8Reader r(text); !r.done();) {
    if (r.next() == platform::kInvalidCodePoint) return false;
  }
  return true;
}

// A file name for messages: shown as UTF-8 whatever the caller's bytes are.
std::string display_name(std::string_view path) {
  return is_utf8(path) ? std::string(path) : platform::utf8_from_cp1252(path);
}

// A plain decimal number: digits only, no sign, no spaces, at most `max`.
// Inlined: every index line has two.
[[gnu::always_inline]] inline std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max) {
  // Empty or too long: the size less one wraps past the limit when empty.
  if (text.size() - 1 >= kMaxNumberDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value > max) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parse_checksum(std::string_view text) {
  if (text.size() != kChecksumDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// Cuts `text` at every `separator`.
std::vector<std::string_view> fields_of(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// Cuts `text` at its `separator`s into `fields`; false unless there are
// exactly three.
bool three_fields(std::string_view text, char separator, std::string_view (&fields)[3]) {
  const std::size_t first = text.find(separator);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(separator, first + 1);
  if (second == std::string_view::npos || text.find(separator, second + 1) != std::string_view::npos) return false;
  fields[0] = text.substr(0, first);
  fields[1] = text.substr(first + 1, second - first - 1);
  fields[2] = text.substr(second + 1);
  return true;
}

// Reads a whole regular file of at most `max_bytes`.  Returns the reason of a
// failure, or the empty text; `missing` tells whether the file does not exist.
std::string read_whole_file(const std::string& path, std::uint64_t max_bytes, std::string& out,
                            bool& missing) {
  const platform::FileFailure why = platform::read_regular_file(path, max_bytes, out);
  missing = why.kind == platform::FileFailure::kOpen && why.error == ENOENT;
  switch (why.kind) {
    case platform::FileFailure::kNone:
      return {};
    case platform::FileFailure::kOpen:
      return std::string("cannot open: ") + std::strerror(why.error);
    case platform::FileFailure::kNotRegular:
      return "not a regular file";
    case platform::FileFailure::kTooLarge:
      return "file too large (at most " + std::to_string(max_bytes) + " bytes)";
    case platform::FileFailure::kRead:
      return std::string("cannot read: ") + std::strerror(why.error);
    case platform::FileFailure::kShrank:
      break;
  }
  return "file shrank while it was read";
}

// As read_whole_file, trying a non-ASCII path once more read as Windows-1252.
std::string read_named_file(std::string_view path, std::uint64_t max_bytes, std::string& out) {
  bool missing = false;
  std::string why = read_whole_file(std::string(path), max_bytes, out, missing);
  if (why.empty() || !missing) return why;
  const std::string utf8 = platform::utf8_from_cp1252(path);
  if (utf8 == path) return why;
  std::string retried = read_whole_file(utf8, max_bytes, out, missing);
  // Missing under both names: say so; found under the second: its reason.
  return missing ? why : retried;
}

// Reads the index line by line; every line ends with LF.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }
  std::size_t line_number() const { return line_; }
  // The next line without its LF, or nothing when the text ends without one.
  std::optional<std::string_view> next() {
    const std::size_t end = text_.find('\n', pos_);
    ++line_;
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;
};

// The key table's hash: FNV-1a, its high bits folded into the low ones that
// choose the cell.
std::uint64_t key_hash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

}  // namespace

std::string LoadError::to_string() const {
  std::string text = file;
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": " + message;
}

std::string_view Dictionary::key_of(const Slot& slot) const {
  return std::string_view(data_).substr(slot.offset, slot.key_length);
}

LoadResult Dictionary::load(std::string_view data_path, std::string_view index_path) {
  LoadResult result;
  std::string data;
  std::string index;
  if (std::string why = read_named_file(data_path, kMaxDataFileBytes, data); !why.empty()) {
    result.error = {display_name(data_path), 0, why};
    return result;
  }
  if (std::string why = read_named_file(index_path, kMaxIndexFileBytes, index); !why.empty()) {
    result.error = {display_name(index_path), 0, why};
    return result;
  }
  return parse(std::move(data), index, display_name(data_path), display_name(index_path));
}

LoadResult Dictionary::parse(std::string data, std::string_view index, std::string_view data_name,
                             std::string_view index_name) {
  // Well-formed files, the usual case, are checked with one pass over the
  // data for its checksum and its control bytes together.  Any fault is
  // looked for again entry by entry, so that the message names the first one.
  LoadResult result = parse_checked(data, index, data_name, index_name, true);
  if (result.dictionary) return result;
  return parse_checked(data, index, data_name, index_name, false);
}

LoadResult Dictionary::parse_checked(std::string& data, std::string_view index, std::string_view data_name,
                                     std::string_view index_name, bool skip_counted) {
  LoadResult result;
  const auto fail = [&](std::string_view file, std::size_t line, std::string message) {
    result.error = {std::string(file), line, std::move(message)};
    return std::move(result);
  };
  if (data.size() > kMaxDataFileBytes) return fail(data_name, 0, "file too large");
  if (index.size() > kMaxIndexFileBytes) return fail(index_name, 0, "file too large");

  LineReader lines(index);
  if (lines.done()) return fail(index_name, 1, "empty file, expected the index header");
  const auto header = lines.next();
  if (!header) return fail(index_name, 1, "header line does not end with a line end");
  const std::vector<std::string_view> h = fields_of(*header, ' ');
  if (h.size() != kHeaderFields || h[0] != kIndexMagic) {
    return fail(index_name, 1,
                "not a dictionary index (expected \"" + std::string(kIndexMagic) +
                    " VERSION ENTRIES BYTES CHECKSUM\")");
  }
  const auto version = parse_decimal(h[1], std::numeric_limits<std::uint32_t>::max());
  if (!version) return fail(index_name, 1, "bad format version \"" + printable(h[1]) + "\"");
  if (*version != kFormatVersion) {
    return fail(index_name, 1,
                "format version " + std::to_string(*version) + ", this engine reads version " +
                    std::to_string(kFormatVersion));
  }
  const auto count = parse_decimal(h[2], index.size() / kShortestIndexLine);
  if (!count) return fail(index_name, 1, "bad entry count \"" + printable(h[2]) + "\"");
  const auto data_bytes = parse_decimal(h[3], kMaxDataFileBytes);
  if (!data_bytes) return fail(index_name, 1, "bad data size \"" + printable(h[3]) + "\"");
  const auto checksum = parse_checksum(h[4]);
  if (!checksum) return fail(index_name, 1, "bad checksum \"" + printable(h[4]) + "\"");
  if (*data_bytes != data.size()) {
    return fail(index_name, 1,
                "does not belong to " + std::string(data_name) + ": it describes " +
                    std::to_string(*data_bytes) + " bytes, the file has " + std::to_string(data.size()));
  }
  std::size_t control_bytes = 0;
  if (*checksum != fnv1a64_counting_controls(data, control_bytes)) {
    return fail(index_name, 1,
                "does not belong to " + std::string(data_name) + ": the checksum differs");
  }

  // Entries that follow one another from the first byte to the last, each
  // with its key, a TAB, a headword, a TAB and its LF where the index says,
  // hold three control bytes each at least; when the data holds no more than
  // that, no headword or record holds one.  The loop below proves the rest
  // when it ends without a fault.
  const bool fields_clean = skip_counted && control_bytes == 3 * *count;
  auto dictionary = std::unique_ptr<Dictionary>(new Dictionary());
  std::vector<Slot>& slots = dictionary->slots_;
  slots.reserve(static_cast<std::size_t>(*count));
  const std::string_view bytes(data);
  std::uint64_t next_offset = 0;
  std::string_view previous_key;
  while (!lines.done()) {
    const auto line = lines.next();
    const std::size_t at = lines.line_number();
    if (!line) return fail(index_name, at, "last line does not end with a line end");
    if (slots.size() == *count) {
      return fail(index_name, at,
                  "more entries than the header's " + std::to_string(*count));
    }
    std::string_view f[3];
    if (!three_fields(*line, '\t', f)) return fail(index_name, at, "expected KEY TAB OFFSET TAB LENGTH");
    const std::string_view key = f[0];
    if (const auto why = key_problem(key); !why.empty()) {
      return fail(index_name, at, "key " + std::string(why));
    }
    if (!slots.empty() && key <= previous_key) {
      return fail(index_name, at,
                  (key == previous_key ? "duplicate key \"" : "key out of order: \"") +
                      printable(key) + "\" after \"" + printable(previous_key) + "\"");
    }
    const auto offset = parse_decimal(f[1], kMaxDataFileBytes);
    if (!offset) return fail(index_name, at, "bad offset \"" + printable(f[1]) + "\"");
    const auto length = parse_decimal(f[2], kMaxDataFileBytes);
    if (!length) return fail(index_name, at, "bad length \"" + printable(f[2]) + "\"");
    if (*offset != next_offset) {
      return fail(index_name, at,
                  "entry starts at byte " + std::to_string(*offset) + ", expected " +
                      std::to_string(next_offset) + " (entries follow one another)");
    }
    if (*offset + *length >= data.size()) {
      return fail(index_name, at, "entry runs past the end of " + std::string(data_name));
    }

    // The entry's own line in the data file.
    const std::size_t data_line = slots.size() + 1;
    const std::string_view entry = bytes.substr(*offset, *length);
    if (bytes[*offset + *length] != '\n') {
      return fail(data_name, data_line, "entry does not end with a line end where the index says");
    }
    if (entry.size() <= key.size() || entry.substr(0, key.size()) != key ||
        entry[key.size()] != '\t') {
      return fail(data_name, data_line,
                  "entry does not start with its key \"" + printable(key) + "\" and a TAB");
    }
    const std::string_view rest = entry.substr(key.size() + 1);
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) {
      return fail(data_name, data_line, "no TAB between the headword and the record");
    }
    const std::string_view headword = rest.substr(0, tab);
    if (fields_clean) {
      if (headword.empty() || headword.size() > kMaxHeadwordBytes) {
        return fail(data_name, data_line, "headword " + std::string(headword_problem(headword)));
      }
    } else {
      if (const auto why = headword_problem(headword); !why.empty()) {
        return fail(data_name, data_line, "headword " + std::string(why));
      }
      if (const auto why = record_problem(rest.substr(tab + 1)); !why.empty()) {
        return fail(data_name, data_line, "record " + std::string(why));
      }
    }
    slots.push_back(Slot{static_cast<std::uint32_t>(*offset), static_cast<std::uint32_t>(*length),
                         static_cast<std::uint16_t>(key.size()),
                         static_cast<std::uint16_t>(headword.size())});
    previous_key = key;
    next_offset = *offset + *length + 1;
  }
  if (slots.size() != *count) {
    return fail(index_name, 1,
                "the header announces " + std::to_string(*count) + " entries, the index holds " +
                    std::to_string(slots.size()));
  }
  if (next_offset != data.size()) {
    return fail(data_name, slots.size() + 1, "bytes after the last entry");
  }
  dictionary->data_ = std::move(data);
  result.dictionary = std::move(dictionary);
  return result;
}

Dictionary::Found Dictionary::found_at(const Slot& slot) const {
  const std::string_view line = std::string_view(data_).substr(slot.offset, slot.line_length);
  const std::string_view rest = line.substr(slot.key_length + 1u);
  return Found{rest.substr(0, slot.headword_length), rest.substr(slot.headword_length + 1u)};
}

void Dictionary::build_key_table() const {
  // At least twice as many cells as keys, so that a miss, the usual
  // question, ends after a probe or two.
  std::size_t cells = 16;
  while (cells < 2 * slots_.size()) cells *= 2;
  std::vector<std::uint32_t> table(cells, 0);
  const std::size_t mask = cells - 1;
  key_bytes_ = {};
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    for (const char c : key_of(slots_[i])) key_bytes_.set(static_cast<unsigned char>(c));
    std::size_t at = static_cast<std::size_t>(key_hash(key_of(slots_[i]))) & mask;
    while (table[at] != 0) at = (at + 1) & mask;
    table[at] = static_cast<std::uint32_t>(i + 1);
  }
  key_table_ = std::move(table);
}

const Dictionary::Slot* Dictionary::find_in_key_table(std::string_view key) const {
  // A byte that no key holds rules the key out before the table is read
  // (a Basque word's spellings with an elision, say, against Basque keys
  // that hold no apostrophe).
  for (const char c : key) {
    if (!key_bytes_.test(static_cast<unsigned char>(c))) return nullptr;
  }
  const std::size_t mask = key_table_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(key_hash(key)) & mask;; at = (at + 1) & mask) {
    const std::uint32_t cell = key_table_[at];
    if (cell == 0) return nullptr;
    const Slot& slot = slots_[cell - 1];
    if (slot.key_length == key.size() && key_of(slot) == key) return &slot;
  }
}

std::optional<Dictionary::Found> Dictionary::find(std::string_view key) const {
  if (!key_table_ready_.load(std::memory_order_acquire) &&
      finds_.fetch_add(1, std::memory_order_relaxed) + 1 >= kFindsBeforeKeyTable) {
    std::call_once(key_table_built_, [this] {
      build_key_table();
      key_table_ready_.store(true, std::memory_order_release);
    });
  }
  if (key_table_ready_.load(std::memory_order_acquire)) {
    const Slot* slot = find_in_key_table(key);
    if (slot == nullptr) return std::nullopt;
    return found_at(*slot);
  }
  const auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                                   [this](const Slot& s, std::string_view k) { return key_of(s) < k; });
  if (it == slots_.end() || key_of(*it) != key) return std::nullopt;
  return found_at(*it);
}

Dictionary::Range Dictionary::prefix_range(std::string_view prefix) const {
  const auto first = std::lower_bound(slots_.begin(), slots_.end(), prefix,
                                      [this](const Slot& s, std::string_view p) { return key_of(s) < p; });
  // Past the run of keys that start with the prefix: the first key whose
  // leading bytes compare greater than it.
  const auto last = std::upper_bound(first, slots_.end(), prefix, [this](std::string_view p, const Slot& s) {
    return p < key_of(s).substr(0, p.size());
  });
  return Range{static_cast<std::size_t>(first - slots_.begin()), static_cast<std::size_t>(last - first)};
}

std::optional<Dictionary::Headword> Dictionary::at(std::size_t position) const {
  if (position >= slots_.size()) return std::nullopt;
  const Slot& slot = slots_[position];
  const std::string_view line = std::string_view(data_).substr(slot.offset, slot.line_length);
  return Headword{line.substr(0, slot.key_length), line.substr(slot.key_length + 1u, slot.headword_length)};
}

}  // namespace menkarot
