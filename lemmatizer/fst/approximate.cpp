#include "approximate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

#include "lookup.h"

namespace vastrel::fst {
namespace {

// A character: one byte, or a joining byte and the byte after it.
using Char = std::uint16_t;

// Cuts texts into characters, as the options say.
class CharReader {
 public:
  explicit CharReader(const ApproximateOptions& options) {
    for (const char c : options.joining_bytes) kind_[static_cast<std::uint8_t>(c)] = kJoining;
    for (const char c : options.ignored_bytes) kind_[static_cast<std::uint8_t>(c)] = kIgnored;
  }
  // Feeds one byte; `pending` holds a joining byte waiting for its partner.
  // Returns true with `out` set when a character is complete.
  bool feed(std::uint8_t byte, std::uint8_t& pending, Char& out) const {
    if (kind_[byte] == kIgnored) return false;
    if (pending == 0 && kind_[byte] == kJoining) {
      pending = byte;
      return false;
    }
    out = pending != 0 ? static_cast<Char>(pending << 8 | byte) : byte;
    pending = 0;
    return true;
  }
  bool ignored(std::uint8_t byte) const { return kind_[byte] == kIgnored; }
  bool joining(std::uint8_t byte) const { return kind_[byte] == kJoining; }
  // A joining byte at the end of a text is a character of its own.
  static Char lone(std::uint8_t pending) { return static_cast<Char>(pending << 8); }

 private:
  enum Kind : std::uint8_t { kPlain, kJoining, kIgnored };
  std::array<std::uint8_t, 256> kind_{};
};

struct Frame {
  std::uint32_t state;
  std::uint32_t next_arc;
  std::uint32_t depth;      // characters spelled so far
  std::uint32_t text_size;  // bytes spelled so far
  std::uint8_t pending;     // a joining byte not yet completed
};

// The rows of edit distances along the current path: row d holds the
// distances of the first d characters spelled to every prefix of the word,
// each capped at edits + 1.  Only a band of each row is kept up to date.
class Rows {
 public:
  Rows(const std::vector<Char>& word, int edits) : word_(word), n_(word.size()), edits_(static_cast<std::uint8_t>(edits)) {
    const std::size_t max_depth = n_ + static_cast<std::size_t>(kMaxApproximateEdits) + 2;
    rows_.resize(max_depth * (n_ + 1));
    chars_.resize(max_depth);
    for (std::size_t j = 0; j <= n_; ++j) rows_[j] = static_cast<std::uint8_t>(j);
  }

  void set_edits(int edits) { edits_ = static_cast<std::uint8_t>(edits); }
  std::size_t depth_limit() const { return chars_.size(); }
  const std::uint8_t* row(std::size_t depth) const { return &rows_[depth * (n_ + 1)]; }

  // The row of depth + 1 from the rows above it, the character at depth + 1
  // being `c`; returns the row's smallest distance.  Only the band of
  // prefixes within edits_ of the depth is computed; the entry on each side
  // of it holds edits_ + 1, which is all the next rows need to know of the
  // rest.
  std::uint8_t step(std::size_t depth, Char c) {
    const std::size_t i = depth + 1;
    const std::size_t k = edits_;
    const int beyond = static_cast<int>(k) + 1;
    const std::size_t lo = i > k ? i - k : 0;
    const std::size_t hi = std::min(n_, i + k);
    const std::uint8_t* above = row(depth);
    std::uint8_t* out = row(i);
    chars_[i] = c;
    const bool swap = depth >= 1;
    const Char before = swap ? chars_[depth] : 0;
    const std::uint8_t* two_above = swap ? row(depth - 1) : nullptr;
    int least = beyond;
    std::size_t j = lo;
    if (j == 0) {
      out[0] = static_cast<std::uint8_t>(std::min(above[0] + 1, beyond));
      least = out[0];
      j = 1;
    } else {
      out[j - 1] = static_cast<std::uint8_t>(beyond);
    }
    for (; j <= hi; ++j) {
      int d = std::min(above[j] + 1, out[j - 1] + 1);
      d = std::min(d, above[j - 1] + (c == word_[j - 1] ? 0 : 1));
      if (swap && j >= 2 && c == word_[j - 2] && before == word_[j - 1] && c != before)
        d = std::min(d, two_above[j - 2] + 1);
      d = std::min(d, beyond);
      out[j] = static_cast<std::uint8_t>(d);
      least = std::min(least, d);
    }
    if (hi + 1 <= n_) out[hi + 1] = static_cast<std::uint8_t>(beyond);
    return static_cast<std::uint8_t>(least);
  }

  // The distance of the text spelled to the whole word, edits_ + 1 or more
  // when it is further.
  std::uint8_t distance(std::size_t depth) const { return depth + edits_ < n_ ? 255 : row(depth)[n_]; }

  // The distance of a text whose last character is a lone joining byte.
  std::uint8_t distance_with_lone(std::size_t depth, std::uint8_t pending) {
    if (depth + 1 >= chars_.size()) return 255;
    step(depth, CharReader::lone(pending));
    return distance(depth + 1);
  }

 private:
  std::uint8_t* row(std::size_t depth) { return &rows_[depth * (n_ + 1)]; }

