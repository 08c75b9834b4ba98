#include "approximate.h"

#include <algorithm>
#include <array>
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

class Walk {
 public:
  Walk(const Network& net, const std::vector<Char>& word, const ApproximateOptions& options)
      : net_(net), word_(word), reader_(options), n_(word.size()) {
    const std::size_t max_depth = n_ + static_cast<std::size_t>(kMaxApproximateEdits) + 2;
    rows_.resize(max_depth * (n_ + 1));
    chars_.resize(max_depth);
    for (std::size_t j = 0; j <= n_; ++j) rows_[j] = static_cast<std::uint8_t>(j);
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
    found_.clear();
    index_.clear();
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

  std::vector<NearWord>& found() { return found_; }

 private:
  const std::uint8_t* row(std::size_t depth) const { return &rows_[depth * (n_ + 1)]; }
  std::uint8_t* row(std::size_t depth) { return &rows_[depth * (n_ + 1)]; }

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

  // Spells a label's text after `depth` characters; false when no prefix of
  // the word is within reach any more.
  bool spell(const std::string& label_text, std::uint32_t& depth, std::uint8_t& pending) {
    for (const char byte : label_text) {
      Char c = 0;
      if (!reader_.feed(static_cast<std::uint8_t>(byte), pending, c)) continue;
      if (depth + 1 >= chars_.size() || step(depth, c) > edits_) return false;
      ++depth;
    }
    return true;
  }

  bool enter(std::uint32_t state, std::uint32_t depth, std::uint32_t text_size, std::uint8_t pending,
             const std::string& text, std::vector<Frame>& stack, std::uint64_t& visits, std::uint64_t budget) {
    if (++visits > budget) return false;
    if (net_.final[state]) {
      std::uint8_t edits = distance(depth);
      if (pending != 0) {
        // The text ends in a joining byte: that byte is its last character.
        edits = 255;
        if (depth + 1 < chars_.size()) {
          step(depth, CharReader::lone(pending));
          edits = distance(depth + 1);
        }
      }
      if (edits >= 1 && edits <= edits_) note(text, edits);
    }
    stack.push_back({state, net_.first_arc[state], depth, text_size, pending});
    return true;
  }

  void note(const std::string& text, std::uint8_t distance) {
    const auto [it, added] = index_.try_emplace(text, found_.size());
    if (added) found_.push_back({text, distance, 0});
    ++found_[it->second].readings;
  }

  const Network& net_;
  const std::vector<Char>& word_;
  CharReader reader_;
  std::size_t n_;
  std::uint8_t edits_ = 0;
  std::vector<std::uint8_t> rows_;    // row d: distances of the d characters spelled to each prefix of the word
  std::vector<Char> chars_;           // chars_[d]: the d-th character spelled (from 1)
  std::vector<std::string> texts_;    // by label: the text of its symbol on the side
  std::vector<std::uint8_t> usable_;  // by label: false for "**OTHER**", which spells no known character
  std::vector<NearWord> found_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

ApproximateResult near_words(const Network& net, std::string_view word, const ApproximateOptions& options) {
  ApproximateResult result;
  if (net.compacted || options.max_edits < 1 || options.max_edits > kMaxApproximateEdits || options.max_results == 0 ||
      net.final.empty() || net.first_arc.size() != net.final.size() + 1)
    return result;
  const CharReader reader(options);
  std::vector<Char> chars;
  std::uint8_t pending = 0;
  for (const char byte : word) {
    Char c = 0;
    if (reader.feed(static_cast<std::uint8_t>(byte), pending, c)) chars.push_back(c);
  }
  if (pending != 0) chars.push_back(CharReader::lone(pending));
  if (chars.empty() || chars.size() > kMaxApproximateChars) return result;

  Walk walk(net, chars, options);
  for (int edits = 1; edits <= options.max_edits; ++edits) {
    const bool complete = walk.run(edits, result.visits, options.visit_budget);
    std::vector<NearWord> words = std::move(walk.found());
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
  std::sort(result.words.begin(), result.words.end(), [](const NearWord& a, const NearWord& b) {
    if (a.edits != b.edits) return a.edits < b.edits;
    if (a.readings != b.readings) return a.readings > b.readings;
    return a.text < b.text;
  });
  if (result.words.size() > options.max_results) result.words.resize(options.max_results);
  return result;
}

}  // namespace vastrel::fst