  const std::vector<Char>& word_;
  std::size_t n_;
  std::uint8_t edits_;
  std::vector<std::uint8_t> rows_;
  std::vector<Char> chars_;  // chars_[d]: the d-th character spelled (from 1)
};

// Notes the texts found and how many paths spell each.  Its storage is kept
// from one walk to the next: a walk notes a text at every final state it
// reaches within the edits, often the same text many times.
class Found {
 public:
  void clear() {
    pool_.clear();
    entries_.clear();
    ++generation_;
    if (generation_ == 0) {  // wrapped: no slot may look current
      std::fill(slots_.begin(), slots_.end(), Slot{});
      generation_ = 1;
    }
  }

  void note(std::string_view text, std::uint8_t distance) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(text) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = {generation_, static_cast<std::uint32_t>(entries_.size())};
        entries_.push_back({static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(text.size()), distance, 1});
        pool_ += text;
        return;
      }
      Entry& entry = entries_[slot.entry];
      if (this->text(entry) == text) {
        ++entry.readings;
        return;
      }
    }
  }

  // The texts in the order first found.
  std::vector<NearWord> words() const {
    std::vector<NearWord> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_) out.push_back({std::string(text(entry)), entry.distance, entry.readings});
    return out;
  }

 private:
  struct Entry {
    std::uint32_t begin;
    std::uint32_t size;
    std::uint8_t distance;
    std::uint32_t readings;
  };
  struct Slot {
    std::uint32_t generation = 0;
    std::uint32_t entry = 0;
  };

  std::string_view text(const Entry& entry) const { return std::string_view(pool_).substr(entry.begin, entry.size); }

  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = std::hash<std::string_view>{}(text(entries_[e])) & mask;
      while (slots_[i].generation == generation_) i = (i + 1) & mask;
      slots_[i] = {generation_, e};
    }
  }

  std::string pool_;  // the texts, one after another
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // open addressing, a power of two long
  std::uint32_t generation_ = 1;
};

// One walk per edit count, every arc tried: the simple form of the search.
class PlainWalk {
 public:
  PlainWalk(const Network& net, const std::vector<Char>& word, const ApproximateOptions& options)
      : net_(net), reader_(options), rows_(word, 1) {
    texts_.reserve(net.labels.size());
    for (const Label& label : net.labels) {
      const SymbolId s = label.on(options.side);
      usable_.push_back(s != kOther && s >= 0);
      texts_.push_back(s == kEpsilon || s < 0 || s == kOther ? std::string() : symbols().text(s));
    }
  }

  // Walks once with at most `edits` edits; returns false when the budget ran out.
  bool run(int edits, std::uint64_t& visits, std::uint64_t budget) {
    edits_ = static_cast<std::uint8_t>(edits);
    rows_.set_edits(edits);
    found_.clear();
    std::string text;
    std::vector<Frame> stack;
    if (!enter(0, 0, 0, 0, text, stack, visits, budget)) return false;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next_arc == net_.first_arc[frame.state + 1]) {
        stack.pop_back();
        continue;
      }
      const Arc& arc = net_.arcs[frame.next_arc++];
      if (++visits > budget) return false;
      if (!usable_[arc.label]) continue;
      text.resize(frame.text_size);
      std::uint32_t depth = frame.depth;
      std::uint8_t pending = frame.pending;
      if (!spell(texts_[arc.label], depth, pending)) continue;
      text += texts_[arc.label];
      if (stack.size() >= kPathLimit) continue;
      if (!enter(arc.target, depth, static_cast<std::uint32_t>(text.size()), pending, text, stack, visits, budget))
        return false;
    }
    return true;
  }

  std::vector<NearWord> found() const { return found_.words(); }

 private:
  // Spells a label's text after `depth` characters; false when no prefix of
  // the word is within reach any more.
  bool spell(const std::string& label_text, std::uint32_t& depth, std::uint8_t& pending) {
    for (const char byte : label_text) {
      Char c = 0;
      if (!reader_.feed(static_cast<std::uint8_t>(byte), pending, c)) continue;
      if (depth + 1 >= rows_.depth_limit() || rows_.step(depth, c) > edits_) return false;
      ++depth;
    }
    return true;
  }

  bool enter(std::uint32_t state, std::uint32_t depth, std::uint32_t text_size, std::uint8_t pending,
             const std::string& text, std::vector<Frame>& stack, std::uint64_t& visits, std::uint64_t budget) {
    if (++visits > budget) return false;
    if (net_.final[state]) {
      // A text ending in a joining byte has that byte as its last character.
      const std::uint8_t edits = pending != 0 ? rows_.distance_with_lone(depth, pending) : rows_.distance(depth);
      if (edits >= 1 && edits <= edits_) found_.note(text, edits);
    }
    stack.push_back({state, net_.first_arc[state], depth, text_size, pending});
    return true;
  }

  const Network& net_;
  CharReader reader_;
  Rows rows_;
  std::uint8_t edits_ = 0;
  std::vector<std::string> texts_;    // by label: the text of its symbol on the side
  std::vector<std::uint8_t> usable_;  // by label: false for "**OTHER**", which spells no known character
  Found found_;
};

bool walkable(const Network& net, const ApproximateOptions& options) {
  return !net.compacted && options.max_edits >= 1 && options.max_edits <= kMaxApproximateEdits &&
         options.max_results != 0 && !net.final.empty() && net.first_arc.size() == net.final.size() + 1;
}

// The word cut into characters; empty when it has none or too many.
std::vector<Char> read_word(const CharReader& reader, std::string_view word) {
  std::vector<Char> chars;
  std::uint8_t pending = 0;
  for (const char byte : word) {
    Char c = 0;
    if (reader.feed(static_cast<std::uint8_t>(byte), pending, c)) chars.push_back(c);
  }
  if (pending != 0) chars.push_back(CharReader::lone(pending));
  if (chars.size() > kMaxApproximateChars) chars.clear();
  return chars;
}

void rank(std::vector<NearWord>& words, std::size_t max_results) {
  std::sort(words.begin(), words.end(), [](const NearWord& a, const NearWord& b) {
    if (a.edits != b.edits) return a.edits < b.edits;
    if (a.readings != b.readings) return a.readings > b.readings;
    return a.text < b.text;
  });
  if (words.size() > max_results) words.resize(max_results);
}

}  // namespace

ApproximateResult near_words_plain(const Network& net, std::string_view word, const ApproximateOptions& options) {
  ApproximateResult result;
  if (!walkable(net, options)) return result;
  const std::vector<Char> chars = read_word(CharReader(options), word);
  if (chars.empty()) return result;

  PlainWalk walk(net, chars, options);
  for (int edits = 1; edits <= options.max_edits; ++edits) {
    const bool complete = walk.run(edits, result.visits, options.visit_budget);
    std::vector<NearWord> words = walk.found();
    if (!complete) {
      // A cut walk keeps what the last whole walk found, with its counts.
      for (NearWord& w : result.words) {
        const auto same = std::find_if(words.begin(), words.end(), [&](const NearWord& x) { return x.text == w.text; });
        if (same == words.end()) {
          words.push_back(std::move(w));
        } else {
          *same = std::move(w);
        }
      }
      result.words = std::move(words);
      result.budget_exhausted = true;
      break;
    }
    result.words = std::move(words);
    if (result.words.size() >= options.max_results) break;
  }
  rank(result.words, options.max_results);
  return result;
}

namespace {

// The rows of edit distances as Rows keeps them, held as bit sets: level e of
// row i has bit j - 1 set when the first i characters spelled are within e
// edits of the word's first j characters (j from 1; the empty prefix is i
// edits away and needs no bit).  A step is a few operations a level, whatever
// the word's length: a match moves a level's bits one place up where the
// character stands in the word, an edit moves the level below into it.
class BitRows {
 public:
  static constexpr std::size_t kLevels = kMaxApproximateEdits + 1;
  static constexpr std::size_t kDepths = kMaxApproximateChars + kMaxApproximateEdits + 2;

  // Kept from one search to the next: `reset` makes them ready for a word.
  void reset(const std::vector<Char>& word, int edits) {
    word_ = &word;
    n_ = static_cast<int>(word.size());
    k_ = edits;
    valid_ = below(word.size());
    depth_limit_ = word.size() + static_cast<std::size_t>(kMaxApproximateEdits) + 2;
    // Before any character, the prefix of j characters is j edits away.
    for (std::size_t e = 0; e < kLevels; ++e)
      levels_[e] = static_cast<int>(e) <= k_ ? below(e) & valid_ : 0;
    same_[0] = 0;
    chars_[0] = 0;
  }

  // The bits below bit `count`.
  static std::uint64_t below(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  }

  std::size_t depth_limit() const { return depth_limit_; }

  // The prefixes of one or more characters within `e` edits at `depth`.
  std::uint64_t level(std::size_t depth, int e) const { return levels_[depth * kLevels + static_cast<std::size_t>(e)]; }

  // Positions of the word (bits) holding `c`.
  std::uint64_t same_as(Char c) const {
    std::uint64_t bits = 0;
    for (int p = 0; p < n_; ++p)
      if ((*word_)[static_cast<std::size_t>(p)] == c) bits |= std::uint64_t{1} << p;
    return bits;
  }

  // Row depth + 1 from the rows above, `c` (whose positions are `same`) the
  // character at depth + 1; returns whether some prefix of the word is still
  // within K edits, K being the edit count the rows were reset for.  (Each
  // level holds the one below it, so the top level tells.)
  template <int K>
  bool step(std::size_t depth, Char c, std::uint64_t same) {
    const std::size_t i = depth + 1;
    const std::uint64_t* above = &levels_[depth * kLevels];
    std::uint64_t* out = &levels_[i * kLevels];
    chars_[i] = c;
    same_[i] = same;
    // Swaps: this character is the word's letter at j - 2 and the one before
    // it the letter at j - 1 (two different letters).
    const std::uint64_t swapped = depth >= 1 && c != chars_[depth] ? (same << 1) & same_[depth] : 0;
    std::uint64_t lower = 0;       // this row's level e - 1
    std::uint64_t lower_diag = 0;  // the row above's level e - 1, one place up
#pragma GCC unroll 4
    for (std::size_t e = 0; e <= K; ++e) {
      // Prefixes one longer than those of the row above (the empty one is
      // depth edits away).
      const std::uint64_t diag = above[e] << 1 | (depth <= e ? 1u : 0u);
      std::uint64_t r = diag & same;
      if (e > 0) {
        // Substitution, a character too many, a letter left out.
        r |= lower_diag | above[e - 1] | lower << 1 | (i <= e - 1 ? 1u : 0u);
        if (swapped != 0) r |= ((above - kLevels)[e - 1] << 2 | (depth - 1 <= e - 1 ? 2u : 0u)) & swapped;
      }
      r &= valid_;
      out[e] = r;
      lower = r;
      lower_diag = diag;
    }
    return lower != 0 || i <= K;
  }

  // Whether the row at `depth` is at its last edit: no prefix within K - 1.
  template <int K>
  bool at_last_edit(std::size_t depth) const {
    return depth >= K && levels_[depth * kLevels + K - 1] == 0;
  }

  // Positions of the word whose letter, spelled next after `depth`, keeps the
  // rows within K edits when the row at `depth` is at its last edit: a match
  // after a prefix within K, or the first letter of a swap.
  template <int K>
  std::uint64_t matches_after(std::size_t depth) const {
    const std::uint64_t* above = &levels_[depth * kLevels];
    std::uint64_t at = above[K] << 1 | (depth <= K ? 1u : 0u);
    if (depth >= 1) {
      const std::uint64_t two = (above - kLevels)[K - 1] << 2 | (depth - 1 <= K - 1 ? 2u : 0u);
      at |= (two & same_[depth]) >> 1;
    }
    return at & valid_;
  }

  // The distance of the text spelled to the whole word, edits + 1 or more
  // when it is further.
  std::uint8_t distance(std::size_t depth) const {
    if (static_cast<int>(depth) + k_ < n_) return 255;
    const std::uint64_t whole = std::uint64_t{1} << (n_ - 1);
    for (int e = 0; e <= k_; ++e)
      if (level(depth, e) & whole) return static_cast<std::uint8_t>(e);
    return static_cast<std::uint8_t>(k_ + 1);
  }

  template <int K>
  std::uint8_t distance_with_lone(std::size_t depth, std::uint8_t pending) {
    if (depth + 1 >= depth_limit()) return 255;
    const Char c = CharReader::lone(pending);
    step<K>(depth, c, same_as(c));
    return distance(depth + 1);
  }

 private:
  const std::vector<Char>* word_ = nullptr;
  int n_ = 0;
  int k_ = 0;
  std::uint64_t valid_ = 0;  // a bit for each prefix of one or more characters
  std::size_t depth_limit_ = 0;
  std::array<std::uint64_t, kDepths * kLevels> levels_{};  // by depth, kLevels each
  std::array<std::uint64_t, kDepths> same_{};  // by depth: positions of the word holding its character
  std::array<Char, kDepths> chars_{};          // by depth: the character spelled there
};

struct FastFrame {
  std::uint32_t state;
  std::uint32_t next_arc;
  std::uint32_t end_arc;
  std::uint32_t depth;
  std::uint32_t label;  // of the arc taken into the state (none for the start)
  std::uint8_t pending;
  std::uint64_t allowed;  // masks of the first characters that can keep the word within reach
};

// What a walk keeps from one search to the next, so that a search allocates
// nothing once the first ones have run.
struct WalkStore {
  BitRows rows;
  std::vector<FastFrame> stack;
  std::vector<std::uint64_t> same_by_id;  // by character number of the network: its positions in the word
  std::array<std::uint64_t, kMaxApproximateChars> word_masks{};  // by position: its letter's mask
  // What can still come after a state, by the bytes it can reach and the
  // fewest characters it must still spell: for each edit count, the
  // prefixes of the word that can still end within reach, and up to which
  // depth the empty prefix can.  A small cache, filled as states are met;
  // `generation` tells this search's entries.
  struct Reached {
    std::uint64_t reach = 0;
    std::uint32_t generation = 0;
    std::uint8_t rest = 0;
    std::int8_t empty_depth = -1;  // the greatest depth at which the empty prefix can, -1 for none
    std::array<std::uint64_t, kMaxApproximateEdits + 1> prefixes{};  // by edit count
  };
  std::array<Reached, 1024> reached{};
  std::uint32_t generation = 0;
  std::string text;  // the text of the path, made when it is found
};

}  // namespace

// What every search of a NearWords shares.
struct NearWords::Tables {
  // A label as the walk reads it, its bytes read from no pending joining byte.
  struct LabelInfo {
    std::uint32_t text_begin = 0;  // into text_pool
    std::uint32_t text_size = 0;
    std::uint32_t chars_begin = 0;  // into char_pool
    std::uint32_t char_count = 0;
    std::uint64_t first = kAny;  // the mask of its first character, kAny when it has none
    std::uint64_t bytes = 0;     // the masks of all its compared bytes
    std::uint8_t trailing = 0;   // a joining byte it leaves waiting, or 0
    std::uint8_t plain = 0;      // bytes neither joining nor ignored: at least this many characters (capped)
    bool usable = false;         // false for "**OTHER**", which spells no known character
    bool neutral = true;         // spells no compared byte: a waiting joining byte goes through
  };
  static constexpr std::uint64_t kAny = ~std::uint64_t{0};
  static constexpr std::uint8_t kFar = 255;  // no final state within reach
  // What the walk reads of a state on entering it, in one place: a state
  // entered is seldom near the one before in memory.
  struct StateInfo {
    std::uint64_t reach = 0;  // the bytes within reach
    std::uint32_t begin = 0;  // its arcs
    std::uint32_t end = 0;
    std::uint8_t rest = kFar;  // the fewest characters to a final state
    std::uint8_t final = 0;
  };

  Tables(const Network& network, const ApproximateOptions& options)
      : net(network), joining(options.joining_bytes), ignored(options.ignored_bytes), reader(options) {
    defaults = options;
    defaults.joining_bytes = joining;
    defaults.ignored_bytes = ignored;
    // Each byte the side spells gets a bit of its own while there are bits;
    // bytes beyond share the last one, as do bytes it never spells.
    byte_bit.fill(63);
    int next_bit = 0;
    for (const Label& label : net.labels) {
      const SymbolId s = label.on(options.side);
      if (s == kEpsilon || s < 0 || s == kOther) continue;
      for (const char byte : symbols().text(s)) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (!seen[b] && next_bit < 63) byte_bit[b] = static_cast<std::uint8_t>(next_bit++);
        seen[b] = true;
      }
    }
    labels.reserve(net.labels.size());
    for (const Label& label : net.labels) {
      LabelInfo info;
      const SymbolId s = label.on(options.side);
      info.usable = s != kOther && s >= 0;
      const std::string text = s == kEpsilon || s < 0 || s == kOther ? std::string() : symbols().text(s);
      info.text_begin = static_cast<std::uint32_t>(text_pool.size());
      info.text_size = static_cast<std::uint32_t>(text.size());
      text_pool += text;
      info.chars_begin = static_cast<std::uint32_t>(char_pool.size());
      std::uint8_t pending = 0;
      unsigned plain = 0;
      for (const char byte : text) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (!reader.ignored(b)) {
          info.neutral = false;
          info.bytes |= bit_of(b);
          if (!reader.joining(b)) ++plain;
        }
        Char c = 0;
        if (reader.feed(b, pending, c)) char_pool.push_back(c);
      }
      info.char_count = static_cast<std::uint32_t>(char_pool.size() - info.chars_begin);
      for (std::uint32_t i = info.chars_begin; i < char_pool.size(); ++i) {
        const auto [known, added] = id_of.try_emplace(char_pool[i], static_cast<std::uint32_t>(id_of.size()));
        char_ids.push_back(known->second);
      }
      if (info.char_count > 0) info.first = mask(char_pool[info.chars_begin]);
      info.trailing = pending;
      info.plain = static_cast<std::uint8_t>(std::min(plain, 254u));
      labels.push_back(info);
    }
  }

  std::uint64_t bit_of(std::uint8_t byte) const { return std::uint64_t{1} << byte_bit[byte]; }
  // A character's mask is its last byte's: a text spells the character only
  // where it spells that byte.  A lone joining byte may be spelled before
  // the point where it is asked for, so it matches anything.
  std::uint64_t mask(Char c) const { return (c & 0xFF) == 0 ? kAny : bit_of(static_cast<std::uint8_t>(c & 0xFF)); }

  // What each state can still reach: the fewest characters to a final state
  // and the bytes on the way there.
  void make_reach() {
    if (reach_made) return;
    reach_made = true;
    spread_reach();
    state_info.resize(net.final.size());
    for (std::size_t s = 0; s < state_info.size(); ++s)
      state_info[s] = {reach[s], net.first_arc[s], net.first_arc[s + 1], min_rest[s], net.final[s]};
    std::vector<std::uint8_t>().swap(min_rest);
    std::vector<std::uint64_t>().swap(reach);
  }

  void spread_reach() {
    const std::size_t states = net.final.size();
    // Arcs by target, usable ones only: the walk never takes the others.
    std::vector<std::uint32_t> first_in(states + 1, 0);
    for (const Arc& arc : net.arcs)
      if (labels[arc.label].usable) ++first_in[arc.target + 1];
    for (std::size_t s = 0; s < states; ++s) first_in[s + 1] += first_in[s];
    std::vector<Arc> in(first_in[states]);  // label and source
    {
      std::vector<std::uint32_t> fill(first_in.begin(), first_in.end() - 1);
      for (std::uint32_t s = 0; s < states; ++s)
        for (std::uint32_t a = net.first_arc[s]; a < net.first_arc[s + 1]; ++a) {
          const Arc& arc = net.arcs[a];
          if (labels[arc.label].usable) in[fill[arc.target]++] = {arc.label, s};
        }
    }
    // Fewest characters: shortest paths back from the final states, by
    // buckets of distance (weights are small, distances capped).
    min_rest.assign(states, kFar);
    std::vector<std::vector<std::uint32_t>> buckets(kFar);
    for (std::uint32_t s = 0; s < states; ++s)
      if (net.final[s]) {
        min_rest[s] = 0;
        buckets[0].push_back(s);
      }
    for (std::size_t d = 0; d < buckets.size(); ++d) {
      for (std::size_t i = 0; i < buckets[d].size(); ++i) {
        const std::uint32_t t = buckets[d][i];
        if (min_rest[t] != d) continue;
        for (std::uint32_t a = first_in[t]; a < first_in[t + 1]; ++a) {
          const std::size_t via = d + labels[in[a].label].plain;
          const std::uint32_t source = in[a].target;
          if (via < min_rest[source]) {
            min_rest[source] = static_cast<std::uint8_t>(via);
            buckets[via].push_back(source);
          }
        }
      }
      std::vector<std::uint32_t>().swap(buckets[d]);
    }
    reach_by_loops();
  }

  // Bytes within reach, each state settled once: the states of a loop (a
  // set of states that all reach one another) share their bytes, and the
  // loops are met after every loop they lead to (Tarjan's order), so what
  // a loop's arcs lead out to is known when it is met.
  void reach_by_loops() {
    const std::size_t states = net.final.size();
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    reach.assign(states, 0);
    std::vector<std::uint32_t> order(states, kNone);  // when first met
    std::vector<std::uint32_t> low(states, 0);        // earliest met state it reaches on the stack
    std::vector<std::uint32_t> loop(states, kNone);   // its loop, once settled
    std::vector<std::uint32_t> open;                  // states met, loop not settled
    struct Call {
      std::uint32_t state;
      std::uint32_t arc;
    };
    std::vector<Call> calls;
    std::uint32_t met = 0;
    std::uint32_t loops = 0;
    const auto meet = [&](std::uint32_t s) {
      order[s] = low[s] = met++;
      open.push_back(s);
      calls.push_back({s, net.first_arc[s]});
    };
    for (std::uint32_t root = 0; root < states; ++root) {
      if (order[root] != kNone) continue;
      meet(root);
      while (!calls.empty()) {
        const std::uint32_t s = calls.back().state;
        if (calls.back().arc < net.first_arc[s + 1]) {
          const Arc& arc = net.arcs[calls.back().arc++];
          if (!labels[arc.label].usable) continue;
          if (order[arc.target] == kNone) {
            meet(arc.target);
          } else if (loop[arc.target] == kNone) {
            low[s] = std::min(low[s], order[arc.target]);
          }
          continue;
        }
        calls.pop_back();
        if (!calls.empty()) low[calls.back().state] = std::min(low[calls.back().state], low[s]);
        if (low[s] != order[s]) continue;
        // s heads a loop: the states above it on the open stack.
        std::size_t first = open.size();
        do --first;
        while (open[first] != s);
        for (std::size_t m = first; m < open.size(); ++m) loop[open[m]] = loops;
        std::uint64_t bytes = 0;
        for (std::size_t m = first; m < open.size(); ++m)
          for (std::uint32_t a = net.first_arc[open[m]]; a < net.first_arc[open[m] + 1]; ++a) {
            const Arc& arc = net.arcs[a];
            if (!labels[arc.label].usable) continue;
            bytes |= labels[arc.label].bytes;
            if (loop[arc.target] != loops) bytes |= reach[arc.target];
          }
        for (std::size_t m = first; m < open.size(); ++m) reach[open[m]] = bytes;
        open.resize(first);
        ++loops;
      }
    }
  }

  const Network& net;
  std::string joining;
  std::string ignored;
  ApproximateOptions defaults;
  CharReader reader;
  std::array<bool, 256> seen{};
  std::array<std::uint8_t, 256> byte_bit{};
  std::vector<LabelInfo> labels;
  std::string text_pool;
  std::vector<Char> char_pool;
  std::vector<std::uint32_t> char_ids;               // by char_pool entry: the number of its character
  std::unordered_map<Char, std::uint32_t> id_of;   // the characters labels spell, numbered
  bool reach_made = false;
  std::vector<std::uint8_t> min_rest;  // by state, while the tables are made
  std::vector<std::uint64_t> reach;    // by state, while the tables are made
  std::vector<StateInfo> state_info;   // by state, once made
  Found found;                         // the walks' storage, kept between searches
  WalkStore store;
};

// Searches made without the tables of what states can reach (see find).
constexpr std::uint64_t kSearchesBeforeReach = 16;

// The last word's walk.
struct NearWords::Walked {
  std::string word;
  int edits = 0;
  std::uint64_t budget = 0;
  bool complete = false;
  std::vector<NearWord> words;  // every text within `edits`, at its distance
  std::uint64_t visits = 0;
};

namespace {

using Tables = NearWords::Tables;

// One walk at the largest edit count K, noting each text at its distance.
// It leaves a state whose every way on ends too far from the word (too many
// characters still to come, or letters of the word that cannot come any
// more), and when the path is at its last edit it tries only arcs whose
// first character is a letter of the word that a match or a swap can take
// there.
//
// It counts its steps as the plain walk does, a state entered and an arc
// read being one each; the arcs of a state it goes on from are counted on
// entering it, all of them, even those it skips.  So a walk is cut exactly
// when its whole count is over the budget, only sooner.
template <int K>
class FastWalk {
 public:
  FastWalk(const Tables& tables, WalkStore& store, Found& found, const std::vector<Char>& word)
      : t_(tables), net_(tables.net), s_(store), rows_(store.rows), n_(word.size()), found_(found) {
    found_.clear();
    rows_.reset(word, K);
    if (++s_.generation == 0) {  // wrapped: no entry may look current
      s_.reached.fill({});
      s_.generation = 1;
    }
    // The word's letters in the network's character list, for their positions.
    s_.same_by_id.assign(t_.id_of.size(), 0);
    for (std::size_t p = 0; p < word.size(); ++p) {
      const auto known = t_.id_of.find(word[p]);
      if (known != t_.id_of.end()) s_.same_by_id[known->second] |= std::uint64_t{1} << p;
    }
    for (std::size_t p = 0; p < word.size(); ++p) {
      const std::uint64_t mask = t_.mask(word[p]);
      s_.word_masks[p] = mask;
      // A letter whose mask is every byte can always come.
      if (mask != Tables::kAny) {
        word_bits_ |= mask;
        positions_by_bit_[static_cast<std::size_t>(std::countr_zero(mask))] |= std::uint64_t{1} << p;
      }
    }
  }

  bool run(std::uint64_t& visits, std::uint64_t budget) {
    std::vector<FastFrame>& stack = s_.stack;
    stack.clear();
    if (!enter(0, 0, 0, 0, visits, budget)) return false;
    const Tables::LabelInfo* labels = t_.labels.data();
    const Arc* arcs = net_.arcs.data();
    while (!stack.empty()) {
      FastFrame& frame = stack.back();
      if (frame.next_arc == frame.end_arc) {
        stack.pop_back();
        continue;
      }
      // (Its visit was counted when the state was entered.)
      const Arc& arc = arcs[frame.next_arc++];
      const Tables::LabelInfo& label = labels[arc.label];
      if (!label.usable) continue;
      std::uint32_t depth = frame.depth;
      std::uint8_t pending = frame.pending;
      if (pending == 0) {
        if ((label.first & frame.allowed) == 0) continue;
        if (t_.reach_made) __builtin_prefetch(&t_.state_info[arc.target]);
        if (!spell_plain(label, depth, pending)) continue;
      } else if (!label.neutral) {
        if (!spell_bytes(label, depth, pending)) continue;
      }
      if (stack.size() >= kPathLimit) continue;
      if (!enter(arc.target, depth, pending, arc.label, visits, budget)) return false;
    }
    return true;
  }

  std::vector<NearWord> found() const { return found_.words(); }

 private:
  bool step(std::uint32_t& depth, Char c) {
    if (depth + 1 >= rows_.depth_limit() || !rows_.template step<K>(depth, c, rows_.same_as(c))) return false;
    ++depth;
    return true;
  }

  // A label read from no waiting byte: its characters are known beforehand.
  bool spell_plain(const Tables::LabelInfo& label, std::uint32_t& depth, std::uint8_t& pending) {
    const Char* c = t_.char_pool.data() + label.chars_begin;
    const std::uint32_t* id = t_.char_ids.data() + label.chars_begin;
    const std::uint32_t count = label.char_count;
    if (depth + count >= rows_.depth_limit()) return false;  // longer than the rows
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!rows_.template step<K>(depth, c[i], s_.same_by_id[id[i]])) return false;
      ++depth;
    }
    pending = label.trailing;
    return true;
  }

  // A label after a waiting joining byte: read byte by byte.
  bool spell_bytes(const Tables::LabelInfo& label, std::uint32_t& depth, std::uint8_t& pending) {
    const char* bytes = t_.text_pool.data() + label.text_begin;
    for (std::uint32_t i = 0; i < label.text_size; ++i) {
      Char c = 0;
      if (!t_.reader.feed(static_cast<std::uint8_t>(bytes[i]), pending, c)) continue;
      if (!step(depth, c)) return false;
    }
    return true;
  }

  // For each number of edits a to spare, the (a + 1)-th highest position of
  // the word whose letter is not among `reach` (0 when fewer are), one a byte.
  std::uint32_t lowest_missing(std::uint64_t reach) const {
    std::uint64_t missing = 0;
    for (std::uint64_t absent = word_bits_ & ~reach; absent != 0; absent &= absent - 1)
      missing |= positions_by_bit_[static_cast<std::size_t>(std::countr_zero(absent))];
    std::uint32_t lowest = 0;
    for (int a = 0; a <= K && missing != 0; ++a) {
      const int high = 63 - std::countl_zero(missing);
      lowest |= static_cast<std::uint32_t>(high) << (8 * a);
      missing &= ~(std::uint64_t{1} << high);
    }
    return lowest;
  }

  // Whether a text that goes on from `state` can still end within reach: for
  // each prefix of the word within reach, the letters after it that cannot
  // come any more each cost an edit, and so does each character the text
  // must still spell beyond the word's length.  (The letter right after the
  // prefix is left out of the count: a swap may have spelled it already.)
  bool promising(const Tables::StateInfo& info, std::uint32_t depth) {
    const std::uint8_t rest = info.rest;
    if (rest == Tables::kFar) return false;
    const std::uint64_t key = info.reach ^ std::uint64_t{rest} << 56;
    WalkStore::Reached& cached = s_.reached[(key * 0x9E3779B97F4A7C15u) >> 54];
    if (cached.generation != s_.generation || cached.reach != info.reach || cached.rest != rest)
      settle(cached, info.reach, rest);
    if (static_cast<int>(depth) <= cached.empty_depth) return true;
    std::uint64_t any = 0;
#pragma GCC unroll 4
    for (int e = 0; e <= K; ++e) any |= rows_.level(depth, e) & cached.prefixes[static_cast<std::size_t>(e)];
    return any != 0;
  }

  // What `promising` asks of a state, by its reach and rest.
  void settle(WalkStore::Reached& out, std::uint64_t reach, std::uint8_t rest) const {
    out.reach = reach;
    out.rest = rest;
    out.generation = s_.generation;
    out.empty_depth = -1;
    // With `a` edits to spare, a prefix of j characters may leave out the
    // letters after position j only while they are at most a: j must be at
    // least the (a + 1)-th highest missing position (any j, when fewer are
    // missing).
    const std::uint32_t lowest = lowest_missing(reach);
    const int n = static_cast<int>(n_);
    for (int e = 0; e <= K; ++e) {
      const int spare = K - e;
      // Longest prefix for which the characters still to come fit.
      const int longest = std::min(n, n - static_cast<int>(rest) + spare);
      const int shortest = static_cast<int>(lowest >> (8 * spare) & 0xFF);
      std::uint64_t& range = out.prefixes[static_cast<std::size_t>(e)];
      range = 0;
      if (longest < shortest) continue;
      // The empty prefix is `depth` edits away.
      if (shortest == 0) out.empty_depth = static_cast<std::int8_t>(e);
      const int from = std::max(shortest, 1);
      range = BitRows::below(static_cast<std::size_t>(longest)) & ~BitRows::below(static_cast<std::size_t>(from - 1));
    }
  }

  // The text of the path: the labels of the frames after the start, then
  // `label` (the arc into a state not on the stack yet).
  std::string_view spelled(std::uint32_t label) {
    const std::vector<FastFrame>& stack = s_.stack;
    std::string& text = s_.text;
    text.clear();
    const auto add = [&](std::uint32_t l) { text.append(t_.text_pool, t_.labels[l].text_begin, t_.labels[l].text_size); };
    for (std::size_t f = 1; f < stack.size(); ++f) add(stack[f].label);
    if (!stack.empty()) add(label);
    return text;
  }

  [[gnu::always_inline]] bool enter(std::uint32_t state, std::uint32_t depth, std::uint8_t pending,
                                    std::uint32_t label, std::uint64_t& visits, std::uint64_t budget) {
    if (++visits > budget) return false;
    const Tables::StateInfo* info = t_.reach_made ? &t_.state_info[state] : nullptr;
    if (info != nullptr ? info->final != 0 : net_.final[state] != 0) {
      const std::uint8_t edits =
          pending != 0 ? rows_.template distance_with_lone<K>(depth, pending) : rows_.distance(depth);
      if (edits >= 1 && edits <= K) found_.note(spelled(label), edits);
    }
    const std::uint32_t begin = info != nullptr ? info->begin : net_.first_arc[state];
    const std::uint32_t end = info != nullptr ? info->end : net_.first_arc[state + 1];
    if (begin == end || (info != nullptr && !promising(*info, depth))) return true;
    std::uint64_t allowed = Tables::kAny;
    if (pending == 0 && rows_.template at_last_edit<K>(depth)) {
      // At the last edit only a match (or a swap's first letter) can follow:
      // the character spelled next must be one of those letters of the word.
      // A label that spells no character has every bit of its mask set and
      // must go through even when no letter can: one bit is always left on.
      allowed = std::uint64_t{1} << 63;
      for (std::uint64_t at = rows_.template matches_after<K>(depth); at != 0; at &= at - 1)
        allowed |= s_.word_masks[static_cast<std::size_t>(std::countr_zero(at))];
    }
    // Every arc of the state will be read: their visits are counted at once.
    visits += end - begin;
    if (visits > budget) return false;
    s_.stack.push_back({state, begin, end, depth, label, pending, allowed});
    return true;
  }

  const Tables& t_;
  const Network& net_;
  WalkStore& s_;
  BitRows& rows_;
  std::size_t n_;
  std::uint64_t word_bits_ = 0;                       // the bits of the word's letters' masks
  std::array<std::uint64_t, 64> positions_by_bit_{};  // by mask bit: the positions of the word's letters
  Found& found_;
};

template <int K>
bool walk_with(Tables& tables, WalkStore& store, const std::vector<Char>& word, std::uint64_t& visits,
               std::uint64_t budget, std::vector<NearWord>& words) {
  FastWalk<K> walk(tables, store, tables.found, word);
  if (!walk.run(visits, budget)) return false;
  words = walk.found();
  return true;
}

}  // namespace

NearWords::NearWords(const Network& net, const ApproximateOptions& options)
    : tables_(std::make_unique<Tables>(net, options)) {}

NearWords::~NearWords() = default;

ApproximateResult NearWords::find(std::string_view word, std::size_t max_results) {
  ApproximateOptions options = tables_->defaults;
  options.max_results = max_results;
  return find(word, options);
}

ApproximateResult NearWords::find(std::string_view word, const ApproximateOptions& asked) {
  ApproximateOptions options = tables_->defaults;
  options.max_edits = asked.max_edits;
  options.max_results = asked.max_results;
  options.visit_budget = asked.visit_budget;
  ApproximateResult result;
  if (!walkable(tables_->net, options)) return result;
  const bool same = last_ && last_->word == word && last_->edits == options.max_edits &&
                    last_->budget == options.visit_budget;
  if (!same) {
    const std::vector<Char> chars = read_word(tables_->reader, word);
    if (chars.empty()) return result;
    // What states can reach costs a pass over the whole network, which a
    // process asking for the near words of one word or two would not win
    // back: it is made once searches come in numbers.
    if (++searches_ >= kSearchesBeforeReach) tables_->make_reach();
    auto walked = std::make_unique<Walked>();
    walked->word = word;
    walked->edits = options.max_edits;
    walked->budget = options.visit_budget;
    WalkStore& store = tables_->store;
    const auto walk = options.max_edits == 1   ? walk_with<1>
                      : options.max_edits == 2 ? walk_with<2>
                                               : walk_with<3>;
    walked->complete = walk(*tables_, store, chars, walked->visits, options.visit_budget, walked->words);
    last_ = std::move(walked);
  }
  // A walk cut by the budget is done again the plain way, which cuts where it
  // always did.
  if (!last_->complete) return near_words_plain(tables_->net, word, options);
  // The plain way's answer: the words of one edit, or of up to two edits when
  // those are too few, and so on.
  std::array<std::size_t, kMaxApproximateEdits + 1> within{};
  for (const NearWord& w : last_->words) ++within[static_cast<std::size_t>(w.edits)];
  int edits = 1;
  std::size_t count = within[1];
  while (edits < options.max_edits && count < options.max_results) count += within[static_cast<std::size_t>(++edits)];
  for (const NearWord& w : last_->words)
    if (w.edits <= edits) result.words.push_back(w);
  result.visits = last_->visits;
  rank(result.words, options.max_results);
  return result;
}

ApproximateResult near_words(const Network& net, std::string_view word, const ApproximateOptions& options) {
  NearWords near(net, options);
  return near.find(word, options);
}

}  // namespace vastrel::fst
